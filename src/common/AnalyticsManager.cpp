/*
 * Routes named events to two back ends held in one shared static state. Overloads with a single
 * value go through LogOne, while parameter lists are converted for each provider; both paths end
 * in SendFirebase or SendCue. Those two alone touch the back ends and drop the event when theirs
 * is not connected, so Connect has to run before the first event that must arrive.
 */
#include "common/AnalyticsManager.h"

#include "common/Debug.h"

namespace vr {

namespace {

// The pointers are borrowed, not owned. Each flag remembers that the missing back end has already
// been reported, which keeps the log to one line however many events are dropped.
struct BackEnds {
    cloud::Analytics* firebase = nullptr;
    engine::AnalyticsSink* cue = nullptr;
    bool reportedNoFirebase = false;
    bool reportedNoCue = false;
};

// A function-local static is built on first use, so an event logged during another file's static
// initialisation still finds valid, unconnected state.
BackEnds& Connected() {
    static BackEnds backEnds;
    return backEnds;
}

// The cloud analytics has no 32-bit integer; the engine's does.
template <class Value>
auto ToCloudValue(Value value) {
    // Only the matching branch is compiled, which lets the return type differ by Value: a 32-bit 7
    // becomes a 64-bit 7, a string view becomes an owned string, and a 64-bit integer or double
    // passes unchanged.
    if constexpr (std::is_same_v<Value, std::int32_t>) {
        return static_cast<std::int64_t>(value);
    } else if constexpr (std::is_same_v<Value, std::string_view>) {
        return std::string(value);
    } else {
        return value;
    }
}

template <class Value>
engine::AnalyticsValue ToCueValue(Value value) {
    if constexpr (std::is_same_v<Value, std::string_view>) {
        // Copies the text, so the value does not depend on the caller's buffer.
        return std::string(value);
    } else {
        return value;
    }
}

}  // namespace

void AnalyticsManager::Connect(cloud::Analytics* firebase, engine::AnalyticsSink* cue) {
    // Replaces the whole state, so the report flags are cleared too: after disconnecting a back
    // end, the next event dropped for it is logged once more.
    Connected() = BackEnds{firebase, cue};
}

void AnalyticsManager::SendFirebase(std::string_view name,
                                    const std::vector<cloud::AnalyticsEventParameter>& parameters) {
    BackEnds& backEnds = Connected();
    if (!backEnds.firebase) {
        if (!backEnds.reportedNoFirebase) {
            backEnds.reportedNoFirebase = true;
            Debug::LogWarningFormat("Cloud analytics not connected; dropping {0} and later events", name);
        }
        return;
    }
    backEnds.firebase->LogEvent(name, parameters);
}

// Null pairs mean an event without parameters and select the one-argument CustomEvent; an empty
// but non-null list still takes the dictionary form.
void AnalyticsManager::SendCue(std::string_view name, const CuePairs* pairs) {
    BackEnds& backEnds = Connected();
    if (!backEnds.cue) {
        if (!backEnds.reportedNoCue) {
            backEnds.reportedNoCue = true;
            Debug::LogWarningFormat("Engine analytics not connected; dropping {0} and later events", name);
        }
        return;
    }
    if (pairs) {
        backEnds.cue->CustomEvent(name, *pairs);
    } else {
        backEnds.cue->CustomEvent(name);
    }
}

// Converts the value separately for each provider, so one call can send different types: a 32-bit
// 5 reaches the cloud as 64 bits and the engine as 32. The template's body is visible only in this
// source file, so the header's inline overloads must go through the non-template ones.
template <class Value>
void AnalyticsManager::LogOne(std::string_view name, std::string_view parameterName, Value value,
                              const Providers& providers) {
    for (const AnalyticsProvider provider : providers) {
        switch (provider) {
            case AnalyticsProvider::Firebase:
                SendFirebase(name, {{std::string(parameterName), ToCloudValue(value)}});
                break;
            case AnalyticsProvider::Cue: {
                const CuePairs pairs{{std::string(parameterName), ToCueValue(value)}};
                SendCue(name, &pairs);
                break;
            }
            default:
                break;
        }
    }
}

void AnalyticsManager::LogEvent(std::string_view name) {
    SendFirebase(name, {});
}

void AnalyticsManager::LogEvent(std::string_view name, const Providers& providers) {
    for (const AnalyticsProvider provider : providers) {
        switch (provider) {
            case AnalyticsProvider::Firebase:
                SendFirebase(name, {});
                break;
            case AnalyticsProvider::Cue:
                // The null selects the form without a dictionary.
                SendCue(name, nullptr);
                break;
            default:
                break;
        }
    }
}

// This overload and the three after it differ only in value type, which must survive until LogOne
// picks the conversion.
void AnalyticsManager::LogEvent(std::string_view name, std::string_view parameterName,
                                std::string_view parameterValue) {
    LogOne(name, parameterName, parameterValue, {AnalyticsProvider::Firebase});
}
void AnalyticsManager::LogEvent(std::string_view name, std::string_view parameterName,
                                std::int32_t parameterValue) {
    LogOne(name, parameterName, parameterValue, {AnalyticsProvider::Firebase});
}
void AnalyticsManager::LogEvent(std::string_view name, std::string_view parameterName,
                                std::int64_t parameterValue) {
    LogOne(name, parameterName, parameterValue, {AnalyticsProvider::Firebase});
}
void AnalyticsManager::LogEvent(std::string_view name, std::string_view parameterName,
                                double parameterValue) {
    LogOne(name, parameterName, parameterValue, {AnalyticsProvider::Firebase});
}

void AnalyticsManager::LogEvent(std::string_view name, std::string_view parameterName,
                                std::string_view parameterValue, const Providers& providers) {
    LogOne(name, parameterName, parameterValue, providers);
}
void AnalyticsManager::LogEvent(std::string_view name, std::string_view parameterName,
                                std::int32_t parameterValue, const Providers& providers) {
    LogOne(name, parameterName, parameterValue, providers);
}
void AnalyticsManager::LogEvent(std::string_view name, std::string_view parameterName,
                                std::int64_t parameterValue, const Providers& providers) {
    LogOne(name, parameterName, parameterValue, providers);
}
void AnalyticsManager::LogEvent(std::string_view name, std::string_view parameterName, double parameterValue,
                                const Providers& providers) {
    LogOne(name, parameterName, parameterValue, providers);
}

// Keeps the parameters' order and any repeated names. An empty list sends the same event as the
// overload taking only a name.
void AnalyticsManager::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters) {
    std::vector<cloud::AnalyticsEventParameter> converted;
    converted.reserve(parameters.size());
    for (const AnalyticsParameter& parameter : parameters) {
        converted.push_back(parameter.ToFirebaseParameter());
    }
    SendFirebase(name, converted);
}

void AnalyticsManager::LogEvent(std::string_view name, const std::vector<AnalyticsParameter>& parameters,
                                const Providers& providers) {
    for (const AnalyticsProvider provider : providers) {
        switch (provider) {
            case AnalyticsProvider::Firebase:
                // Calls the overload without providers, which goes to the cloud only, so this does
                // not recurse.
                LogEvent(name, parameters);
                break;
            case AnalyticsProvider::Cue: {
                CuePairs pairs;
                pairs.reserve(parameters.size());
                for (const AnalyticsParameter& parameter : parameters) {
                    pairs.push_back(parameter.ToCueAnalyticsParameters());
                }
                // Unlike the overload with no parameters, an empty list here still goes out with
                // an empty dictionary.
                LogCueEvent(name, pairs);
                break;
            }
            default:
                break;
        }
    }
}

void AnalyticsManager::LogCueEvent(std::string_view name, const CuePairs& pairs) {
    SendCue(name, &pairs);
}

}  // namespace vr
