#include "platform/engine/JsonReader.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <vector>

namespace vr::engine {

using Json = nlohmann::json;

namespace {

const Json& Value(const void* value) {
    return *static_cast<const Json*>(value);
}

const char* KindName(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unknown value";
    }
}

[[noreturn]] void Expected(const Json& j, const JsonPath& path, std::string_view wanted) {
    JsonNode::Fail(path, std::string("expected ") + std::string(wanted) + ", found " + KindName(j));
}

}  // namespace

std::string JsonPath::ToString() const {
    std::vector<const JsonPath*> chain;
    for (const JsonPath* p = this; p != nullptr; p = p->parent) {
        chain.push_back(p);
    }
    std::string text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const JsonPath& p = **it;
        if (p.isIndex) {
            text += "[" + std::to_string(p.index) + "]";
        } else if (!p.key.empty() || p.parent != nullptr) {
            if (!text.empty()) {
                text += '.';
            }
            text += p.key;
        }
    }
    return text.empty() ? std::string("(root)") : text;
}

void JsonNode::Fail(const JsonPath& path, std::string_view problem) {
    throw InvalidJsonError("Invalid JSON at " + path.ToString() + ": " + std::string(problem));
}

bool JsonNode::IsNull() const {
    return Value(value_).is_null();
}
bool JsonNode::IsObject() const {
    return Value(value_).is_object();
}
bool JsonNode::IsArray() const {
    return Value(value_).is_array();
}

bool JsonNode::ReadBool(const JsonPath& path) const {
    const Json& j = Value(value_);
    if (!j.is_boolean()) {
        Expected(j, path, "a boolean");
    }
    return j.get<bool>();
}

std::int64_t JsonNode::ReadInt(std::int64_t min, std::int64_t max, const JsonPath& path) const {
    const Json& j = Value(value_);
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(max)) {
            Fail(path, "the number " + std::to_string(v) + " is out of range");
        }
        return static_cast<std::int64_t>(v);
    }
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < min || v > max) {
            Fail(path, "the number " + std::to_string(v) + " is out of range");
        }
        return v;
    }
    if (j.is_number_float()) {
        // A whole number written with a fraction part, such as 3.0.
        const double v = j.get<double>();
        if (std::trunc(v) != v) {
            Fail(path, "expected a whole number, found " + j.dump());
        }
        if (v < -9223372036854775808.0 || v >= 9223372036854775808.0) {
            Fail(path, "the number " + j.dump() + " is out of range");
        }
        const auto whole = static_cast<std::int64_t>(v);
        if (whole < min || whole > max) {
            Fail(path, "the number " + j.dump() + " is out of range");
        }
        return whole;
    }
    Expected(j, path, "a whole number");
}

std::uint64_t JsonNode::ReadUInt(std::uint64_t max, const JsonPath& path) const {
    const Json& j = Value(value_);
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > max) {
            Fail(path, "the number " + std::to_string(v) + " is out of range");
        }
        return v;
    }
    if (j.is_number_integer()) {
        Fail(path, "the number " + j.dump() + " is out of range");
    }
    if (j.is_number_float()) {
        const double v = j.get<double>();
        if (std::trunc(v) != v) {
            Fail(path, "expected a whole number, found " + j.dump());
        }
        if (v < 0 || v >= 18446744073709551616.0 || static_cast<std::uint64_t>(v) > max) {
            Fail(path, "the number " + j.dump() + " is out of range");
        }
        return static_cast<std::uint64_t>(v);
    }
    Expected(j, path, "a whole number");
}

double JsonNode::ReadDouble(const JsonPath& path) const {
    const Json& j = Value(value_);
    if (!j.is_number()) {
        Expected(j, path, "a number");
    }
    return j.get<double>();
}

float JsonNode::ReadFloat(const JsonPath& path) const {
    const double v = ReadDouble(path);
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::fabs(v) <= kMax) {
        return static_cast<float>(v);
    }
    // Up to half a unit above the largest float still rounds to it (the
    // shortest text of that float reads back as slightly more).
    if (std::fabs(v) < kMax + std::ldexp(1.0, 103)) {
        return v > 0 ? std::numeric_limits<float>::max() : -std::numeric_limits<float>::max();
    }
    Fail(path, "the number " + Value(value_).dump() + " is out of range");
}

std::string JsonNode::ReadString(const JsonPath& path) const {
    const Json& j = Value(value_);
    if (!j.is_string()) {
        Expected(j, path, "a string");
    }
    return j.get<std::string>();
}

void JsonNode::RequireObject(const JsonPath& path) const {
    const Json& j = Value(value_);
    if (!j.is_object()) {
        Expected(j, path, "an object");
    }
}

std::optional<JsonNode> JsonNode::Find(std::string_view key) const {
    const Json& j = Value(value_);
    if (!j.is_object()) {
        return std::nullopt;
    }
    auto it = j.find(key);
    if (it == j.end()) {
        return std::nullopt;
    }
    return JsonNode(&*it);
}

void JsonNode::ForEachMember(const std::function<void(std::string_view, const JsonNode&)>& visit) const {
    const Json& j = Value(value_);
    if (!j.is_object()) {
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        visit(it.key(), JsonNode(&*it));
    }
}

std::size_t JsonNode::ArraySize(const JsonPath& path) const {
    const Json& j = Value(value_);
    if (!j.is_array()) {
        Expected(j, path, "an array");
    }
    return j.size();
}

JsonNode JsonNode::At(std::size_t index) const {
    return JsonNode(&Value(value_)[index]);
}

struct JsonDocument::Impl {
    Json root;
};

JsonDocument::JsonDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
JsonDocument::~JsonDocument() = default;
JsonDocument::JsonDocument(JsonDocument&&) noexcept = default;
JsonDocument& JsonDocument::operator=(JsonDocument&&) noexcept = default;

JsonDocument JsonDocument::Parse(std::string_view text) {
    auto impl = std::make_unique<Impl>();
    try {
        impl->root = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& error) {
        throw InvalidJsonError(std::string("Invalid JSON: ") + error.what());
    }
    return JsonDocument(std::move(impl));
}

JsonNode JsonDocument::Root() const {
    return JsonNode(&impl_->root);
}

}  // namespace vr::engine
