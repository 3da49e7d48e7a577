#pragma once

// The progression fixture's engine with a UI canvas, the packaged term
// tables (English) and the screens' asset aliases, so widgets and modals
// are built from their templates, tapped through the UI driver and read as
// the player reads them.

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "progression/ProgressionInstaller.h"
#include "progression/ProgressionFixture.h"
#include "progression/screens/ProgressionScreens.h"
#include "support/ScreenTerms.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vr::test {

class ProgressionScreenFixture : public ProgressionFixture {
protected:
    ProgressionScreenFixture() : ui(engine), terms(ui), driver(engine, ui) {
        AddProgressionAliases(aliases);
        AddProgressionScreenAliases(aliases);
        canvas = &engine.GetScene().CreateRoot("Canvas");
        canvas->AddComponent<ui::RectTransform>();
        canvas->AddComponent<ui::Canvas>();
        PrestigeConfig& prestige = Version().PrestigeConfig;
        prestige.Base = 1000.0f;
        prestige.XPFactor = 1.6f;
        prestige.PP2XCost = 25;
        Version().CurrencyConfig.XpPerElement = 10;
    }
    ~ProgressionScreenFixture() override { engine.GetScene().Clear(); }

    // A rectangle on the canvas to build a widget into.
    engine::Node& Slot(const std::string& name, float width = 300.0f, float height = 60.0f) {
        engine::Node& node = canvas->AddChild(name);
        auto& rect = node.AddComponent<ui::RectTransform>();
        rect.SetSizeDelta({width, height});
        return node;
    }

    void GiveXP(std::int64_t amount) { character->xPEarned.SetValue(BigInteger(amount)); }
    void GiveElement(std::int64_t amount) {
        party->elementEarned.SetValue(BigInteger(amount));
        party->ElementBalance();
    }

    std::string Text(const std::string& node) { return driver.Read(node).text; }

    ui::UiSystem ui;
    vr::testing::ScreenTerms terms;
    ui::UiDriver driver;
    engine::Node* canvas = nullptr;
};

}  // namespace vr::test
