#pragma once

// What the potion and upgrade cards buy, and the element and XP products of
// the store contract. Only the product type matters to the purchase
// handling: potions are consumables paid in gold, upgrades permanent
// bonuses paid in XP or element.

#include "store/records/Products.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vr {

template <VaultreachProductTypes Type, PurchaseCurrency... Currencies>
struct SimpleProduct : IProduct {
    std::string IconName() const override { return iconName; }
    void SetIconName(std::string name) override { iconName = std::move(name); }
    const std::string& AssetBundle() const { return assetBundle; }
    VaultreachProductTypes VaultreachProductType() const override { return Type; }
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override { return {Currencies...}; }

    std::string iconName;
    std::string assetBundle;
};

struct PotionProduct : SimpleProduct<VaultreachProductTypes::Consumable, PurchaseCurrency::Gold> {};
struct UpgradeProduct
    : SimpleProduct<VaultreachProductTypes::PermanentBonus, PurchaseCurrency::XP, PurchaseCurrency::Element> {};

struct ElementProduct
    : SimpleProduct<VaultreachProductTypes::Consumable, PurchaseCurrency::RealMoney, PurchaseCurrency::AdWatch> {
    std::int32_t Amount = 0;
};
struct XpProduct
    : SimpleProduct<VaultreachProductTypes::Consumable, PurchaseCurrency::Element, PurchaseCurrency::AdWatch> {
    std::int32_t Amount = 0;
};

}  // namespace vr
