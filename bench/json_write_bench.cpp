// Writing saved texts: the player's message history of 2,000 messages, the
// record a long-played save keeps and writes again whenever a message is
// posted, in the indented form it is saved in and in the compact form, and the
// first save of a run, with no room made from a last size. The JSON
// library's own dump of the same document is the yardstick.

#include "messages/records/MessageHistory.h"
#include "platform/engine/RecordJson.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

using vr::engine::RecordJson;

const vr::MessageHistory& LongHistory() {
    static const vr::MessageHistory history = [] {
        vr::MessageHistory made;
        made.unsubscribedIds = {"bench-unsubscribed"};
        for (int i = 0; i < 2000; ++i) {
            auto message = std::make_shared<vr::InstancedMessage>();
            message->IdKey = "bench-message-" + std::to_string(i);
            message->Version = 3;
            message->VrcMessageId = "TutorialLearnMoves";
            message->CreatedDate = 1700000000 - i;
            message->Dismissed = i % 3 == 0;
            message->messageStringReplacements = {
                {"{0}", "the chest of the \"Cave\" \xe2\x80\x94 " + std::to_string(i)}};
            made.messages.push_back(std::move(message));
        }
        return made;
    }();
    return history;
}

void Write(benchmark::State& state, bool indented) {
    const vr::MessageHistory& history = LongHistory();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = RecordJson::ToJson(history, indented);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// The first save of a run, which has no last size to make room for.
void WriteWithoutRoom(benchmark::State& state, bool indented) {
    const vr::MessageHistory& history = LongHistory();
    std::size_t bytes = 0;
    for (auto _ : state) {
        vr::engine::JsonWriter writer(indented ? vr::engine::JsonForm::Indented : vr::engine::JsonForm::Compact);
        vr::engine::detail::WriteValue(writer, history, 0);
        std::string text = std::move(writer).ToText();
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void LibraryDump(benchmark::State& state, bool indented) {
    const nlohmann::ordered_json tree = nlohmann::ordered_json::parse(RecordJson::ToJson(LongHistory()));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = tree.dump(indented ? 4 : -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_WriteLongHistoryIndented(benchmark::State& state) {
    Write(state, true);
}
void BM_WriteLongHistoryCompact(benchmark::State& state) {
    Write(state, false);
}
void BM_WriteLongHistoryIndentedWithoutRoom(benchmark::State& state) {
    WriteWithoutRoom(state, true);
}
void BM_LibraryDumpOfLongHistoryIndented(benchmark::State& state) {
    LibraryDump(state, true);
}

BENCHMARK(BM_WriteLongHistoryIndented)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLongHistoryCompact)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLongHistoryIndentedWithoutRoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryDumpOfLongHistoryIndented)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
