#pragma once

#include "chests/records/PurchasedChest.h"

#include <memory>
#include <vector>

namespace vr {

// The royal chest pool of the party (file "pcs.json").
struct PartyChests {
    std::vector<std::shared_ptr<PurchasedChest>> purchasedChests;

    std::vector<std::shared_ptr<PurchasedChest>>& RoyalChests() { return purchasedChests; }
    const std::vector<std::shared_ptr<PurchasedChest>>& RoyalChests() const { return purchasedChests; }

    template <class V>
    void Fields(V& v) {
        v("purchasedChests", purchasedChests);
    }
};

}  // namespace vr
