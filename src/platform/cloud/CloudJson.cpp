/*
 * Converts written values to the database's stored JSON and back, and reads and edits the stored
 * tree. ToJson leaves timestamp placeholders in its result, and Normalise resolves them while it
 * removes arrays, nulls and empty maps. Assign keeps a tree in that form only if the values it is
 * given are already normalised; Find and Export then read it. The functions share no mutable
 * state. Integer keys have a single accepted spelling, on which both the key order and the
 * rebuilding of arrays rely.
 */
#include "platform/cloud/CloudJson.h"

#include "platform/cloud/CloudError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vr::cloud::cloudjson {

using nlohmann::json;

namespace {

// Every stored key is checked at each open of the database: one look-up a byte.
constexpr std::array<bool, 256> kKeyByteAllowed = [] {
    std::array<bool, 256> allowed{};
    // Starting at 0x20 leaves the control characters refused, while bytes from 0x80 up are
    // allowed, so keys may hold UTF-8 text. The counter is an int because an unsigned char could
    // never reach 256.
    for (int c = 0x20; c < 256; ++c) {
        allowed[static_cast<std::size_t>(c)] = true;
    }
    for (const char c : {'/', '.', '#', '$', '[', ']', '\x7f'}) {
        allowed[static_cast<unsigned char>(c)] = false;
    }
    return allowed;
}();

}  // namespace

bool IsValidKey(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (const char c : key) {
        // char may be signed; without the cast a byte such as 0xC3 would become a negative index.
        if (!kKeyByteAllowed[static_cast<unsigned char>(c)]) {
            return false;
        }
    }
    return true;
}

std::optional<std::int32_t> IntegerKey(std::string_view key) {
    std::string_view digits = key;
    if (!digits.empty() && digits.front() == '-') {
        digits.remove_prefix(1);
    }
    // Ten digits are enough for 2147483647. "0" passes, but "07" and "-0" do not, so two different
    // keys can never stand for the same number.
    if (digits.empty() || digits.size() > 10 ||
        (digits.front() == '0' && (digits.size() > 1 || key.front() == '-'))) {
        return std::nullopt;
    }
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    // Ten digits can still be too many: "2147483648" gets this far and from_chars reports it as
    // out of range. Such a key counts as text.
    if (error != std::errc() || end != key.data() + key.size()) {
        return std::nullopt;
    }
    return value;
}

// Gives a strict order that std::sort can use: "-3", "2", "10", then "07" and "a". When just one
// key is an integer, a comes first exactly if it is that one.
bool KeyLess(std::string_view a, std::string_view b) {
    const auto ia = IntegerKey(a);
    const auto ib = IntegerKey(b);
    if (ia && ib) {
        return *ia < *ib;
    }
    if (ia || ib) {
        return ia.has_value();
    }
    return a < b;
}

std::vector<std::string> OrderedKeys(const json& node) {
    std::vector<std::string> keys;
    if (node.is_object()) {
        keys.reserve(node.size());
        for (const auto& item : node.items()) {
            keys.push_back(item.key());
        }
        // The JSON object iterates in byte order, which puts "10" before "2", so the keys need
        // sorting again.
        std::sort(keys.begin(), keys.end(),
                  [](const std::string& a, const std::string& b) { return KeyLess(a, b); });
    }
    return keys;
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        if (end > start) {
            parts.emplace_back(path.substr(start, end - start));
        }
        // Skips the slash. For "a/b" start runs 0, 2, 4, and 4 is past the size of 3, which ends
        // the loop.
        start = end + 1;
    }
    return parts;
}

std::string JoinPath(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& key : keys) {
        if (!out.empty()) {
            out += '/';
        }
        out += key;
    }
    return out;
}

json ServerTimestampPlaceholder() {
    return json{{".sv", "timestamp"}};
}

json ToJson(const CloudValue& value) {
    return std::visit(
        [](const auto& v) -> json {
            using V = std::decay_t<decltype(v)>;
            // The branch is chosen at compile time for each alternative. The last one takes bool,
            // integer, double and text, which json converts by itself.
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<V, CloudValue::ServerTimestampTag>) {
                return ServerTimestampPlaceholder();
            } else if constexpr (std::is_same_v<V, std::shared_ptr<const CloudValue::Map>>) {
                json out = json::object();
                for (const auto& [key, child] : *v) {
                    out[key] = ToJson(child);
                }
                return out;
            } else {
                return v;
            }
        },
        value.Get());
}

