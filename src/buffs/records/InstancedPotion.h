#pragma once

#include "buffs/records/InventoryPotion.h"
#include "buffs/records/Potion.h"
#include "common/QMBigInteger.h"

#include <cstdint>
#include <memory>
#include <vector>
#include <string>

namespace vr {

// A catalogue potion paired with the active character's stock and running
// activation; run-time only, rebuilt from the character when it is loaded.
struct InstancedPotion {
    std::string iconName;
    std::string assetBundle;
    std::shared_ptr<const Potion> Item;
    // Absent while the potion is not active.
    std::shared_ptr<ActivatedPotion> Activated;
    std::shared_ptr<InventoryPotion> Inventory;
    // The purchase count the cached price was made for; -1 before the first.
    std::int32_t lastPriceLevel = -1;
    std::shared_ptr<QMBigInteger> currentPrice;
};

// The first dungeon-exclusive potion of a kind: a party run's heal or rage potion.
inline std::shared_ptr<InstancedPotion> FirstCombatPotion(const std::vector<std::shared_ptr<InstancedPotion>>& potions,
                                                          PotionTypes kind) {
    for (const auto& potion : potions) {
        if (potion && potion->Item && potion->Item->DungeonExclusive && potion->Item->PotionType == kind) {
            return potion;
        }
    }
    return nullptr;
}

}  // namespace vr
