/*
 * Common ground for the modal tests: an engine with a canvas, assets reached by name, and a modal
 * that counts its closes. Derived fixtures hang their nodes on the canvas, take modals from
 * MakeModal and raise events on shared assets, then call Frames to let end-of-frame work happen.
 * The members depend on their declaration order, since engine must exist before ui, canvas and
 * binder are made from it.
 */
#pragma once

#include "app/modals/ModalBuild.h"
#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr::test {

// A plain modal with settable constants; Announce makes its Close raise the
// parameterless remove-current event first.
class TestModal : public ModalView {
public:
    explicit TestModal(Traits traits = {}) : ModalView(traits) {}
    std::string TypeName() const override { return "TestModal"; }
    void Bind(engine::AssetBinder& binder) override {
        ModalView::Bind(binder);
        binder.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
    }
    void CloseModal() override {
        // Counted ahead of any check, so a repeated entry shows up in the tests.
        ++closeCalls;
        // Once closing has begun the announcement is skipped.
        if (Announce && !IsClosing() && RemoveCurrentModalGameEvent) {
            RemoveCurrentModalGameEvent->Raise();
        }
        ModalView::CloseModal();
    }
    bool Announce = false;
    int closeCalls = 0;
    GameEvent* RemoveCurrentModalGameEvent = nullptr;
};

// An engine with a UI canvas, the shared assets and a binder over them.
class ShellFixture : public ::testing::Test {
protected:
    ShellFixture() : ui(engine), canvas(engine.GetScene().CreateRoot("Canvas")) {
        canvas.AddComponent<ui::RectTransform>();
        canvas.AddComponent<ui::Canvas>();
        engine.LoadScene();
    }
    // The nodes go while the engine and UI system still exist, as members are destroyed after this
    // body.
    ~ShellFixture() override { engine.GetScene().Clear(); }

    template <class T>
    T& Asset(const std::string& name) {
        // Asking twice for one type and name gives the same object, which is how tests reach the
        // events that bound code uses.
        return engine.Assets().GetOrCreate<T>(name);
    }

    TestModal& MakeModal(ModalView::Traits traits = {}, const std::string& name = "Modal") {
        ModalTemplate<TestModal> tmpl(engine.GetScene(), name,
                                      [this, traits](engine::Node& root) -> TestModal& {
                                          return BuildModalFrame<TestModal>(root, binder, traits);
                                      });
        return *tmpl.Instantiate();
    }

    static bool Shown(const IModalView& modal) {
        return modal.Transform() != nullptr && modal.Transform()->GetNode().activeInHierarchy();
    }

    // Steps are fixed, so 60 frames make one second.
    void Frames(int n = 1) { engine.RunFrames(n, 1.0f / 60.0f); }

    engine::Engine engine;
    ui::UiSystem ui;
    engine::Node& canvas;
    engine::AssetAliases aliases;
    engine::AssetBinder binder{engine.Assets(), aliases};
};

}  // namespace vr::test
