#pragma once

#include "common/EnumNames.h"
#include "progression/records/BaseStat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct GearLootTableItem;

enum class Rarity : int { Common = 0, Uncommon = 1, Rare = 2, Epic = 3, Legendary = 4, Inconceivable = 5 };

enum class LootSlot : int {
    NotSet = 0,
    Head = 1,
    Shoulders = 2,
    Chest = 3,
    Legs = 4,
    Feet = 5,
    Hands = 6,
    MainHand = 7,
    OffHand = 8,
    Ring = 9,
    Trinket = 10,
    Eleven = 11,
    Twelve = 12,
};

inline constexpr std::array<EnumName<Rarity>, 6> RarityNames{{
    {"Common", Rarity::Common},
    {"Uncommon", Rarity::Uncommon},
    {"Rare", Rarity::Rare},
    {"Epic", Rarity::Epic},
    {"Legendary", Rarity::Legendary},
    {"Inconceivable", Rarity::Inconceivable},
}};

inline constexpr std::array<EnumName<LootSlot>, 13> LootSlotNames{{
    {"NotSet", LootSlot::NotSet},
    {"Head", LootSlot::Head},
    {"Shoulders", LootSlot::Shoulders},
    {"Chest", LootSlot::Chest},
    {"Legs", LootSlot::Legs},
    {"Feet", LootSlot::Feet},
    {"Hands", LootSlot::Hands},
    {"MainHand", LootSlot::MainHand},
    {"OffHand", LootSlot::OffHand},
    {"Ring", LootSlot::Ring},
    {"Trinket", LootSlot::Trinket},
    {"Eleven", LootSlot::Eleven},
    {"Twelve", LootSlot::Twelve},
}};

// A gear item the player owns. `BaseItem` is the catalogue link, bound after
// loading by slot and id; it is never saved.
struct InstancedItem {
    std::shared_ptr<const GearLootTableItem> BaseItem;
    std::string IdKey;
    std::string UniqueId;
    bool ForgeLock = false;
    LootSlot Slot = LootSlot::NotSet;
    bool Deprecated = false;
    std::int32_t Tier = 0;
    vr::Rarity Rarity = vr::Rarity::Common;
    std::int32_t BoltsApplied = 0;
    std::int32_t SparksApplied = 0;
    std::int32_t rarityUpgradeProgress = 0;
    std::int32_t Level = 0;
    std::vector<BaseStat> appliedStats;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("UniqueId", UniqueId);
        v("ForgeLock", ForgeLock);
        v("Slot", Slot);
        v("Deprecated", Deprecated);
        v("Tier", Tier);
        v("Rarity", Rarity);
        v("BoltsApplied", BoltsApplied);
        v("SparksApplied", SparksApplied);
        v("rarityUpgradeProgress", rarityUpgradeProgress);
        v("Level", Level);
        v("appliedStats", appliedStats);
    }
};

}  // namespace vr
