// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "combat/records/DungeonEncounter.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/MemberFactors.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const InstancedNpcCharacter&, bool);
template std::optional<InstancedNpcCharacter> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const DungeonEncounter&, bool);
template std::optional<DungeonEncounter> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const DungeonRoom&, bool);
template std::optional<DungeonRoom> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
