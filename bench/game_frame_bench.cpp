// Frames of the whole game as the executable composes it, headless on a fresh
// data folder, on the questing screen the start-up ends on: nothing moves but
// the fight. A frame is engine.Frame at 1/60 s; the draw-list frame adds the
// list a window or a screenshot draws.

#include "QuestingGame.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

using vr::bench::Game;
using vr::bench::kFrame;
using vr::bench::QuestingGame;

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

// One game-hour of questing frames in one go, its autosaves included: the
// wall time a long headless run or the autoplayer takes for it.
void BM_QuestingGameHour(benchmark::State& state) {
    QuestingGame& game = Game();
    for (auto _ : state) {
        for (int i = 0; i < 3600 * 60; ++i) {
            game.Engine().Frame(kFrame);
        }
    }
}
BENCHMARK(BM_QuestingGameHour)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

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

// A returning launch in process: the game composed on a data folder a first
// launch has left (terms accepted, ten game-seconds played, quit), up to the
// end of the first frame that shows the questing screen. Teardown is not timed.
void BM_ReturningLaunch(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / ("vr-launch-bench-" + std::to_string(::getpid()));
    const vr::Options options = vr::bench::HeadlessOptions(folder);
    {
        QuestingGame first(folder, true);  // its data folder stays for the launches
    }
    int frames = 0;
    for (auto _ : state) {
        vr::FirebaseAuth::ClearFirebaseDataInitialized();
        auto root = std::make_unique<vr::GameRoot>(options);
        vr::ui::UiDriver& driver = root->GetPresentation().Driver();
        frames = 0;
        while (frames < 600 && (!driver.FindNode("Loading/Screen") || driver.Read("Loading/Screen").active)) {
            driver.Frames(1);
            ++frames;
        }
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    fs::remove_all(folder);
}
BENCHMARK(BM_ReturningLaunch)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
