#pragma once

#include "gear/records/InstancedItem.h"

#include <cstdint>
#include <vector>

namespace vr {

// The gold a sale of the item pays to a seller of that level, the one price
// every gear sale uses (the inventory, the loadout, a reward):
// floor((m x level) x Level) with m the first row of the item's rarity (1
// without one), in 32-bit floats; never below 0. The detail modal's price
// is the same at the item's Tier, which a level-up keeps at the character's level.
std::int32_t GoldSalePrice(const InstancedItem& item, const std::vector<RarityFloatModifier>& rarityMods,
                           std::int32_t sellerLevel);

}  // namespace vr
