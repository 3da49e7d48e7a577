/*
 * Reads a shared, immutable JSON tree through typed accessors. The constructor folds JSON null
 * into an empty pointer, so a null value_ is the one sign of a missing node, and the accessors
 * test it first. Child snapshots point into the same tree and share its ownership, so descending
 * copies no values. Conversions that do not fit end in Mismatch, which throws.
 */
#include "platform/cloud/DataSnapshot.h"

#include "platform/cloud/CloudJson.h"

#include <charconv>
#include <cmath>

namespace vr::cloud {

using nlohmann::json;

namespace {

// Being noreturn lets the typed readers end with this call and no return value. The message
// carries the node's path and its JSON.
[[noreturn]] void Mismatch(const DataSnapshot& snapshot, const char* wanted) {
    throw CloudError(
        CloudService::Database, CloudErrorCode::InvalidArgument,
        "value at \"" + snapshot.Reference().Path() + "\" is not " + wanted + ": " + snapshot.RawJson());
}

// An empty path gives the node itself. A leaf or a missing key on the way gives null, as does a
// null start.
const json* FindChild(const json* node, std::string_view path) {
    for (const auto& key : cloudjson::SplitPath(path)) {
        if (!node || !node->is_object()) {
            return nullptr;
        }
        const auto found = node->find(key);
        if (found == node->end()) {
            return nullptr;
        }
        node = &*found;
    }
    return node;
}

}  // namespace

DataSnapshot::DataSnapshot(DatabaseReference reference, std::shared_ptr<const nlohmann::json> value)
    : reference_(std::move(reference)), value_(std::move(value)) {
    if (value_ && value_->is_null()) {
        value_.reset();
    }
}

bool DataSnapshot::Exists() const {
    return value_ != nullptr;
}

ValueType DataSnapshot::Type() const {
    if (!value_) {
        return ValueType::None;
    }
    switch (value_->type()) {
        case json::value_t::boolean:
            return ValueType::Bool;
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return ValueType::Integer;
        case json::value_t::number_float:
            return ValueType::Double;
        case json::value_t::string:
            return ValueType::Text;
        case json::value_t::object:
        case json::value_t::array:
            return ValueType::Map;
        default:
            return ValueType::None;
    }
}

// Besides real bools only these four spellings are accepted; the number 1 or the text "TRUE"
// throws.
bool DataSnapshot::AsBool() const {
    if (!value_) {
        return false;
    }
    if (value_->is_boolean()) {
        return value_->get<bool>();
    }
    if (value_->is_string()) {
        const auto& text = value_->get_ref<const std::string&>();
        if (text == "true" || text == "True") {
            return true;
        }
        if (text == "false" || text == "False") {
            return false;
        }
    }
    Mismatch(*this, "a bool");
}

std::int64_t DataSnapshot::AsInt64() const {
    if (!value_) {
        return 0;
    }
    // True for signed and unsigned integers alike.
    if (value_->is_number_integer()) {
        return value_->get<std::int64_t>();
    }
    if (value_->is_number_float()) {
        const double d = value_->get<double>();
        // The bound lies just below 2^63, about 9.22e18, so llround cannot overflow. Halves round
        // away from zero: 2.5 gives 3 and -2.5 gives -3.
        if (std::isfinite(d) && std::fabs(d) < 9.2e18) {
            return std::llround(d);
        }
    }
    if (value_->is_string()) {
        const auto& text = value_->get_ref<const std::string&>();
        std::int64_t parsed = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        // The whole text must be consumed: "12a" stops after two characters and "1.5" after one,
        // so both throw, as does a number too large for 64 bits.
        if (error == std::errc() && end == text.data() + text.size()) {
            return parsed;
        }
    }
    Mismatch(*this, "an integer");
}

double DataSnapshot::AsDouble() const {
    if (!value_) {
        return 0.0;
    }
    // Integers are converted too; beyond 2^53 the result may be rounded.
    if (value_->is_number()) {
        return value_->get<double>();
    }
    if (value_->is_string()) {
        const auto& text = value_->get_ref<const std::string&>();
        double parsed = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
        if (error == std::errc() && end == text.data() + text.size()) {
            return parsed;
        }
    }
    Mismatch(*this, "a number");
}

std::string DataSnapshot::AsText() const {
    if (!value_) {
        return {};
    }
    if (value_->is_string()) {
        return value_->get<std::string>();
    }
    // Text returned above carries no quotes, whereas RawJson would quote it.
    return cloudjson::Export(*value_).dump();
}

bool DataSnapshot::HasChildren() const {
    return value_ && value_->is_object() && !value_->empty();
}

std::size_t DataSnapshot::ChildrenCount() const {
    return value_ && value_->is_object() ? value_->size() : 0;
}

std::vector<DataSnapshot> DataSnapshot::Children() const {
    std::vector<DataSnapshot> children;
    if (!value_ || !value_->is_object()) {
        return children;
    }
    for (const auto& key : cloudjson::OrderedKeys(*value_)) {
        const json& child = value_->at(key);
        // The aliasing constructor points at the child but shares ownership of the whole tree, so
        // a child stays valid after its parent snapshot is gone, and keeps the whole tree in
        // memory.
        children.emplace_back(reference_.Child(key), std::shared_ptr<const json>(value_, &child));
    }
    return children;
}

DataSnapshot DataSnapshot::Child(std::string_view path) const {
    const json* found = FindChild(value_.get(), path);
    // The reference is built even when nothing is found, so an absent child still knows its path.
    return DataSnapshot(reference_.Child(path), found ? std::shared_ptr<const json>(value_, found) : nullptr);
}

bool DataSnapshot::HasChild(std::string_view path) const {
    return FindChild(value_.get(), path) != nullptr;
}

std::string DataSnapshot::RawJson() const {
    return value_ ? cloudjson::Export(*value_).dump() : "null";
}

}  // namespace vr::cloud
