#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace vr::cloud {

// A value to write to the database or pass to a callable function: none,
// bool, 64-bit integer, double, text, a map of child values, or the
// server-timestamp placeholder, which the back end replaces with its own
// Unix milliseconds when it applies the write. Writing none or an empty map
// removes the node.
class CloudValue {
public:
    using Map = std::map<std::string, CloudValue>;
    struct ServerTimestampTag {
        bool operator==(const ServerTimestampTag&) const = default;
    };

    CloudValue() = default;
    CloudValue(std::nullptr_t) {}
    CloudValue(bool value) : value_(value) {}
    CloudValue(int value) : value_(static_cast<std::int64_t>(value)) {}
    CloudValue(std::int64_t value) : value_(value) {}
    CloudValue(float value) : value_(static_cast<double>(value)) {}
    CloudValue(double value) : value_(value) {}
    CloudValue(const char* value) : value_(std::string(value)) {}
    CloudValue(std::string_view value) : value_(std::string(value)) {}
    CloudValue(std::string value) : value_(std::move(value)) {}
    CloudValue(Map map) : value_(std::make_shared<const Map>(std::move(map))) {}

    static CloudValue ServerTimestamp() {
        CloudValue v;
        v.value_ = ServerTimestampTag{};
        return v;
    }

    bool IsNone() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsServerTimestamp() const { return std::holds_alternative<ServerTimestampTag>(value_); }

    // The held alternative: monostate, bool, int64_t, double, std::string,
    // std::shared_ptr<const Map> or ServerTimestampTag.
    using Variant = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                 std::shared_ptr<const Map>, ServerTimestampTag>;
    const Variant& Get() const { return value_; }

private:
    Variant value_;
};

}  // namespace vr::cloud
