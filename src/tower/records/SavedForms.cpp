// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "tower/records/PartyTowerStats.h"
#include "tower/records/TowerCombatStatus.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const TowerCombatStatus&, bool);
template std::optional<TowerCombatStatus> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const TowerEncounter&, bool);
template std::optional<TowerEncounter> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const TowerPartyMember&, bool);
template std::optional<TowerPartyMember> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PartyTowerStats&, bool);
template std::optional<PartyTowerStats> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InstancedTowerTreasure&, bool);
template std::optional<InstancedTowerTreasure> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
