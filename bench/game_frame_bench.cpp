// Frames of the whole game as the executable composes it, headless on a fresh
// data folder, on the questing screen the start-up ends on: nothing moves but
// the fight. A frame is engine.Frame at 1/60 s; the draw-list frame adds the
// list a window or a screenshot draws.

#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "data/gateway/FirebaseAuth.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60.0f;

bool WaitFor(vr::ui::UiDriver& driver, const std::function<bool()>& done) {
    for (int i = 0; i < 3000 && !done(); ++i) {
        driver.Frames(1);
    }
    return done();
}

// The game started to its main screen, the terms accepted, a fight under way.
struct QuestingGame {
    QuestingGame() {
        fs::remove_all(folder);
        vr::Options options;
        options.headless = true;
        options.dataDir = (folder / "data").string();
        options.assetsDir = VR_ASSETS_DIR;
        options.seed = 7;
        vr::FirebaseAuth::ClearFirebaseDataInitialized();
        root = std::make_unique<vr::GameRoot>(options);
        vr::ui::UiDriver& driver = root->GetPresentation().Driver();
        if (!WaitFor(driver, [&] { return driver.FindNode("GDPRModal (Clone)") != nullptr; })) {
            throw std::runtime_error("no consent modal");
        }
        driver.Frames(5);
        driver.Tap("GDPRModal (Clone)/Container/CheckBox");
        driver.Tap("GDPRModal (Clone)/Container/ContinueButton");
        if (!WaitFor(driver, [&] { return !driver.Read("Loading/Screen").active; })) {
            throw std::runtime_error("the game did not load");
        }
        driver.Wait(10.0);  // past the first fight's entrance
    }
    ~QuestingGame() {
        root.reset();
        fs::remove_all(folder);
    }
    vr::engine::Engine& Engine() { return root->GetEngine(); }
    vr::ui::UiSystem& Ui() { return root->GetPresentation().Ui(); }

    fs::path folder = fs::temp_directory_path() / "vr-game-frame-bench";
    std::unique_ptr<vr::GameRoot> root;
};

QuestingGame& Game() {
    static QuestingGame game;
    return game;
}

void BM_QuestingHeadlessFrame(benchmark::State& state) {
    QuestingGame& game = Game();
    const std::uint64_t tree = vr::engine::Node::TreeGeneration();
    const int layouts = game.Ui().LayoutRuns();
    for (auto _ : state) {
        game.Engine().Frame(kFrame);
    }
    // Changes of the tree (each a full layout) and layouts run, per frame.
    state.counters["tree_changes"] = benchmark::Counter(
        static_cast<double>(vr::engine::Node::TreeGeneration() - tree), benchmark::Counter::kAvgIterations);
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(game.Ui().LayoutRuns() - layouts),
                                                   benchmark::Counter::kAvgIterations);
    // Wall seconds for one game-hour of such frames.
    state.counters["game_hour_s"] = benchmark::Counter(
        1.0 / (3600.0 * 60.0), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuestingHeadlessFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_QuestingDrawList(benchmark::State& state) {
    QuestingGame& game = Game();
    vr::ui::DrawList list;
    for (auto _ : state) {
        game.Engine().Frame(kFrame);
        game.Ui().BuildDrawList(list);
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["commands"] = static_cast<double>(list.size());
}
BENCHMARK(BM_QuestingDrawList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Heap in use across two game-hours of questing frames after the first ten
// game-seconds: what keeps growing shows as growth in the second hour too.
void BM_QuestingHeapOverTwoGameHours(benchmark::State& state) {
    QuestingGame& game = Game();
    const auto inUse = [] {
        const struct mallinfo2 m = mallinfo2();
        return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
    };
    double start = 0.0;
    double hour = 0.0;
    double end = 0.0;
    for (auto _ : state) {
        start = inUse();
        for (int i = 0; i < 2 * 3600 * 60; ++i) {
            game.Engine().Frame(kFrame);
            if (i == 3600 * 60 - 1) {
                hour = inUse();
            }
        }
        end = inUse();
    }
    state.counters["heap_start_MiB"] = start;
    state.counters["heap_end_MiB"] = end;
    state.counters["first_hour_MiB"] = hour - start;
    state.counters["second_hour_MiB"] = end - hour;
}
BENCHMARK(BM_QuestingHeapOverTwoGameHours)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
