#pragma once

#include "progression/records/BaseStat.h"
#include "progression/records/ResourceInfo.h"
#include "store/records/PurchaseCurrency.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct DropTable;

enum class UpgradeTypes : int {
    ResourceCap = 0,
    StatBuff = 1,
    CurrencyPurchase = 2,
    ChestPurchase = 3,
    ResourceSpeed = 4,
    GameSpeed = 5,
    WYWAExtension = 6,
    BankRolls = 7,
    AutoOpenChests = 8,
    AutoEnchant = 9,
    RoyalChestPurchase = 10,
    EventKeyPurchase = 11,
};

// A permanent upgrade bought in stacks with XP or element. It has no
// equality of its own: two upgrades of one id are two upgrades, and both stay
// in the catalogue.
struct Upgrade {
    std::int32_t SortOrder = 0;
    std::string IdKey;
    std::string DisplayNameKey;
    std::string DescriptionKey;
    std::string IconName;
    UpgradeTypes UpgradeType = UpgradeTypes::ResourceCap;
    float CostStackFactor = 0.0f;
    std::int32_t MaxStacks = 0;
    std::int32_t BaseCost = 0;
    float Quantity = 0.0f;
    PurchaseCurrency Currency = PurchaseCurrency::XP;
    bool AppliesToParty = false;
    ResourceType UpgradeResource = ResourceType::Mana;
    Stat UpgradeStat = Stat::NotSet;
    PurchaseCurrency ToCurrency = PurchaseCurrency::Gold;
    std::string DropTableId;
    // Never saved; nothing sets it.
    std::shared_ptr<DropTable> ToDrop;

    template <class V>
    void Fields(V& v) {
        v("SortOrder", SortOrder);
        v("IdKey", IdKey);
        v("DisplayNameKey", DisplayNameKey);
        v("DescriptionKey", DescriptionKey);
        v("IconName", IconName);
        v("UpgradeType", UpgradeType);
        v("CostStackFactor", CostStackFactor);
        v("MaxStacks", MaxStacks);
        v("BaseCost", BaseCost);
        v("Quantity", Quantity);
        v("Currency", Currency);
        v("AppliesToParty", AppliesToParty);
        v("UpgradeResource", UpgradeResource);
        v("UpgradeStat", UpgradeStat);
        v("ToCurrency", ToCurrency);
        v("DropTableId", DropTableId);
    }
};

}  // namespace vr
