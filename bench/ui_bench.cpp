// A real UI screen of about 300 nodes, laid out by the UI layer and drawn by the
// offscreen renderer: a title and a clipped scroll list of 50 rows, each a
// background image, an icon, a title, a subtitle and a button with a label.

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/TextMeasurer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace vr;
using Clock = std::chrono::steady_clock;

constexpr int kRows = 50;
constexpr float kFrameSeconds = 1.0f / 60.0f;

// Anchors and pivot sit at the parent's top-left corner and y is negated, so callers give x and y
// as distances right and down from that corner. Scroll, placed at y 80, gets the anchored position
// (0, -80).
ui::RectTransform& Place(engine::Node& parent, const std::string& name, float x, float y, float w, float h) {
    engine::Node& n = parent.AddChild(name);
    auto& rt = n.AddComponent<ui::RectTransform>();
    rt.SetAnchors({0, 1}, {0, 1});
    rt.SetPivot({0, 1});
    rt.SetAnchoredPosition({x, -y});
    rt.SetSizeDelta({w, h});
    return rt;
}

ui::Text& AddText(engine::Node& node, const std::string& text, float size, bool bold, ui::TextAlign align) {
    auto& t = node.AddComponent<ui::Text>();
    t.SetText(text);
    t.SetFontSize(size);
    t.SetBold(bold);
    t.alignment = align;
    return t;
}

// Wall time of the frame's layout phase, the draw-list building and the
// renderer's drawing, gathered by hooks around the UI system's own.
struct PhaseTimes {
    Clock::time_point layoutStart;
    Clock::time_point renderStart;
    Clock::duration layout{};
    Clock::duration build{};
    Clock::duration draw{};
    // Clears the sums but not the two start marks, which the next frame's hooks overwrite before
    // they are read.
    void Reset() { layout = build = draw = {}; }
};

// The engine, the renderer and the UI system wired as the executable wires
// them (images draw by address, so no sprite is requested), with the screen
// built and drawn once so every label is measured and cached.
class Screen {
public:
    Screen() {
        // One font library serves the sprites, the measurer and the renderer, so labels are laid
        // out with the same fonts they are drawn with.
        fonts_ = std::make_shared<render::FontLibrary>();
        sprites_ =
            std::make_shared<render::SpriteLibrary>(std::filesystem::path(VR_ASSETS_DIR) / "sprites", fonts_);
        measurer_ = std::make_unique<render::TextMeasurer>(fonts_);
        render::RendererOptions options;
        options.assetsFolder = VR_ASSETS_DIR;
        options.fonts = fonts_;
        options.sprites = sprites_;
        renderer_ = render::Renderer::OpenOffscreen(options);

        // Hooks added before the UI system run before its own in each phase.
        engine_.AddHook(engine::FramePhase::Layout, [this] { times_.layoutStart = Clock::now(); });
        engine_.AddHook(engine::FramePhase::Render, [this] {
            times_.renderStart = Clock::now();
            times_.layout += times_.renderStart - times_.layoutStart;
        });
        ui_ = std::make_unique<ui::UiSystem>(engine_);
        // Added after the UI system, so it runs once the list is built and presented. The time
        // since renderStart then includes the draw, which the presenter has stored in lastDraw_
        // and which is taken off here: 5 ms elapsed with 4 ms of drawing adds 1 ms to build.
        engine_.AddHook(engine::FramePhase::Render,
                        [this] { times_.build += Clock::now() - times_.renderStart - lastDraw_; });

        ui_->SetScreenSize(static_cast<float>(renderer_->Width()), static_cast<float>(renderer_->Height()));
        ui_->SetTextMeasurer(measurer_.get());
        Build();
        // Order matters: the list takes its rectangles from the finished layout, and the draw
        // fills the text cache from that list. BM_UiDrawCached later draws the list built here.
        ui_->UpdateLayout();
        ui_->BuildDrawList(list_);
        renderer_->Draw(list_);
    }

    // Frames go to the renderer from now on.
    void Present() {
        // Until this is called, engine frames do not reach renderer_. The presenter draws the list
        // handed to it, not list_, and leaves its duration in lastDraw_ for the Render hook to
        // subtract.
        ui_->SetPresenter([this](const ui::DrawList& list) {
            const auto start = Clock::now();
            renderer_->Draw(list);
            lastDraw_ = Clock::now() - start;
            times_.draw += lastDraw_;
        });
    }

