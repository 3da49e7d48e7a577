#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace vr::engine {

using AnalyticsValue = std::variant<std::string, std::int32_t, std::int64_t, double, bool>;
// In the caller's order; a name given twice keeps its last value.
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

struct AnalyticsEvent {
    std::string name;
    bool hasParameters = false;
    AnalyticsParameters parameters;
};

// The engine's analytics service: custom events by name, with or without a
// dictionary of parameters. Each event is appended as one JSON line to
// "analytics.jsonl" in the data folder once Open() is called, and the most
// recent events are kept in memory for tests. A write failure is logged
// once and never stops the game; a line torn by a crash is ended before the
// next event is written.
class AnalyticsSink {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr std::size_t kRecentLimit = 256;

    AnalyticsSink() = default;

    void Open(const std::filesystem::path& dataFolder);

    // False, with a log line, for an empty name.
    bool CustomEvent(std::string_view name);
    bool CustomEvent(std::string_view name, const AnalyticsParameters& parameters);

    const std::deque<AnalyticsEvent>& Recent() const { return recent_; }
    void ClearRecent() { recent_.clear(); }

private:
    bool Record(AnalyticsEvent event);

    std::filesystem::path path_;
    bool opened_ = false;
    bool reportedFailure_ = false;
    std::deque<AnalyticsEvent> recent_;
};

}  // namespace vr::engine
