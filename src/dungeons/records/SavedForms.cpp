// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "dungeons/records/DungeonPartyMember.h"
#include "dungeons/records/DungeonRunState.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const InstancedDungeon&, bool);
template std::optional<InstancedDungeon> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PartyDungeons&, bool);
template std::optional<PartyDungeons> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PartyDungeonInfo&, bool);
template std::optional<PartyDungeonInfo> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const DungeonPartyMember&, bool);
template std::optional<DungeonPartyMember> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
