// Raising an event to 1, 5 and 50 listeners and registering and unregistering
// one, against a plain loop over the same number of std::function calls.

#include "framework/TypedEvents.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Shared target of all the callbacks. Adding to it through DoNotOptimize gives each call an effect
// that the compiler cannot remove.
int sink = 0;

// The rate flag multiplies the listener count by the iterations and divides by the elapsed time;
// the invert flag turns that into seconds per listener. With 50 listeners, 1000 iterations in 100
// microseconds give 2 nanoseconds.
void Count(benchmark::State& state, int listeners) {
    state.counters["per_listener"] =
        benchmark::Counter(static_cast<double>(listeners),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The baseline: the same callback body as the lambda benchmark, called straight from a vector with
// no event or listener between.
void BM_PlainFunctionLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<std::function<void(int)>> calls;
    for (int i = 0; i < n; ++i) {
        calls.emplace_back([](int v) { benchmark::DoNotOptimize(sink += v); });
    }
    int value = 0;
    for (auto _ : state) {
        ++value;
        for (const auto& call : calls) {
            call(value);
        }
    }
    Count(state, n);
}

// Each listener has its own response list with one std::function callback.
void BM_RaiseLambdaHandlers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    vr::GameEventInt event;
    // Listeners are given references to these lists, so each list sits behind a unique_ptr and
    // keeps its address when the vector grows. The declaration order also destroys listeners
    // first, then responses, then the event.
    std::vector<std::unique_ptr<vr::CueEventOfInt>> responses;
    std::vector<std::unique_ptr<vr::GameEventIntListener>> listeners;
    for (int i = 0; i < n; ++i) {
        responses.push_back(std::make_unique<vr::CueEventOfInt>());
        responses.back()->AddListener([](int v) { benchmark::DoNotOptimize(sink += v); });
        listeners.push_back(std::make_unique<vr::GameEventIntListener>(&event, *responses.back()));
        event.RegisterListener(*listeners.back());
    }
    int value = 0;
    for (auto _ : state) {
        event.Raise(++value);
    }
    Count(state, n);
}

struct Handler {
    void OnValue(int v) { benchmark::DoNotOptimize(sink += v); }
};

// Each listener's response list calls a component's handler method.
void BM_RaiseMethodHandlers(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    vr::GameEventInt event;
    // One handler serves all n lists, so it must outlive them. The method is a template argument,
    // and only the object pointer is passed at run time.
    Handler handler;
    std::vector<std::unique_ptr<vr::CueEventOfInt>> responses;
    std::vector<std::unique_ptr<vr::GameEventIntListener>> listeners;
    for (int i = 0; i < n; ++i) {
        responses.push_back(std::make_unique<vr::CueEventOfInt>());
        responses.back()->AddListener<&Handler::OnValue>(&handler);
        listeners.push_back(std::make_unique<vr::GameEventIntListener>(&event, *responses.back()));
        event.RegisterListener(*listeners.back());
    }
    int value = 0;
    for (auto _ : state) {
        event.Raise(++value);
    }
    Count(state, n);
}

// Register and unregister one more listener on an event that has n.
void BM_RegisterUnregister(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    vr::GameEventInt event;
    // All listeners share this empty list, since the event is never raised here and only
    // registration is timed.
    vr::CueEventOfInt responses;
    std::vector<std::unique_ptr<vr::GameEventIntListener>> listeners;
    for (int i = 0; i < n; ++i) {
        listeners.push_back(std::make_unique<vr::GameEventIntListener>(&event, responses));
        event.RegisterListener(*listeners.back());
    }
    // Built once outside the loop, so its construction is not measured.
    vr::GameEventIntListener extra(&event, responses);
    for (auto _ : state) {
        // Each pass undoes its own registration, so every iteration starts again from n listeners.
        event.RegisterListener(extra);
        event.UnregisterListener(extra);
    }
}

}  // namespace

BENCHMARK(BM_PlainFunctionLoop)->Arg(1)->Arg(5)->Arg(50);
BENCHMARK(BM_RaiseLambdaHandlers)->Arg(1)->Arg(5)->Arg(50);
BENCHMARK(BM_RaiseMethodHandlers)->Arg(1)->Arg(5)->Arg(50);
// The time shown here is for one register and unregister pair, with no per-listener counter.
BENCHMARK(BM_RegisterUnregister)->Arg(1)->Arg(5)->Arg(50);
