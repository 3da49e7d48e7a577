#pragma once

// JSON helpers of the cloud platform layer: the database's key rules and key
// order, and the conversions between written values and stored JSON. Not for
// game modules; they see DataSnapshot and CloudValue only.

#include "platform/cloud/CloudValue.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::cloud::cloudjson {

// A key the database accepts: not empty, none of "/", ".", "#", "$", "[", "]"
// nor control characters.
bool IsValidKey(std::string_view key);

// The key's value when it is a 32-bit integer in canonical form ("7", "-3";
// not "07" or "-0").
std::optional<std::int32_t> IntegerKey(std::string_view key);

// The database's key order: integer keys first, numerically; then byte order.
bool KeyLess(std::string_view a, std::string_view b);

// The keys of an object node in key order (empty for a leaf).
std::vector<std::string> OrderedKeys(const nlohmann::json& node);

// A path's keys; empty keys (from "//" or outer "/") are dropped.
std::vector<std::string> SplitPath(std::string_view path);
std::string JoinPath(const std::vector<std::string>& keys);

// The server-timestamp placeholder as it appears in written JSON.
nlohmann::json ServerTimestampPlaceholder();

// The deepest nesting the database keeps, counted in keys from the root. Deeper
// written values are refused and deeper files are treated as damaged, so no
// reader that recurses can run out of stack.
inline constexpr std::size_t kMaxDepth = 128;

// Parses JSON text, refusing nesting deeper than maxDepth levels. Throws
// CloudError (InvalidArgument) for malformed or too deep text.
nlohmann::json Parse(std::string_view text, std::size_t maxDepth = kMaxDepth);

// Sets the node at path below root to value (null removes it, and a map left
// without children disappears with it). Leaves on the way become maps.
void Assign(nlohmann::json& root, const std::vector<std::string>& path, nlohmann::json value);

// The node at path below root, or null.
const nlohmann::json* Find(const nlohmann::json& root, const std::vector<std::string>& path,
                           std::size_t from = 0);

// A written value as JSON, with placeholders left in.
nlohmann::json ToJson(const CloudValue& value);

// Brings written JSON into the stored form: placeholders become serverMs,
// arrays become maps keyed "0", "1", …, nulls and empty maps disappear (a
// result of null means "remove"). Throws CloudError (InvalidArgument) for a
// refused key or a value nested deeper than kMaxDepth once placed at depth.
nlohmann::json Normalise(const nlohmann::json& written, std::int64_t serverMs, std::size_t depth = 0);

// The stored form as it is handed out: maps keyed by indices with few gaps
// become arrays again.
nlohmann::json Export(const nlohmann::json& stored);

}  // namespace vr::cloud::cloudjson
