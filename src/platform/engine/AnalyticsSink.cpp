/*
 * Turns named events into timestamped JSON lines in a file and holds the latest ones in memory.
 * Both public overloads build an event and hand it to one recording step, which drops a nameless
 * event, appends the line if the file could be opened, and then adds the event to a bounded queue.
 * Events recorded before the file is opened reach memory only. Opening and appending share one
 * failure flag, so a broken disk gives one log entry instead of one per event.
 */
#include "platform/engine/AnalyticsSink.h"

#include "platform/engine/Files.h"
#include "platform/engine/JsonWriter.h"
#include "platform/engine/Log.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <fstream>

namespace vr::engine {

namespace {

// Seconds and milliseconds come from a single clock reading, so they describe the same instant:
// 5042 ms after the epoch gives "1970-01-01T00:00:05.042Z".
std::string UtcNow() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

void WriteValue(JsonWriter& writer, const AnalyticsValue& value) {
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                writer.String(v);
            } else if constexpr (std::is_same_v<V, bool>) {
                writer.Bool(v);
            } else if constexpr (std::is_same_v<V, double>) {
                writer.Double(v);
            } else {
                writer.Int(v);
            }
        },
        value);
}

}  // namespace

void AnalyticsSink::Open(const std::filesystem::path& dataFolder) {
    path_ = dataFolder / kFileName;
    reportedFailure_ = false;
    // Append mode creates a missing file and keeps existing content. The temporary stream closes
    // at once, because Record appends by path.
    opened_ = std::ofstream(path_, std::ios::app | std::ios::binary).is_open();
    if (!opened_) {
        Log::Error("Analytics file \"" + path_.string() +
                   "\" could not be opened; events stay in memory only");
        reportedFailure_ = true;
    }
}

bool AnalyticsSink::CustomEvent(std::string_view name) {
    return Record(AnalyticsEvent{std::string(name), false, {}});
}

// A repeated name overwrites the value but keeps its first position: a=1, b=2, a=3 becomes a=3,
// b=2. An empty list still writes an empty "parameters" object, unlike the overload without
// parameters.
bool AnalyticsSink::CustomEvent(std::string_view name, const AnalyticsParameters& parameters) {
    AnalyticsEvent event{std::string(name), true, {}};
    for (const auto& [key, value] : parameters) {
        bool replaced = false;
        for (auto& [existing, old] : event.parameters) {
            if (existing == key) {
                old = value;
                replaced = true;
            }
        }
        if (!replaced) {
            event.parameters.emplace_back(key, value);
        }
    }
    return Record(std::move(event));
}

bool AnalyticsSink::Record(AnalyticsEvent event) {
    if (event.name.empty()) {
        Log::Warning("An analytics event without a name was dropped");
        return false;
    }
    if (opened_) {
        JsonWriter writer;
        writer.BeginObject();
        writer.Key("time");
        writer.String(UtcNow());
        writer.Key("event");
        writer.String(event.name);
        if (event.hasParameters) {
            writer.Key("parameters");
            writer.BeginObject();
            for (const auto& [key, value] : event.parameters) {
                writer.Key(key);
                WriteValue(writer, value);
            }
            writer.EndObject();
        }
        writer.EndObject();
        try {
            Files::AppendLine(path_, std::move(writer).ToText());
        } catch (const FileError& error) {
            // The event still counts as recorded, and the next one tries the file again; only the
            // logging stops.
            if (!reportedFailure_) {
                Log::Error(std::string("Analytics events could not be written: ") + error.what());
                reportedFailure_ = true;
            }
        }
    }
    recent_.push_back(std::move(event));
    // One event is added per call, so removing one is enough to hold the limit.
    if (recent_.size() > kRecentLimit) {
        recent_.pop_front();
    }
    return true;
}

}  // namespace vr::engine
