// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "events/records/InstancedEventCollectibles.h"
#include "events/records/InstancedEventDungeon.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const InstancedEventDungeon&, bool);
template std::optional<InstancedEventDungeon> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedEventCollectibles&, bool);
template std::optional<InstancedEventCollectibles> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedEventCollectible&, bool);
template std::optional<InstancedEventCollectible> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
