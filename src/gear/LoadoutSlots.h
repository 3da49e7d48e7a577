#pragma once

// Which loadout slots take gear: the ten regular ones always, the two bonus
// slots one by one as the party opens them. The gear manager, the loadout
// and enchant screens and the forge's loadout all ask here.

#include <cstdint>

namespace vr {

struct CharacterParty;
enum class LootSlot : int;

bool IsBonusLoadoutSlot(LootSlot slot);
// A regular slot always; the first bonus slot once one is opened, the second
// once both are. Without a party no bonus slot is open.
bool LoadoutSlotOpen(const CharacterParty* party, LootSlot slot);

}  // namespace vr
