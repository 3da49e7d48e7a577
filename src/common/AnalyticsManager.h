#pragma once

// The one way the game's features send analytics events. Overloads without a
// provider list reach the cloud analytics only; with a list, each entry is
// handled in order (a provider listed twice sends twice, an unknown value is
// skipped, an empty list sends nothing). It checks no consent, keeps no
// events and catches nothing: the cloud analytics' collection switch is the
// gateway's business.
//
// The composition root connects the two back ends; until a back end is
// connected its events are dropped, with one log line.

#include "common/AnalyticsParameter.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vr {

enum class AnalyticsProvider : std::int32_t {
    Firebase = 0,
    Cue = 1,
};

class AnalyticsManager {
public:
    using Providers = std::vector<AnalyticsProvider>;
    using CuePairs = std::vector<std::pair<std::string, engine::AnalyticsValue>>;

    AnalyticsManager() = delete;

    // Either may be null to disconnect; both must outlive their use.
    static void Connect(cloud::Analytics* firebase, engine::AnalyticsSink* cue);

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, const Providers& providers);

    static void LogEvent(std::string_view name, std::string_view parameterName,
                         std::string_view parameterValue);
    static void LogEvent(std::string_view name, std::string_view parameterName, const char* parameterValue) {
        LogEvent(name, parameterName, std::string_view(parameterValue ? parameterValue : ""));
    }
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int32_t parameterValue);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t parameterValue);
    static void LogEvent(std::string_view name, std::string_view parameterName, double parameterValue);

    static void LogEvent(std::string_view name, std::string_view parameterName,
                         std::string_view parameterValue, const Providers& providers);
    static void LogEvent(std::string_view name, std::string_view parameterName, const char* parameterValue,
                         const Providers& providers) {
        LogEvent(name, parameterName, std::string_view(parameterValue ? parameterValue : ""), providers);
    }
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int32_t parameterValue,
                         const Providers& providers);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::int64_t parameterValue,
                         const Providers& providers);
    static void LogEvent(std::string_view name, std::string_view parameterName, double parameterValue,
                         const Providers& providers);

    // Other integer types take the 64-bit overloads; a flag is no analytics value.
    template <std::integral I>
    requires(!std::is_same_v<I, std::int32_t> && !std::is_same_v<I, std::int64_t> &&
             !std::is_same_v<I, bool>) static void LogEvent(std::string_view name,
                                                            std::string_view parameterName,
                                                            I parameterValue) {
        LogEvent(name, parameterName, static_cast<std::int64_t>(parameterValue));
    }
    template <std::integral I>
    requires(!std::is_same_v<I, std::int32_t> && !std::is_same_v<I, std::int64_t> &&
             !std::is_same_v<I, bool>) static void LogEvent(std::string_view name,
                                                            std::string_view parameterName, I parameterValue,
                                                            const Providers& providers) {
        LogEvent(name, parameterName, static_cast<std::int64_t>(parameterValue), providers);
    }
    static void LogEvent(std::string_view, std::string_view, bool) = delete;
    static void LogEvent(std::string_view, std::string_view, bool, const Providers&) = delete;

    static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters);
    static void LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters,
                         const Providers& providers);

    // The engine custom event with a dictionary made from the pairs.
    static void LogCueEvent(std::string_view name, const CuePairs& pairs);

private:
    static void SendFirebase(std::string_view name,
                             const std::vector<cloud::AnalyticsEventParameter>& parameters);
    static void SendCue(std::string_view name, const CuePairs* pairs);
    template <class Value>
    static void LogOne(std::string_view name, std::string_view parameterName, Value value,
                       const Providers& providers);
};

}  // namespace vr
