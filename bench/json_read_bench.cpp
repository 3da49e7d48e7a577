// Reading saved texts: a long indented history of the size a long-played
// save keeps, and the small text of one reward that a reward history holds in
// each of its records (read thousands of times at a launch that holds an old
// history to its cap). The JSON library's own tree of the same texts is the
// yardstick. The history is also read into its records, with its members in
// key order (as the library writes them) and in the order the records list
// their fields (as the game writes them).

#include "platform/engine/JsonReader.h"
#include "platform/engine/RecordJson.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using vr::engine::JsonDocument;
using vr::engine::RecordJson;

struct BenchLink {
    std::string Screen;
    int Tab = 0;
    std::string IdKey;
    template <class V>
    void Fields(V& v) {
        v("Screen", Screen);
        v("Tab", Tab);
        v("IdKey", IdKey);
    }
};

struct BenchMessage {
    std::string IdKey;
    int Version = 0;
    std::int64_t CreatedDate = 0;
    std::string Title;
    std::string Body;
    bool Read = false;
    double Progress = 0;
    std::shared_ptr<BenchLink> DeepLink;
    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Version", Version);
        v("CreatedDate", CreatedDate);
        v("Title", Title);
        v("Body", Body);
        v("Read", Read);
        v("Progress", Progress);
        v("DeepLink", DeepLink);
    }
};

struct BenchHistory {
    std::vector<std::shared_ptr<BenchMessage>> messages;
    template <class V>
    void Fields(V& v) {
        v("messages", messages);
    }
};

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
void ReadRecords(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        std::optional<BenchHistory> history = RecordJson::FromJson<BenchHistory>(text);
        benchmark::DoNotOptimize(history->messages.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadLongHistoryRecordsInKeyOrder(benchmark::State& state) {
    static const std::string text = LongHistory();
    ReadRecords(state, text);
}
void BM_ReadLongHistoryRecordsInFieldOrder(benchmark::State& state) {
    static const std::string text = RecordJson::ToJson(*RecordJson::FromJson<BenchHistory>(LongHistory()), true);
    ReadRecords(state, text);
}
void BM_ReadReward(benchmark::State& state) {
    Parse(state, kReward);
}
void BM_LibraryTreeOfReward(benchmark::State& state) {
    LibraryTree(state, kReward);
}
// The redeemed flag of one stored reward, asked of each dropped record when a long history is held to its cap.
void BM_PeekRewardFlag(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(vr::engine::PeekTopLevelBool(kReward, "isRedeemed"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kReward.size()));
}

BENCHMARK(BM_ReadLongHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryTreeOfLongHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongHistoryRecordsInKeyOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLongHistoryRecordsInFieldOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadReward)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibraryTreeOfReward)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PeekRewardFlag)->Unit(benchmark::kNanosecond);
// A fixed count, for instruction counts (valgrind --tool=callgrind).
BENCHMARK(BM_PeekRewardFlag)->Name("BM_PeekRewardFlagFixed")->Iterations(10000);

}  // namespace

BENCHMARK_MAIN();
