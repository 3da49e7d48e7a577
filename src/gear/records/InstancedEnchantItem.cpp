/*
 * Creates enchants with fresh ids, merges amounts of the same stat and prices them in gold.
 */
#include "gear/records/InstancedEnchantItem.h"

#include "common/BlankText.h"
#include "common/CheckedMath.h"
#include "platform/engine/Random.h"

namespace vr {

InstancedEnchantItem::InstancedEnchantItem(vr::Stat stat, std::int32_t amount)
    : UniqueId(engine::Random::Game().NewGuid()), Stat(stat), Amount(amount) {}

// The other enchant is left as it is, so after a merge the caller has to drop it or its amount
// exists twice.
bool InstancedEnchantItem::AddItem(const InstancedEnchantItem& item) {
    if (item.Stat != Stat) {
        return false;
    }
    Amount = WrapAdd32(Amount, item.Amount);
    return true;
}

std::int32_t InstancedEnchantItem::GetGoldSellingPrice(float factor) const {
    // Rounds up, unlike the gear price: 5 x 0.5 = 2.5 pays 3.
    return CeilToInt32(static_cast<double>(static_cast<float>(Amount) * factor));
}

}  // namespace vr
