#pragma once

#include <cstdint>
#include <string>

namespace vr {

// A character's stock of one potion.
struct InventoryPotion {
    std::string PotionIdKey;
    std::int32_t QuantityPurchasedThisLevel = 0;
    std::int32_t Stacks = 0;

    template <class V>
    void Fields(V& v) {
        v("PotionIdKey", PotionIdKey);
        v("QuantityPurchasedThisLevel", QuantityPurchasedThisLevel);
        v("Stacks", Stacks);
    }
};

// The active stacks of one potion; `Quantity` is the potion's copied at activation.
struct ActivatedPotion {
    std::int32_t Stacks = 0;
    std::string PotionIdKey;
    float Quantity = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("Stacks", Stacks);
        v("PotionIdKey", PotionIdKey);
        v("Quantity", Quantity);
    }
};

}  // namespace vr
