// Reading saved texts: a long indented history of the size a long-played
// save keeps, and the small text of one reward that a reward history holds in
// each of its records (read thousands of times at a launch that holds an old
// history to its cap). The JSON library's own tree of the same texts is the
// yardstick.

#include "platform/engine/JsonReader.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

using vr::engine::JsonDocument;

std::string LongHistory() {
    nlohmann::json history = nlohmann::json::object();
    for (int i = 0; i < 2000; ++i) {
        history["messages"].push_back({{"IdKey", "bench-message-" + std::to_string(i)},
                                       {"Version", 3},
                                       {"CreatedDate", 1700000000 - i},
                                       {"Title", "A reward is waiting"},
                                       {"Body", "Claim the chest of the \"Cave\" before it goes \xe2\x80\x94 soon"},
                                       {"Read", i % 3 == 0},
                                       {"Progress", i / 7.0},
                                       {"DeepLink", {{"Screen", "Chests"}, {"Tab", i % 5}, {"IdKey", ""}}}});
    }
    return history.dump(2);
}

const std::string kReward =
    R"({"Amount":10,"rewardType":0,"rewardSource":{"SourceType":0,"SourceId":""},"isRedeemed":true,)"
    R"("uniqueId":"6bf8c0f0-fff7-4dfa-84c4-a11efff4773f"})";

void Parse(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        JsonDocument document = JsonDocument::Parse(text);
        benchmark::DoNotOptimize(document.Root().IsObject());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void LibraryTree(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        nlohmann::json tree = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(tree.is_object());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadLongHistory(benchmark::State& state) {
    static const std::string text = LongHistory();
    Parse(state, text);
}
void BM_LibraryTreeOfLongHistory(benchmark::State& state) {
    static const std::string text = LongHistory();
    LibraryTree(state, text);
}
void BM_ReadReward(benchmark::State& state) {
    Parse(state, kReward);
}
void BM_LibraryTreeOfReward(benchmark::State& state) {
    LibraryTree(state, kReward);
}

BENCHMARK(BM_ReadLongHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryTreeOfLongHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReward)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryTreeOfReward)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