// Works from the leaves up: a child that comes back null is left out, and a map left empty becomes
// null in turn. {"a":{"b":null}} therefore shrinks to null as a whole.
json Normalise(const json& written, std::int64_t serverMs, std::size_t depth) {
    // Only containers are refused at the limit; a plain value may still sit at depth kMaxDepth.
    // The check comes before the recursion, which bounds the stack use.
    if ((written.is_array() || written.is_object()) && depth >= kMaxDepth) {
        throw CloudError(CloudService::Database, CloudErrorCode::InvalidArgument,
                         "a value nested deeper than " + std::to_string(kMaxDepth) + " levels");
    }
    if (written.is_array()) {
        json out = json::object();
        for (std::size_t i = 0; i < written.size(); ++i) {
            json child = Normalise(written[i], serverMs, depth + 1);
            if (!child.is_null()) {
                // The index stays the key even when earlier elements were dropped: [5,null,7]
                // becomes {"0":5,"2":7}.
                out[std::to_string(i)] = std::move(child);
            }
        }
        if (out.empty()) {
            return nullptr;
        }
        return out;
    }
    if (written.is_object()) {
        // This has to come before the key check below, which would refuse ".sv" for its dot. With
        // a second key beside it, ".sv" is an ordinary key and is refused there.
        if (written.size() == 1 && written.contains(".sv")) {
            if (written[".sv"] == "timestamp") {
                return serverMs;
            }
            throw CloudError(CloudService::Database, CloudErrorCode::InvalidArgument,
                             "unknown server value " + written[".sv"].dump());
        }
        json out = json::object();
        for (const auto& item : written.items()) {
            if (!IsValidKey(item.key())) {
                throw CloudError(CloudService::Database, CloudErrorCode::InvalidArgument,
                                 "invalid key \"" + item.key() + "\"");
            }
            json child = Normalise(item.value(), serverMs, depth + 1);
            if (!child.is_null()) {
                out[item.key()] = std::move(child);
            }
        }
        if (out.empty()) {
            return nullptr;
        }
        return out;
    }
    // JSON has no spelling for NaN or infinity; the library would write them out as null.
    if (written.is_number_float() && !std::isfinite(written.get<double>())) {
        throw CloudError(CloudService::Database, CloudErrorCode::InvalidArgument,
                         "a number that is not finite");
    }
    return written;
}

json Parse(std::string_view text, std::size_t maxDepth) {
    try {
        // The parser keeps its own stack; the callback stops it before a
        // nesting that later recursive readers could not walk.
        return json::parse(text, [maxDepth](int depth, json::parse_event_t, json&) {
            // The parser reports the outermost value at depth 0. Returning true keeps every value;
            // false would silently drop it.
            if (depth > static_cast<int>(maxDepth)) {
                throw CloudError(CloudService::Database, CloudErrorCode::InvalidArgument,
                                 "JSON nested deeper than " + std::to_string(maxDepth) + " levels");
            }
            return true;
        });
    } catch (const json::exception& e) {
        // Only the library's own errors are translated here. The CloudError thrown by the callback
        // is not a json::exception and passes through unchanged.
        throw CloudError(CloudService::Database, CloudErrorCode::InvalidArgument,
                         std::string("malformed JSON: ") + e.what());
    }
}

void Assign(json& root, const std::vector<std::string>& path, json value) {
    if (path.empty()) {
        root = std::move(value);
        return;
    }
    // Removal never creates anything: a missing key or a leaf on the way means there is nothing to
    // remove. chain[i] is the node reached after i keys, so its parent is chain[i - 1] and its own
    // key is path[i - 1].
    if (value.is_null()) {
        std::vector<json*> chain{&root};
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            json* node = chain.back();
            if (!node->is_object()) {
                return;
            }
            const auto found = node->find(path[i]);
            if (found == node->end()) {
                return;
            }
            chain.push_back(&*found);
        }
        if (!chain.back()->is_object()) {
            return;
        }
        chain.back()->erase(path.back());
        // A map that lost its last child no longer exists.
        for (std::size_t i = chain.size() - 1; i > 0 && chain[i]->empty(); --i) {
            // Removing a/b/c from {"a":{"b":{"c":1}},"d":2} erases c, then the empty b, then the
            // empty a, and stops at the root. Erasing a child leaves the pointers to its ancestors
            // valid.
            chain[i - 1]->erase(path[i - 1]);
        }
        if (root.is_object() && root.empty()) {
            root = nullptr;
        }
        return;
    }
    json* node = &root;
    for (const auto& key : path) {
        if (!node->is_object()) {
            *node = json::object();
        }
        // operator[] adds a missing key as null, which the next round turns into a map or the
        // final assignment overwrites.
        node = &(*node)[key];
    }
    *node = std::move(value);
}

// root stands for the node already reached by the first from keys of path. The result points into
// root, so it holds only while that part of the tree is unchanged.
const json* Find(const json& root, const std::vector<std::string>& path, std::size_t from) {
    const json* node = &root;
    for (std::size_t i = from; i < path.size(); ++i) {
        if (!node->is_object()) {
            return nullptr;
        }
        const auto found = node->find(path[i]);
        if (found == node->end()) {
            return nullptr;
        }
        node = &*found;
    }
    return node->is_null() ? nullptr : node;
}

json Export(const json& stored) {
    if (!stored.is_object()) {
        return stored;
    }
    // Keys 0 and 3 give 3 < 4 and become an array of four with two nulls; keys 0 and 4 give 4 < 4
    // and stay a map. One negative or non-integer key also keeps the map.
    std::int64_t maxIndex = -1;
    bool indexed = !stored.empty();
    for (const auto& item : stored.items()) {
        const auto index = IntegerKey(item.key());
        if (!index || *index < 0) {
            indexed = false;
            break;
        }
        maxIndex = std::max<std::int64_t>(maxIndex, *index);
    }
    // Like hosted databases: an array only when more than half the slots hold
    // values, so sparse numeric maps stay maps.
    if (indexed && maxIndex < 2 * static_cast<std::int64_t>(stored.size())) {
        json out = json::array();
        for (std::int64_t i = 0; i <= maxIndex; ++i) {
            // The look-up by to_string works because IntegerKey accepted only the canonical
            // spelling of each index.
            const auto found = stored.find(std::to_string(i));
            out.push_back(found == stored.end() ? json() : Export(*found));
        }
        return out;
    }
    json out = json::object();
    for (const auto& item : stored.items()) {
        out[item.key()] = Export(item.value());
    }
    return out;
}

}  // namespace vr::cloud::cloudjson
