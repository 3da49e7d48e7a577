#pragma once

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace vr::ui::test {

// An engine with a UI system and one root canvas covering a 540 × 960 screen.
class UiFixture : public ::testing::Test {
protected:
    UiFixture() : ui(engine), canvasNode(engine.GetScene().CreateRoot("Canvas")) {
        canvasNode.AddComponent<RectTransform>();
        canvas = &canvasNode.AddComponent<Canvas>();
        ui.UpdateLayout();
    }

    // A child rectangle under parent with the given anchors, pivot and sizes.
    RectTransform& AddRect(engine::Node& parent, const std::string& name, Vec2 anchorMin = {0.5f, 0.5f},
                           Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}, Vec2 position = {},
                           Vec2 size = {100.0f, 100.0f}) {
        engine::Node& n = parent.AddChild(name);
        auto& rt = n.AddComponent<RectTransform>();
        rt.SetAnchors(anchorMin, anchorMax);
        rt.SetPivot(pivot);
        rt.SetAnchoredPosition(position);
        rt.SetSizeDelta(size);
        return rt;
    }

    void Frames(int n) { engine.RunFrames(n, 1.0f / 60.0f); }

    engine::Engine engine;
    UiSystem ui;
    engine::Node& canvasNode;
    Canvas* canvas = nullptr;
};

}  // namespace vr::ui::test
