/*
 * Tells bonus loadout slots from regular ones and decides, from the party's count of opened bonus
 * slots, whether a slot takes gear.
 */
#include "gear/LoadoutSlots.h"

#include "characters/records/CharacterParty.h"
#include "gear/records/InstancedItem.h"

namespace vr {

bool IsBonusLoadoutSlot(LootSlot slot) {
    return slot == LootSlot::Eleven || slot == LootSlot::Twelve;
}

bool LoadoutSlotOpen(const CharacterParty* party, LootSlot slot) {
    const std::int32_t open = party ? party->BonusLoadoutSlots : 0;
    // A count of 1 opens Eleven but not Twelve; 2 opens both.
    return slot == LootSlot::Eleven ? open > 0 : slot == LootSlot::Twelve ? open > 1 : true;
}

}  // namespace vr
