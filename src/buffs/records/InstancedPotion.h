#pragma once

#include "buffs/records/InventoryPotion.h"
#include "buffs/records/Potion.h"

#include <memory>

namespace vr {

// A catalogue potion paired with the active character's stock and running
// activation; run-time only, rebuilt from the character when it is loaded.
struct InstancedPotion {
    std::shared_ptr<const Potion> Item;
    // Absent while the potion is not active.
    std::shared_ptr<ActivatedPotion> Activated;
    std::shared_ptr<InventoryPotion> Inventory;
};

}  // namespace vr
