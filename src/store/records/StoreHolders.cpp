/*
 * Linear searches over the player's purchase records and the product lists. Null entries are
 * skipped, the first match wins, and callers receive shared pointers to the held records, so a
 * change made through a result is seen by every other holder.
 */
#include "store/records/StoreHolders.h"

namespace vr {

bool PlayerIAPDataVariable::HasNoAds() const {
    const auto record = RecordOf(kNoAdsProductId);
    return record && record->Quantity() >= 1;
}

std::shared_ptr<IAPPurchase> PlayerIAPDataVariable::RecordOf(const std::string& idKey) const {
    if (!HasValue()) {
        return nullptr;
    }
    // Reached only with a value present; a player without records gets null above.
    for (const auto& purchase : Value()->Purchases()) {
        if (purchase && purchase->IdKey == idKey) {
            return purchase;
        }
    }
    return nullptr;
}

// The result is a new list in the order of the source, so changing it leaves the held list alone.
std::vector<std::shared_ptr<IAPProduct>> IAPProductListVariable::OfType(IAPType type) const {
    std::vector<std::shared_ptr<IAPProduct>> out;
    for (const auto& product : *Values()) {
        if (product && product->IAPType == type) {
            out.push_back(product);
        }
    }
    return out;
}

std::shared_ptr<IAPProduct> IAPProductListVariable::WithId(const std::string& idKey) const {
    for (const auto& product : *Values()) {
        if (product && product->IdKey == idKey) {
            return product;
        }
    }
    return nullptr;
}

}  // namespace vr
