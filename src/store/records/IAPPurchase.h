#pragma once

#include "common/DateTimeOffset.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

// The player's purchase record of one product ("Players"/<uid>/"IAPData"/
// <id>): when it first became available and one moment per purchase.
struct IAPPurchase {
    std::string IdKey;
    DateTimeOffset FirstAvailable;

    std::vector<DateTimeOffset>& PurchasedDates() { return purchasedDates; }
    const std::vector<DateTimeOffset>& PurchasedDates() const { return purchasedDates; }
    int Quantity() const { return static_cast<int>(purchasedDates.size()); }

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
    }

    std::vector<DateTimeOffset> purchasedDates;
};

// Every purchase record of the player, in the order first seen.
struct PlayerIAPData {
    std::vector<std::shared_ptr<IAPPurchase>>& Purchases() { return purchases; }
    const std::vector<std::shared_ptr<IAPPurchase>>& Purchases() const { return purchases; }

    std::vector<std::shared_ptr<IAPPurchase>> purchases;
};

}  // namespace vr
