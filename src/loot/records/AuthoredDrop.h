/*
 * Plain records that hold one fixed payout: amounts, enchants, keys, chests, gear awards and
 * collectible ids. Each record lists its saved members in Fields, which hands a visitor the key
 * and a reference to the member, so the visitor can read or fill it in place. AuthoredDrop nests
 * the two smaller records in its lists.
 */
#pragma once

#include "chests/records/PurchasedChest.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// Authored chests of a questing drop.
struct TreasureChestQuantity {
    ChestCategory Category = ChestCategory::Character;
    std::int32_t Quantity = 0;
    std::string DropTableId;

    template <class V>
    void Fields(V& v) {
        v("Category", Category);
        v("Quantity", Quantity);
        v("DropTableId", DropTableId);
    }
};

// One authored gear award; a blank IdKey means any item of the slot.
struct SlotGearIdKey {
    LootSlot Slot = LootSlot::NotSet;
    std::string IdKey;
    // Starts empty, as do the other lists here; an empty list is a valid state of the record.
    std::vector<Rarity> Rarities;

    template <class V>
    void Fields(V& v) {
        v("Slot", Slot);
        v("IdKey", IdKey);
        v("Rarities", Rarities);
    }
};

// The fixed payout of a questing milestone.
struct AuthoredDrop {
    std::string IdKey;
    std::int32_t Gold = 0;
    std::int32_t XP = 0;
    std::int32_t Element = 0;
    std::vector<InstancedEnchantItem> Enchants;
    std::vector<std::string> Keys;
    std::vector<TreasureChestQuantity> Chests;
    std::vector<SlotGearIdKey> SlotIdKeys;
    std::vector<Rarity> Rarities;
    std::vector<LootSlot> Slots;
    std::vector<std::string> CollectibleIds;
    // Run time only.
    std::vector<std::shared_ptr<RewardHistoryItem>> Rewards;

    // Rewards is left out on purpose, so a visitor never sees it and it must be filled again after
    // a load.
    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Gold", Gold);
        v("XP", XP);
        v("Element", Element);
        v("Enchants", Enchants);
        v("Keys", Keys);
        v("Chests", Chests);
        v("SlotIdKeys", SlotIdKeys);
        v("Rarities", Rarities);
        v("Slots", Slots);
        v("CollectibleIds", CollectibleIds);
    }
};

}  // namespace vr
