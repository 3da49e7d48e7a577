#pragma once

// What the soft-currency purchases and credits carry: the product protocol,
// the purchase request that travels out and back in one record, the product
// an ad pays and the currency conversion request.

#include "store/records/PurchaseCurrency.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

enum class VaultreachProductTypes : int {
    PermanentBonus = 0,
    Unlock = 1,
    Commodity = 2,
    Consumable = 3,
};

// Anything that can be bought or credited.
struct IProduct {
    virtual ~IProduct() = default;
    virtual std::string IconName() const = 0;
    virtual void SetIconName(std::string name) = 0;
    virtual VaultreachProductTypes VaultreachProductType() const = 0;
    virtual std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const = 0;
};

// A request to pay for a product; the payer sets PurchaseSuccess and sends
// the same record back.
struct Purchase {
    PurchaseCurrency Currency = PurchaseCurrency::Gold;
    std::string AdId;
    float FloatAmount = 0.0f;
    std::int64_t LongAmount = 0;
    std::shared_ptr<IProduct> Product;
    bool PurchaseSuccess = false;
};

enum class AdProductItemType : int {
    Element = 0,
    Gold = 1,
    Xp = 2,
    Stamina = 3,
    Mana = 4,
    MoveLevel = 5,
};

// The goods one watched ad pays.
struct AdProduct : IProduct {
    std::string PlacementId;
    AdProductItemType ItemType = AdProductItemType::Element;
    std::string iconName;
    std::string assetBundle;
    std::string TitleColor;
    std::int32_t Amount = 0;

    std::string IconName() const override { return iconName; }
    void SetIconName(std::string name) override { iconName = std::move(name); }
    VaultreachProductTypes VaultreachProductType() const override {
        return VaultreachProductTypes::Consumable;
    }
    std::vector<PurchaseCurrency> AvailablePurchaseCurrencies() const override {
        return {PurchaseCurrency::AdWatch};
    }
    std::shared_ptr<AdProduct> Duplicate() const { return std::make_shared<AdProduct>(*this); }

    template <class V>
    void Fields(V& v) {
        v("PlacementId", PlacementId);
        v("ItemType", ItemType);
        v("iconName", iconName);
        v("assetBundle", assetBundle);
        v("TitleColor", TitleColor);
        v("Amount", Amount);
    }
};

// Turning an amount of one currency into another; the answer sets Success.
struct CurrencyConversionRequest {
    PurchaseCurrency FromCurrency = PurchaseCurrency::XP;
    PurchaseCurrency ToCurrency = PurchaseCurrency::Gold;
    std::int32_t FromCurrencyAmount = 0;
    bool Success = false;
};

}  // namespace vr
