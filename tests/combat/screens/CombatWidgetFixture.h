/*
 * Sets up what a combat widget test needs in order to run without a window: an engine scene with
 * one canvas root, a UI system fed by packaged assets, and a driver that steps frames, reads nodes
 * and takes pictures. The constructor wires the UI to raw pointers and callbacks into the
 * fixture's own members, so declaration order matters and the destructor empties the scene first.
 * Tests add pages under the canvas, bind assets through the binder, and swap in the recording
 * analytics and the term table to see events and fix texts.
 */
#pragma once

#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TermSource.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vr::test {

// The analytics events' names, in order.
class RecordingAnalytics : public cloud::Analytics {
public:
    void SetAnalyticsCollectionEnabled(bool) override {}
    bool AnalyticsCollectionEnabled() const override { return true; }
    using cloud::Analytics::LogEvent;
    // Parameters are dropped, so a test can check how often an event was logged but not what it
    // carried.
    void LogEvent(std::string_view name, const std::vector<cloud::AnalyticsEventParameter>&) override {
        names.emplace_back(name);
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const std::string& logged : names) {
            n += logged == name ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> names;
};

// Terms from a small table; an unknown term reads as its key, as the game's.
class TableTerms final : public ui::ITermSource {
public:
    std::string Translate(const std::string& term) override {
        auto it = table.find(term);
        return it == table.end() ? term : it->second;
    }
    std::map<std::string, std::string> table;
};

// A 540 × 960 canvas drawn offscreen with the packaged theme, fonts and
// pictures, so widgets lay out with real text sizes and can be saved as PNG.
class CombatWidgetFixture : public ::testing::Test {
protected:
    CombatWidgetFixture() {
        // The last argument 0 keeps a video driver already set in the environment; the dummy one
        // is just the default.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        fonts = std::make_shared<render::FontLibrary>();
        sprites =
            std::make_shared<render::SpriteLibrary>(std::filesystem::path(VR_ASSETS_DIR) / "sprites", fonts);
        measurer = std::make_unique<render::TextMeasurer>(fonts);
        render::RendererOptions options;
        options.assetsFolder = VR_ASSETS_DIR;
        options.fonts = fonts;
        options.sprites = sprites;
        renderer = render::Renderer::OpenOffscreen(options);
        ui.SetTheme(ui::Theme::Load(std::filesystem::path(VR_ASSETS_DIR) / "config" / "theme.json"));
        ui.SetScreenSize(static_cast<float>(renderer->Width()), static_cast<float>(renderer->Height()));
        // The UI gets a bare pointer here; measurer is declared before ui and so is destroyed
        // after it.
        ui.SetTextMeasurer(measurer.get());
        ui.SetTermSource(&terms);
        // The lambda holds its own share of the sprite library, so it stays valid apart from the
        // fixture. A picture that isn't found gives nullopt instead of a sprite with zero size.
        ui.Sprites().SetBackend([s = sprites](const std::string& address) -> std::optional<ui::Sprite> {
            auto image = s->Get(address);
            if (!image) {
                return std::nullopt;
            }
            return ui::Sprite{address, static_cast<float>(image->width), static_cast<float>(image->height),
                              image->placeholder};
        });
        driver.SetScreenshotHook([this](const ui::DrawList& list, const std::string& file) {
            renderer->Draw(list);
            return renderer->SaveScreenshot(file);
        });
        canvas.AddComponent<ui::RectTransform>();
        canvas.AddComponent<ui::Canvas>();
        engine.LoadScene();
    }
    ~CombatWidgetFixture() override {
        // Nodes go while the UI, assets and terms still exist. The term source is then detached
        // because terms is declared after ui and is destroyed before it.
        engine.GetScene().Clear();
        ui.SetTermSource(nullptr);
    }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }

    // Saves the frame under the test folder and returns its path.
    std::string Shot(const std::string& name) {
        const std::filesystem::path folder = vr::testing::TestFolderPath("combat-widgets");
        std::filesystem::create_directories(folder);
        const std::string file = (folder / (name + ".png")).string();
        // A failed save marks the test as failed but lets it run on, and the path is returned
        // either way.
        EXPECT_TRUE(driver.Screenshot(file)) << file;
        return file;
    }

    std::shared_ptr<render::FontLibrary> fonts;
    std::shared_ptr<render::SpriteLibrary> sprites;
    std::unique_ptr<render::TextMeasurer> measurer;
    std::unique_ptr<render::Renderer> renderer;
    // The UI, canvas, binder and driver are all initialised from the engine, so it has to be
    // declared ahead of them.
    engine::Engine engine;
    ui::UiSystem ui{engine};
    engine::Node& canvas{engine.GetScene().CreateRoot("Canvas")};
    engine::AssetAliases aliases;
    engine::AssetBinder binder{engine.Assets(), aliases};
    TableTerms terms;
    ui::UiDriver driver{engine, ui};
};

}  // namespace vr::test
