#pragma once

// One analytics parameter as callers build it for a single call: a name and a
// text, 64-bit integer or double value, with `ParamType` saying which value
// field is meant. Any other `ParamType` value is read as text.

#include "platform/cloud/Analytics.h"
#include "platform/engine/AnalyticsSink.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace vr {

enum class ParameterType : std::int32_t {
    ParameterTypeString = 0,
    ParameterTypeLong = 1,
    ParameterTypeDouble = 2,
};

struct AnalyticsParameter {
    AnalyticsParameter() = default;
    AnalyticsParameter(std::string name, std::string value)
        : ParamType(ParameterType::ParameterTypeString),
          ParameterName(std::move(name)),
          StringValue(std::move(value)) {}
    AnalyticsParameter(std::string name, const char* value)
        : AnalyticsParameter(std::move(name), std::string(value ? value : "")) {}
    template <std::integral I>
    requires(!std::is_same_v<I, bool>) AnalyticsParameter(std::string name, I value)
        : ParamType(ParameterType::ParameterTypeLong),
          ParameterName(std::move(name)),
          LongValue(static_cast<std::int64_t>(value)) {}
    AnalyticsParameter(std::string name, double value)
        : ParamType(ParameterType::ParameterTypeDouble), ParameterName(std::move(name)), DoubleValue(value) {}

    cloud::AnalyticsEventParameter ToFirebaseParameter() const;
    std::pair<std::string, engine::AnalyticsValue> ToCueAnalyticsParameters() const;

    ParameterType ParamType = ParameterType::ParameterTypeString;
    std::string ParameterName;
    std::string StringValue;
    std::int64_t LongValue = 0;
    double DoubleValue = 0.0;
};

}  // namespace vr
