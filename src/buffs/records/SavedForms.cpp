// The reader and writer of every saved record of this folder, made here once,
// so a field of a type without a JSON form fails this library's build rather
// than that of the first caller that saves it.

#include "buffs/records/ActivatedUpgrade.h"
#include "buffs/records/InstancedPartyBoost.h"
#include "buffs/records/InventoryPotion.h"
#include "buffs/records/PlayerCharacterBoosts.h"

#include "platform/engine/RecordJson.h"

#include <optional>
#include <string>
#include <string_view>

namespace vr {
template std::string engine::RecordJson::ToJson(const InstancedPartyBoost&, bool);
template std::optional<InstancedPartyBoost> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PlayerCharacterBoosts&, bool);
template std::optional<PlayerCharacterBoosts> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const PlayerCharacterBoost&, bool);
template std::optional<PlayerCharacterBoost> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const InventoryPotion&, bool);
template std::optional<InventoryPotion> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const ActivatedPotion&, bool);
template std::optional<ActivatedPotion> engine::RecordJson::FromJson(std::string_view);
template std::string engine::RecordJson::ToJson(const ActivatedUpgrade&, bool);
template std::optional<ActivatedUpgrade> engine::RecordJson::FromJson(std::string_view);
}  // namespace vr