    engine::Engine& Engine() { return engine_; }
    ui::UiSystem& Ui() { return *ui_; }
    render::Renderer& Renderer() { return *renderer_; }
    ui::DrawList& List() { return list_; }
    ui::ScrollRect& Scroll() { return *scroll_; }
    // The row must lie in 0 to kRows - 1; the index is not checked.
    ui::Text& Reward(int row) { return *rewards_[static_cast<std::size_t>(row)]; }
    PhaseTimes& Times() { return times_; }
    int NodeCount() const { return nodes_; }

private:
    void Build() {
        engine::Node& canvas = engine_.GetScene().CreateRoot("Canvas");
        canvas.AddComponent<ui::RectTransform>();
        canvas.AddComponent<ui::Canvas>();
        canvas.AddComponent<ui::CanvasScaler>();
        canvas.AddComponent<ui::Image>().color = {0.12f, 0.13f, 0.16f, 1};
        ui::RectTransform& title = Place(canvas, "Title", 0, 0, 540, 80);
        AddText(title.GetNode(), "<b>Quests</b>", 36, false, ui::TextAlign::MiddleCenter);

        ui::RectTransform& scroll = Place(canvas, "Scroll", 0, 80, 540, 880);
        scroll.GetNode().AddComponent<ui::RectMask>();
        scroll_ = &scroll.GetNode().AddComponent<ui::ScrollRect>();
        scroll_->inertia = false;
        // Height starts at 0 because the size fitter sets it from the column: 50 rows of 100 and
        // 49 gaps of 10 make 5490, before any vertical padding.
        ui::RectTransform& content = Place(scroll.GetNode(), "Content", 0, 0, 540, 0);
        auto& column = content.GetNode().AddComponent<ui::VerticalLayoutGroup>();
        column.childForceExpandHeight = false;
        column.spacing = 10;
        column.padding = {10, 10, 0, 0};
        content.GetNode().AddComponent<ui::ContentSizeFitter>().verticalFit =
            ui::ContentSizeFitter::FitMode::PreferredSize;
        scroll_->content = content;
        // Canvas, title, scroll and content; each row then adds six (row, icon, name, goal, button
        // and its label), for 304 in all.
        nodes_ = 4;

        for (int i = 0; i < kRows; ++i) {
            engine::Node& row = content.GetNode().AddChild("Row " + std::to_string(i));
            row.AddComponent<ui::RectTransform>();
            row.AddComponent<ui::LayoutElement>().preferredHeight = 100;
            row.AddComponent<ui::Image>().color = {0.2f, 0.22f, 0.28f, 0.9f};

            ui::RectTransform& icon = Place(row, "Icon", 10, 10, 80, 80);
            icon.GetNode().AddComponent<ui::Image>().SetSprite("Icons/Quest" + std::to_string(i % 8));
            ui::RectTransform& name = Place(row, "Name", 100, 10, 280, 40);
            AddText(name.GetNode(), "Quest " + std::to_string(i + 1), 26, true, ui::TextAlign::MiddleLeft);
            ui::RectTransform& goal = Place(row, "Goal", 100, 50, 280, 40);
            AddText(goal.GetNode(), "Defeat " + std::to_string(5 + i) + " wardens in the lower vaults", 18,
                    false, ui::TextAlign::UpperLeft);

            ui::RectTransform& button = Place(row, "Claim", 390, 28, 120, 44);
            button.GetNode().AddComponent<ui::Image>().color = {0.25f, 0.6f, 0.3f, 1};
            button.GetNode().AddComponent<ui::Button>().onClick.AddListener([] {});
            engine::Node& label = button.GetNode().AddChild("Label");
            label.AddComponent<ui::RectTransform>().Stretch();
            // Kept by address so that Reward can change the label later, with the index equal to
            // the row number. The node must therefore outlive its use through rewards_.
            rewards_.push_back(&AddText(label, "Claim", 22, true, ui::TextAlign::MiddleCenter));
            nodes_ += 6;
        }
    }

    // Members are destroyed in reverse order, so the UI system goes before the measurer it was
    // given a raw pointer to and before the engine it was built on. The hooks capture this, so a
    // Screen must stay where it was constructed.
    engine::Engine engine_;
    std::shared_ptr<render::FontLibrary> fonts_;
    std::shared_ptr<render::SpriteLibrary> sprites_;
    std::unique_ptr<render::TextMeasurer> measurer_;
    std::unique_ptr<render::Renderer> renderer_;
    std::unique_ptr<ui::UiSystem> ui_;
    ui::ScrollRect* scroll_ = nullptr;
    std::vector<ui::Text*> rewards_;
    ui::DrawList list_;
    PhaseTimes times_;
    Clock::duration lastDraw_{};
    int nodes_ = 0;
};

// A counter that changes each second, as a countdown on a row would; a handful
// of distinct texts, so the measurer and the text cache see them again.
std::string Countdown(int tick) {
    // Tick 12 gives "Claim 2". The ten texts differ from the plain "Claim" drawn in the
    // constructor, so the first ten ticks can still add to the cache.
    return "Claim " + std::to_string(tick % 10);
}

