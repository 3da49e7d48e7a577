// Drawing a screen of about 300 UI nodes offscreen: a scroll list of 50 rows,
// each a background, an icon, a title, a subtitle and a button with a label.

#include "platform/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using vr::ui::DrawCommand;
using vr::ui::DrawKind;
using vr::ui::DrawList;

DrawCommand Command(DrawKind kind, vr::ui::RectF rect, vr::ui::Color color) {
    DrawCommand cmd;
    cmd.kind = kind;
    cmd.rect = rect;
    cmd.color = color;
    return cmd;
}

DrawCommand Text(std::string text, vr::ui::RectF rect, float size, bool bold, vr::ui::TextAlign align) {
    DrawCommand cmd = Command(DrawKind::Text, rect, {1, 1, 1, 1});
    cmd.text = std::move(text);
    cmd.fontSize = size;
    cmd.bold = bold;
    cmd.align = align;
    return cmd;
}

// Commands are pushed in painting order: the background and title come before PushClip, so the
// clip applies to the rows alone. Rows scrolled out of view are still pushed, which keeps the list
// at 304 commands (3 before the rows, 50 times 6, and PopClip) whatever the scroll.
DrawList ListScreen(float scroll) {
    DrawList list;
    list.push_back(Command(DrawKind::Rect, {0, 0, 540, 960}, {0.12f, 0.13f, 0.16f, 1}));
    list.push_back(Text("<b>Quests</b>", {0, 0, 540, 80}, 36, false, vr::ui::TextAlign::MiddleCenter));
    // The bold tag sits in the string itself, so the title passes bold as false and turns on rich
    // text instead. back() must be used before anything else is pushed.
    list.back().richText = true;
    list.push_back(Command(DrawKind::PushClip, {0, 80, 540, 880}, {}));
    for (int i = 0; i < 50; ++i) {
        // Rows are 100 high with a gap of 10 and start under the 80-high title: with scroll 7, row
        // 3 lands at 80 + 330 - 7 = 403.
        const float y = 80 + static_cast<float>(i) * 110 - scroll;
        list.push_back(Command(DrawKind::Rect, {10, y, 520, 100}, {0.2f, 0.22f, 0.28f, 0.9f}));
        DrawCommand icon = Command(DrawKind::Image, {20, y + 10, 80, 80}, {1, 1, 1, 1});
        icon.sprite = "Icons/Quest" + std::to_string(i % 8);
        list.push_back(icon);
        list.push_back(Text("Quest " + std::to_string(i + 1), {110, y + 10, 280, 40}, 26, true,
                            vr::ui::TextAlign::MiddleLeft));
        list.push_back(Text("Defeat " + std::to_string(5 + i) + " wardens in the lower vaults",
                            {110, y + 50, 280, 40}, 18, false, vr::ui::TextAlign::UpperLeft));
        list.push_back(Command(DrawKind::Image, {400, y + 30, 120, 44}, {0.25f, 0.6f, 0.3f, 1}));
        list.push_back(Text("Claim", {400, y + 30, 120, 44}, 22, true, vr::ui::TextAlign::MiddleCenter));
    }
    list.push_back(Command(DrawKind::PopClip, {}, {}));
    return list;
}

std::unique_ptr<vr::render::Renderer> OpenRenderer() {
    vr::render::RendererOptions options;
    options.assetsFolder = VR_ASSETS_DIR;
    return vr::render::Renderer::OpenOffscreen(options);
}

// Steady state: the list is unchanged but for its scroll offset, as while a
// player drags it; every label is in the text cache.
void BM_RenderListScreenCached(benchmark::State& state) {
    auto renderer = OpenRenderer();
    const DrawList list = ListScreen(0);
    renderer->Draw(list);
    // Read after the warm-up draw, so the counter reports textures made inside the loop and not
    // those of the first frame.
    const auto created = renderer->Stats().textTexturesCreated;
    for (auto _ : state) {
        renderer->Draw(list);
    }
    state.counters["commands"] = static_cast<double>(list.size());
    state.counters["new_text_textures"] =
        static_cast<double>(renderer->Stats().textTexturesCreated - created);
}
BENCHMARK(BM_RenderListScreenCached)->Unit(benchmark::kMillisecond);

void BM_RenderListScreenScrolling(benchmark::State& state) {
    auto renderer = OpenRenderer();
    renderer->Draw(ListScreen(0));
    float scroll = 0;
    for (auto _ : state) {
        // Building the list allocates strings and commands, so it is kept out of the measured
        // time.
        state.PauseTiming();
        // Steps of 7 run from 7 in the first timed frame up to 4004, the first value above 4000,
        // and then restart at 0. That stays short of the end of the 5500 units of rows, so the
        // 880-high clip is filled throughout.
        scroll = scroll > 4000 ? 0 : scroll + 7;
        const DrawList list = ListScreen(scroll);
        state.ResumeTiming();
        renderer->Draw(list);
    }
}
BENCHMARK(BM_RenderListScreenScrolling)->Unit(benchmark::kMillisecond);

// The first frame of the screen: every label laid out and rasterised.
void BM_RenderListScreenCold(benchmark::State& state) {
    auto renderer = OpenRenderer();
    const DrawList list = ListScreen(0);
    renderer->Draw(list);
    for (auto _ : state) {
        renderer->ClearTextCache();
        renderer->Draw(list);
    }
}
BENCHMARK(BM_RenderListScreenCold)->Unit(benchmark::kMillisecond);

void BM_MeasureLabelCached(benchmark::State& state) {
    auto renderer = OpenRenderer();
    const std::string text = "Defeat 12 wardens in the lower vaults";
    for (auto _ : state) {
        // Same text, size and width as the goal line of row 7 (5 + 7 = 12). DoNotOptimize keeps
        // the compiler from dropping a result that is not used.
        benchmark::DoNotOptimize(renderer->Measurer().Measure(text, 18, false, false, 280));
    }
}
BENCHMARK(BM_MeasureLabelCached);

}  // namespace
