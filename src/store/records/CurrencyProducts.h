/*
 * One base record carries the amount, icon name and asset bundle and fixes the product type as a
 * consumable, and the types derived from it differ only in the currencies they accept. Code
 * holding an IProduct can therefore read the ways to pay without knowing which currency is being
 * bought.
 */
#pragma once

// The merchant's currency products: gold, everlerium and eve bolts. Plain
// records; each list of currencies is made new on every read.

#include "store/records/Products.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

// Still abstract, because AvailablePurchaseCurrencies stays unimplemented here: a new currency
// product must name its own currencies before it can be created.
struct CurrencyProduct : IProduct {
    std::int32_t Amount = 0;

    std::string IconName() const override { return iconName; }
    void SetIconName(std::string name) override { iconName = std::move(name); }
    const std::string& AssetBundle() const { return assetBundle; }
    void SetAssetBundle(std::string bundle) { assetBundle = std::move(bundle); }
    VaultreachProductTypes VaultreachProductType() const override { return VaultreachProductTypes::Consumable; }

private:
    std::string iconName;
    std::string assetBundle;
};

struct GoldProduct : CurrencyProduct {
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override {
        return {PurchaseCurrency::Element, PurchaseCurrency::AdWatch};
    }
};

struct EverleriumProduct : CurrencyProduct {
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override {
        return {PurchaseCurrency::RealMoney, PurchaseCurrency::AdWatch};
    }
};

struct EveBoltProduct : CurrencyProduct {
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override {
        return {PurchaseCurrency::RealMoney, PurchaseCurrency::AdWatch};
    }
};

}  // namespace vr
