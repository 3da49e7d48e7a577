#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace purchasing {
class Product;
}
// The purchasing service's product, linked at run time.
using StoreProduct = purchasing::Product;

struct IAPPurchase;

enum class IAPType : int { CommonBundle = 0, SpecialBundle = 1, NonConsumable = 2, CharacterBundle = 3, EventBundle = 4 };

enum class IAPStoreType : int { MacAppStore = 0, GooglePlay = 1 };

enum class IAPGateType : int {
    None = 0,
    PreviousPurchase = 1,
    SecondsRetention = 2,
    CharacterLevel = 3,
    Renown = 4,
    TowerOpened = 5,
};

enum class IAPItemType : int {
    Element = 0,
    Everlerium = 1,
    Potion = 2,
    StaminaCap = 3,
    StaminaSpeedMod = 4,
    ManaCap = 5,
    ManaSpeedMod = 6,
    GameSpeed = 7,
    WYWABuff = 8,
    BankRoll = 9,
    AutoChests = 10,
    AutoEnchant = 11,
    NoAds = 12,
    AdditionalInventory = 13,
    Chest = 14,
    Hero = 15,
    DoubleGold = 16,
    DoubleXP = 17,
    EventKey = 18,
    EventChest = 19,
    EventKeyBoost = 20,
    EventChestBoost = 21,
    DamageBoost = 22,
};

// One good in a bundle.
struct IAPItem {
    IAPItemType ItemType = IAPItemType::Element;
    std::string ItemId;
    std::string OptionId;
    std::int32_t Quantity = 0;
    std::int32_t CurrentBalance = 0;
    std::string DescKey;
    std::int32_t SortIndex = 0;

    // The item's picture (a sprite address); empty for a type without one.
    std::string IconName() const;
    // The inline sprite of the text font that stands for the item.
    int MiniIconFontIndex() const;

    template <class V>
    void Fields(V& v) {
        v("ItemType", ItemType);
        v("ItemId", ItemId);
        v("OptionId", OptionId);
        v("Quantity", Quantity);
        v("CurrentBalance", CurrentBalance);
        v("DescKey", DescKey);
        v("SortIndex", SortIndex);
    }
};

// One condition a product must pass to be offered.
struct IAPGate {
    IAPGateType GateType = IAPGateType::None;
    std::string GatingStringId;
    std::int32_t GatingIntId = 0;
    std::int64_t GatingLongId = 0;

    template <class V>
    void Fields(V& v) {
        v("GateType", GateType);
        v("GatingStringId", GatingStringId);
        v("GatingIntId", GatingIntId);
        v("GatingLongId", GatingLongId);
    }
};

struct ProductStoreId {
    std::string StoreId;
    IAPStoreType StoreType = IAPStoreType::GooglePlay;

    template <class V>
    void Fields(V& v) {
        v("StoreId", StoreId);
        v("StoreType", StoreType);
    }
};

// Sale information; kept, not used.
struct IAPProductSale {
    std::int64_t StartDate = 0;
    std::int64_t EndData = 0;
    std::vector<ProductStoreId> storeProductIds;

    template <class V>
    void Fields(V& v) {
        v("StartDate", StartDate);
        v("EndData", EndData);
        v("storeProductIds", storeProductIds);
    }
};

// One entry of the store's product catalogue ("CoreData"/<data version>/
// "Monetization"/"IAPProductsV2"/<id>). The purchase record, the store's
// product and the last failure reason are attached at run time; CueProduct
// is kept across catalogue updates.
struct IAPProduct {
    bool Deprecated = false;
    std::int64_t DeprecationDateSeconds = 0;
    std::int64_t AvailableDateSeconds = 0;
    std::string MinAppVersion;
    std::string IdKey;
    std::int32_t Priority = 0;
    vr::IAPType IAPType = vr::IAPType::CommonBundle;
    std::int32_t ProductType = 0;
    std::vector<ProductStoreId> storeProductIds;
    std::shared_ptr<IAPPurchase> IAPPurchaseData;
    std::string Thumbnail;
    std::int32_t MaxPurchases = 0;
    bool OnePerEvent = false;
    bool RequiresCurrentOrPreviousEvent = false;
    // Seconds a timed offer lasts after it was first made available; 0 for an untimed one.
    std::int32_t Duration = 0;
    std::vector<IAPItem> items;
    IAPProductSale SaleInfo;
    std::vector<IAPGate> gates;
    std::shared_ptr<StoreProduct> CueProduct;
    // Set when a purchase of it fails (0 to 7); -1 until then.
    int PurchaseFailureReason = -1;
    // True from the request of a purchase until the store's answer is settled
    // (granted, refused or failed): a once-only bundle is never asked for twice.
    bool PurchaseInFlight = false;

    std::vector<ProductStoreId>& StoreProductIds() { return storeProductIds; }
    const std::vector<ProductStoreId>& StoreProductIds() const { return storeProductIds; }
    std::vector<IAPItem>& Items() { return items; }
    const std::vector<IAPItem>& Items() const { return items; }
    std::vector<IAPGate>& Gates() { return gates; }
    const std::vector<IAPGate>& Gates() const { return gates; }

    // The store id of that store, empty when the product has none.
    std::string StoreIdOf(IAPStoreType store) const;
    bool HasItemWithOptionId(const std::string& optionId) const;

    template <class V>
    void Fields(V& v) {
        v("Deprecated", Deprecated);
        v("DeprecationDateSeconds", DeprecationDateSeconds);
        v("AvailableDateSeconds", AvailableDateSeconds);
        v("MinAppVersion", MinAppVersion);
        v("IdKey", IdKey);
        v("Priority", Priority);
        v("IAPType", IAPType);
        v("ProductType", ProductType);
        v("storeProductIds", storeProductIds);
        v("Thumbnail", Thumbnail);
        v("MaxPurchases", MaxPurchases);
        v("OnePerEvent", OnePerEvent);
        v("RequiresCurrentOrPreviousEvent", RequiresCurrentOrPreviousEvent);
        v("Duration", Duration);
        v("items", items);
        v("SaleInfo", SaleInfo);
        v("gates", gates);
    }
};

// The store's title without its parenthesised parts ("Gold (Vaultreach)" -> "Gold ").
std::string StripParenthesised(const std::string& title);

// Whether the store can sell the product now (linked and available).
bool StoreSells(const IAPProduct& product);
// Whether a player may ask to buy it now: sold, and no purchase of it under way.
bool CanAskToBuy(const IAPProduct& product);

// The id of the product that removes the video ads.
inline constexpr const char* kNoAdsProductId = "NoAds";

}  // namespace vr
