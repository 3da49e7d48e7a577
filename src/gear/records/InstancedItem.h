#pragma once

#include "common/BlankText.h"
#include "common/EnumNames.h"
#include "progression/records/BaseStat.h"

#include <array>
#include <cstdint>
#include <functional>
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

struct GearLevelingConfig;
struct RarityFloatModifier;

// A gear item the player owns. `BaseItem` is the catalogue link, bound after
// loading by slot and id; it is never saved.
//
// Identity: `==` needs both ids non-blank (or the same object); `Equals`, the
// form list look-ups use, compares the ids as they are, so two blank ids match.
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
    std::int32_t rarityUpgradeProgress = 1;
    std::int32_t Level = 0;
    std::vector<BaseStat> appliedStats;

    // The level-stage name of the catalogue entry, empty without one.
    std::string DisplayNameKey() const;
    // The level-stage icon of the catalogue entry, "Stamina Icon" without one.
    std::string IconName() const;
    std::string AssetBundleName() const { return {}; }
    // Tier x 10, whatever the levelling configuration says.
    std::int32_t MaxLevel() const;
    std::int32_t RarityUpgradeProgress() const { return rarityUpgradeProgress; }
    void SetRarityUpgradeProgress(std::int32_t progress) { rarityUpgradeProgress = progress; }
    std::vector<BaseStat>& AppliedStats() { return appliedStats; }
    const std::vector<BaseStat>& AppliedStats() const { return appliedStats; }

    // Whole ultimate upgrades (bolts) or special levels (sparks) of an
    // Inconceivable item; 0 for any other rarity or a per-upgrade count below 1.
    std::int32_t GetUltimateUpgradeLevel(std::int32_t boltsPerUpgrade) const;
    std::int32_t GetSpecialLevel(std::int32_t sparksPerUpgrade) const;
    // floor(m x Tier x Level) with m the first row of the item's rarity (1
    // without one), in 32-bit floats; never below 0.
    std::int32_t GetGoldSellingPrice(const std::vector<RarityFloatModifier>& rarityMods) const;

    // Same slot, same rarity and the same catalogue id: the two can combine.
    bool LootLevelingMatch(const InstancedItem& other) const;
    // Another item of the same rarity, not Inconceivable: it can feed the forge.
    bool LootForgingMatch(const InstancedItem& other) const;
    bool ContainsAnyOfStats(const std::vector<Stat>& stats) const;
    // Every applied stat at or above its cap; true without applied stats.
    bool StatsFull(const GearLevelingConfig& config) const;

    bool Equals(const InstancedItem& other) const { return this == &other || UniqueId == other.UniqueId; }
    friend bool operator==(const InstancedItem& a, const InstancedItem& b) {
        return &a == &b || (!IsBlankText(a.UniqueId) && !IsBlankText(b.UniqueId) && a.UniqueId == b.UniqueId);
    }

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

template <>
struct std::hash<vr::InstancedItem> {
    std::size_t operator()(const vr::InstancedItem& item) const noexcept {
        return std::hash<std::string>{}(item.UniqueId);
    }
};
