#pragma once

#include "store/records/Products.h"

#include <string>
#include <utility>
#include <vector>

namespace vr {

// An unlock bought for gold; only its type matters to the purchase handling.
struct GoldUnlockProduct : IProduct {
    std::string IconName() const override { return iconName; }
    void SetIconName(std::string name) override { iconName = std::move(name); }
    const std::string& AssetBundle() const { return assetBundle; }
    void SetAssetBundle(std::string name) { assetBundle = std::move(name); }
    VaultreachProductTypes VaultreachProductType() const override { return VaultreachProductTypes::Unlock; }
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override {
        return {PurchaseCurrency::Gold};
    }

private:
    std::string iconName;
    std::string assetBundle;
};

// A move bought on the moves screen.
struct AbilityMoveProduct : GoldUnlockProduct {};

// A reallocation of mana or stamina bought in the resource modal.
struct ResourceProduct : GoldUnlockProduct {};

}  // namespace vr
