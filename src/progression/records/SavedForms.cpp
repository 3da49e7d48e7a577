// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "progression/records/BaseStat.h"
#include "progression/records/InstancedMove.h"
#include "progression/records/ResourceInfo.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const BaseStat&, bool);
template std::optional<BaseStat> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const ResourceInfo&, bool);
template std::optional<ResourceInfo> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedMove&, bool);
template std::optional<InstancedMove> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const StoredMoveLevel&, bool);
template std::optional<StoredMoveLevel> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
