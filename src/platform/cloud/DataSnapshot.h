#pragma once

#include "platform/cloud/DatabaseReference.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::cloud {

enum class ValueType { None, Bool, Integer, Double, Text, Map };

// An immutable copy of a node's value at one moment, as a database read,
// listener or callable function hands it over. Children come in the
// database's key order: keys that are 32-bit integers first, numerically,
// then the others in byte order. Reading a value as another type than it
// holds throws CloudError (InvalidArgument); reading none gives the type's
// empty value (false, 0, "").
class DataSnapshot {
public:
    DataSnapshot() = default;
    // value may be null for a node that does not exist.
    DataSnapshot(DatabaseReference reference, std::shared_ptr<const nlohmann::json> value);

    std::string Key() const { return reference_.Key(); }
    const DatabaseReference& Reference() const { return reference_; }

    bool Exists() const;
    ValueType Type() const;
    bool AsBool() const;
    // Integers as they are, doubles rounded to the nearest, numeric text parsed.
    std::int64_t AsInt64() const;
    double AsDouble() const;
    // The value's text form: text as it is, numbers in their shortest exact
    // form, bools as "true"/"false", maps as JSON.
    std::string AsText() const;

    bool HasChildren() const;
    std::size_t ChildrenCount() const;
    std::vector<DataSnapshot> Children() const;
    // The child at a relative path; a snapshot that does not exist when absent.
    DataSnapshot Child(std::string_view path) const;
    bool HasChild(std::string_view path) const;

    // The value as JSON text ("null" when none). Maps whose keys are the
    // indices 0..n-1 (with few gaps) come back as arrays, so lists written as
    // JSON read back as lists.
    std::string RawJson() const;

    // The value itself, for the platform layer (see CloudJson.h).
    const nlohmann::json* Json() const { return value_.get(); }

private:
    DatabaseReference reference_;
    std::shared_ptr<const nlohmann::json> value_;
};

struct DatabaseEvent {
    DataSnapshot Snapshot;
    std::optional<CloudError> Error;
};

}  // namespace vr::cloud