void BM_UiLayoutUnchanged(benchmark::State& state) {
    Screen screen;
    const int runs = screen.Ui().LayoutRuns();
    for (auto _ : state) {
        screen.Ui().UpdateLayout(false);
    }
    state.counters["nodes"] = screen.NodeCount();
    // A total over the whole run, counted from after the constructor's own layout; RunFrames
    // reports the same name per frame.
    state.counters["layout_runs"] = screen.Ui().LayoutRuns() - runs;
}
BENCHMARK(BM_UiLayoutUnchanged)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutAfterLabelChange(benchmark::State& state) {
    Screen screen;
    int tick = 0;
    for (auto _ : state) {
        // Consecutive ticks give different texts (9 is followed by 0), so the label really changes
        // on each pass.
        screen.Reward(3).SetText(Countdown(++tick));
        screen.Ui().UpdateLayout(false);
    }
}
BENCHMARK(BM_UiLayoutAfterLabelChange)->Unit(benchmark::kMicrosecond);

void BM_UiLayoutForced(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        screen.Ui().UpdateLayout(true);
    }
}
BENCHMARK(BM_UiLayoutForced)->Unit(benchmark::kMicrosecond);

void BM_UiBuildDrawList(benchmark::State& state) {
    Screen screen;
    for (auto _ : state) {
        screen.Ui().BuildDrawList(screen.List());
        benchmark::DoNotOptimize(screen.List().data());
    }
    state.counters["commands"] = static_cast<double>(screen.List().size());
}
BENCHMARK(BM_UiBuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_UiDrawCached(benchmark::State& state) {
    Screen screen;
    const auto created = screen.Renderer().Stats().textTexturesCreated;
    for (auto _ : state) {
        screen.Renderer().Draw(screen.List());
    }
    state.counters["new_text_textures"] =
        static_cast<double>(screen.Renderer().Stats().textTexturesCreated - created);
}
BENCHMARK(BM_UiDrawCached)->Unit(benchmark::kMillisecond);

// Whole frames; change is what happens between them (nothing, a label, a scroll).
enum class Change { None, Label, Scroll };

// Warms up with three untimed frames, takes its baselines, and then times whole engine frames
// while the Screen hooks split them into phases. The change is applied inside the timed loop, so
// its own cost counts towards the frame but not towards the phase sums.
void RunFrames(benchmark::State& state, Change change) {
    Screen screen;
    screen.Present();
    screen.Engine().RunFrames(3, kFrameSeconds);
    const auto created = screen.Renderer().Stats().textTexturesCreated;
    const int runs = screen.Ui().LayoutRuns();
    // The hooks also ran during the warm-up, so the sums must be cleared here or the averages
    // would include three frames that are not in iterations().
    screen.Times().Reset();
    int tick = 0;
    for (auto _ : state) {
        ++tick;
        if (change == Change::Label) {
            screen.Reward(3).SetText(Countdown(tick));
        } else if (change == Change::Scroll) {
            // Down and back up, a few pixels a frame, as while dragging.
            const int step = tick % 200;
            // A triangle wave: step 50 gives 0.5, step 100 gives 1 and step 150 gives 0.5 again.
            // The position thus goes from 1 down to 0.5 and back, covering half of the scroll
            // range.
            const float t = static_cast<float>(step < 100 ? step : 200 - step) / 100.0f;
            screen.Scroll().SetVerticalNormalizedPosition(1.0f - t * 0.5f);
        }
        screen.Engine().Frame(kFrameSeconds);
    }
    const PhaseTimes& times = screen.Times();
    const double layout = std::chrono::duration<double, std::milli>(times.layout).count();
    const double build = std::chrono::duration<double, std::milli>(times.build).count();
    const double draw = std::chrono::duration<double, std::milli>(times.draw).count();
    const double frames = static_cast<double>(state.iterations());
    state.counters["layout_ms"] = layout / frames;
    state.counters["build_ms"] = build / frames;
    state.counters["draw_ms"] = draw / frames;
    // Share of the three measured phases, not of the whole frame: 1 ms of layout, 1 of building
    // and 8 of drawing give 0.1.
    state.counters["layout_share"] = layout / (layout + build + draw);
    // The divisor is a double, so fractions are kept: one layout in four frames shows as 0.25.
    state.counters["layout_runs"] = (screen.Ui().LayoutRuns() - runs) / frames;
    state.counters["new_text_textures"] =
        static_cast<double>(screen.Renderer().Stats().textTexturesCreated - created);
}

void BM_UiFrameUnchanged(benchmark::State& state) {
    RunFrames(state, Change::None);
}
BENCHMARK(BM_UiFrameUnchanged)->Unit(benchmark::kMillisecond);

void BM_UiFrameLabelChange(benchmark::State& state) {
    RunFrames(state, Change::Label);
}
BENCHMARK(BM_UiFrameLabelChange)->Unit(benchmark::kMillisecond);

void BM_UiFrameScrolling(benchmark::State& state) {
    RunFrames(state, Change::Scroll);
}
BENCHMARK(BM_UiFrameScrolling)->Unit(benchmark::kMillisecond);

}  // namespace
