/*
 * Turns JSON text into a CloudValue tree in two steps: a depth-limited parse, then a recursive
 * conversion of each node. Nulls are kept as none values at this stage instead of being dropped.
 */
#include "platform/cloud/CloudValueJson.h"

#include "platform/cloud/CloudError.h"
#include "platform/cloud/CloudJson.h"

#include <nlohmann/json.hpp>

#include <string>

namespace vr::cloud {

namespace {

CloudValue FromNode(const nlohmann::json& node) {
    switch (node.type()) {
        case nlohmann::json::value_t::boolean:
            return CloudValue(node.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return CloudValue(node.get<std::int64_t>());
        // The parser stores non-negative integers as unsigned, so a plain 5 arrives here, while
        // CloudValue holds signed integers only.
        case nlohmann::json::value_t::number_unsigned:
            return CloudValue(static_cast<std::int64_t>(node.get<std::uint64_t>()));
        case nlohmann::json::value_t::number_float:
            return CloudValue(node.get<double>());
        case nlohmann::json::value_t::string:
            return CloudValue(node.get<std::string>());
        case nlohmann::json::value_t::object: {
            CloudValue::Map map;
            for (auto it = node.begin(); it != node.end(); ++it) {
                map.emplace(it.key(), FromNode(it.value()));
            }
            return CloudValue(std::move(map));
        }
        case nlohmann::json::value_t::array: {
            CloudValue::Map map;
            for (std::size_t i = 0; i < node.size(); ++i) {
                // ["a","b"] becomes the map {"0":"a","1":"b"}; a null element keeps its index as a
                // none value.
                map.emplace(std::to_string(i), FromNode(node[i]));
            }
            return CloudValue(std::move(map));
        }
        default:
            return CloudValue();
    }
}

}  // namespace

CloudValue CloudValueFromJson(std::string_view json) {
    nlohmann::json parsed;
    try {
        // Depth-limited, so the recursive conversion below cannot run out of stack.
        parsed = cloudjson::Parse(json);
    } catch (const CloudError&) {
        // Malformed and too deeply nested text end in the same message, and the parser's detail is
        // dropped.
        throw CloudError(CloudService::Database, CloudErrorCode::InvalidArgument, "the value is not JSON");
    }
    // The text "null" is valid JSON and gives none, which removes the node when written.
    return FromNode(parsed);
}

}  // namespace vr::cloud
