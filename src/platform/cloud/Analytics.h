#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vr::cloud {

// One event parameter: a name and a text, 64-bit integer or double value.
struct AnalyticsEventParameter {
    std::string Name;
    std::variant<std::string, std::int64_t, double> Value;
};

// The predefined parameter names of the cloud analytics.
namespace ParameterNames {
inline constexpr std::string_view ItemId = "item_id";
inline constexpr std::string_view ItemName = "item_name";
inline constexpr std::string_view Quantity = "quantity";
inline constexpr std::string_view Level = "level";
inline constexpr std::string_view Value = "value";
inline constexpr std::string_view Index = "index";
inline constexpr std::string_view Score = "score";
inline constexpr std::string_view Price = "price";
inline constexpr std::string_view VirtualCurrencyName = "virtual_currency_name";
inline constexpr std::string_view ItemLocationId = "item_location_id";
}  // namespace ParameterNames

// Cloud analytics. Events logged while collection is off are dropped; the
// switch keeps its setting across runs.
class Analytics {
public:
    virtual ~Analytics() = default;

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual bool AnalyticsCollectionEnabled() const = 0;
    virtual void LogEvent(std::string_view name, const std::vector<AnalyticsEventParameter>& parameters) = 0;

    void LogEvent(std::string_view name) { LogEvent(name, std::vector<AnalyticsEventParameter>{}); }
    void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
        LogEvent(name, {{std::string(parameter), std::string(value)}});
    }
    void LogEvent(std::string_view name, std::string_view parameter, const char* value) {
        LogEvent(name, parameter, std::string_view(value));
    }
    void LogEvent(std::string_view name, std::string_view parameter, std::int64_t value) {
        LogEvent(name, {{std::string(parameter), value}});
    }
    void LogEvent(std::string_view name, std::string_view parameter, int value) {
        LogEvent(name, parameter, static_cast<std::int64_t>(value));
    }
    void LogEvent(std::string_view name, std::string_view parameter, double value) {
        LogEvent(name, {{std::string(parameter), value}});
    }
};

}  // namespace vr::cloud
