#pragma once

#include "framework/ListVariable.h"
#include "framework/RecordVariable.h"
#include "store/records/IAPProduct.h"
#include "store/records/IAPPurchase.h"

#include <string>
#include <vector>

namespace vr {

// The player's purchase records, made empty on first read.
class PlayerIAPDataVariable : public RecordVariable<PlayerIAPData> {
public:
    // Only a bought "NoAds" removes the ads: a record that was merely made
    // available carries no purchase.
    bool HasNoAds() const;
    // The record of that product id; none when the player has none.
    std::shared_ptr<IAPPurchase> RecordOf(const std::string& idKey) const;
};

// A list of products, each at most once: the whole catalogue as last
// delivered, or the qualified products.
class IAPProductListVariable : public ListVariable<std::shared_ptr<IAPProduct>, ListWrite::Plain> {
public:
    std::vector<std::shared_ptr<IAPProduct>> CharacterBundles() const { return OfType(IAPType::CharacterBundle); }
    std::vector<std::shared_ptr<IAPProduct>> EventBundles() const { return OfType(IAPType::EventBundle); }
    std::vector<std::shared_ptr<IAPProduct>> OfType(IAPType type) const;
    std::shared_ptr<IAPProduct> WithId(const std::string& idKey) const;
};

}  // namespace vr
