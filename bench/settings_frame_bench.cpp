// One frame of the settings screen, as the game builds it, drawn offscreen at
// 540x960: every sprite from the catalogue (skinned rows, the language flag),
// beside the same frame with each sprite swapped for its placeholder tile.

#include "app/SettingsScreenInstaller.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct SettingsFrame {
    SettingsFrame() : ui(engine), canvas(engine.GetScene().CreateRoot("Canvas")) {
        canvas.AddComponent<vr::ui::RectTransform>();
        canvas.AddComponent<vr::ui::Canvas>();
        engine.LoadScene();
        ui.SetTheme(vr::ui::Theme::Load(VR_ASSETS_DIR "/config/theme.json"));
        engine.Assets().GetOrCreate<vr::PlayerSettingsVariable>("SO_PlayerSettings").Value =
            std::make_shared<vr::VaultreachPlayerSettings>();
        // The header and footer bars the navigation puts around the page.
        for (const auto& [name, top] : {std::pair{"Header", true}, std::pair{"Footer", false}}) {
            vr::engine::Node& bar = canvas.AddChild(name);
            auto& rect = bar.AddComponent<vr::ui::RectTransform>();
            rect.SetAnchors({0.0f, top ? 1.0f : 0.0f}, {1.0f, top ? 1.0f : 0.0f});
            rect.SetPivot({0.5f, top ? 1.0f : 0.0f});
            rect.SetSizeDelta({0.0f, top ? 90.0f : 110.0f});
            auto& image = bar.AddComponent<vr::ui::Image>();
            image.color = {0.08f, 0.09f, 0.12f, 1.0f};
            image.skin = vr::ui::ImageSkin::Bar;
        }
        vr::engine::Node& page = canvas.AddChild("SettingsScreen");
        page.AddComponent<vr::ui::RectTransform>().Stretch();
        vr::SettingsScreenOptions options;
        options.AssetsFolder = VR_ASSETS_DIR;
        vr::InstallSettingsScreen(page, binder, options);
        engine.RunFrames(3, 1.0f / 60.0f);
        ui.BuildDrawList(list);
    }
    ~SettingsFrame() { engine.GetScene().Clear(); }

    vr::engine::Engine engine;
    vr::ui::UiSystem ui;
    vr::engine::Node& canvas;
    vr::engine::AssetAliases aliases;
    vr::engine::AssetBinder binder{engine.Assets(), aliases};
    vr::ui::DrawList list;
};

std::unique_ptr<vr::render::Renderer> OpenRenderer() {
    vr::render::RendererOptions options;
    options.assetsFolder = VR_ASSETS_DIR;
    return vr::render::Renderer::OpenOffscreen(options);
}

void Run(benchmark::State& state, bool placeholders) {
    SettingsFrame frame;
    vr::ui::DrawList list = frame.list;
    std::size_t sprites = 0;
    for (auto& cmd : list) {
        if (cmd.kind == vr::ui::DrawKind::Image && !cmd.sprite.empty()) {
            ++sprites;
            if (placeholders) {
                cmd.sprite = "No Art/" + cmd.sprite;
            }
        }
    }
    auto renderer = OpenRenderer();
    renderer->Draw(list);  // textures made once, as after the first frame of the game
    for (auto _ : state) {
        renderer->Draw(list);
    }
    state.counters["commands"] = static_cast<double>(list.size());
    state.counters["sprites"] = static_cast<double>(sprites);
}

void BM_SettingsFrameWithSprites(benchmark::State& state) {
    Run(state, false);
}
BENCHMARK(BM_SettingsFrameWithSprites)->Unit(benchmark::kMicrosecond);

void BM_SettingsFrameWithPlaceholders(benchmark::State& state) {
    Run(state, true);
}
BENCHMARK(BM_SettingsFrameWithPlaceholders)->Unit(benchmark::kMicrosecond);

// Building the frame's draw list (skin lookups included), without drawing it.
void BM_SettingsDrawList(benchmark::State& state) {
    SettingsFrame frame;
    vr::ui::DrawList list;
    for (auto _ : state) {
        frame.ui.BuildDrawList(list);
        benchmark::DoNotOptimize(list.data());
    }
}
BENCHMARK(BM_SettingsDrawList)->Unit(benchmark::kMicrosecond);

// The first frame: every sprite read from its SVG and drawn at its size.
void BM_SettingsFirstFrame(benchmark::State& state) {
    SettingsFrame frame;
    for (auto _ : state) {
        auto renderer = OpenRenderer();
        renderer->Draw(frame.list);
    }
}
BENCHMARK(BM_SettingsFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
