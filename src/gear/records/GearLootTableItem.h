#pragma once

#include "gear/records/InstancedItem.h"
#include "loot/records/DropEnums.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct SpecialPower;

// The name and icon of a catalogue item from an owned level on.
struct GearLevelInfo {
    std::int32_t MinLevel = 0;
    std::string DisplayNameKey;
    std::string IconPath;

    template <class V>
    void Fields(V& v) {
        v("MinLevel", MinLevel);
        v("DisplayNameKey", DisplayNameKey);
        v("IconPath", IconPath);
    }
};

enum class PartyBonusType : int { None = 0, AttackFactor = 1, DefenseFactor = 2, GameSpeed = 3 };

// A bonus an equipped item gives; BonusAmount is a fraction.
struct GearPartyBonus {
    PartyBonusType BonusType = PartyBonusType::None;
    float BonusAmount = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("BonusType", BonusType);
        v("BonusAmount", BonusAmount);
    }
};

// An item's weight in the pools of one kind of drop table.
struct DropTypeWeight {
    DropTableType TableType = DropTableType::General;
    WeightRating Rating = WeightRating::Base;

    template <class V>
    void Fields(V& v) {
        v("TableType", TableType);
        v("Rating", Rating);
    }
};

enum class DropRestrictionType : int { None = 0, Set = 1 };

struct GearDropRestriction {
    DropRestrictionType RestrictionType = DropRestrictionType::None;
    std::string SetId;

    template <class V>
    void Fields(V& v) {
        v("RestrictionType", RestrictionType);
        v("SetId", SetId);
    }
};

// One gear catalogue entry; unique by IdKey within its slot.
struct GearLootTableItem {
    std::string IdKey;
    // Set at link time from the group that holds the item.
    LootSlot Slot = LootSlot::NotSet;
    std::vector<GearLevelInfo> LevelInfo;
    std::shared_ptr<GearPartyBonus> PartyBonus;
    std::string SpecialPowerId;
    // Linked by SpecialPowerId.
    std::shared_ptr<vr::SpecialPower> SpecialPower;
    std::shared_ptr<GearLevelInfo> UltimateItemData;
    std::vector<Stat> AwardedStats;
    Stat AwardedEpicStat = Stat::NotSet;
    Stat AwardedLegendaryStat = Stat::NotSet;
    std::vector<DropTypeWeight> DropTypeWeights;
    std::vector<GearDropRestriction> DropRestrictions;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("LevelInfo", LevelInfo);
        v("PartyBonus", PartyBonus);
        v("SpecialPowerId", SpecialPowerId);
        v("UltimateItemData", UltimateItemData);
        v("AwardedStats", AwardedStats);
        v("AwardedEpicStat", AwardedEpicStat);
        v("AwardedLegendaryStat", AwardedLegendaryStat);
        v("DropTypeWeights", DropTypeWeights);
        v("DropRestrictions", DropRestrictions);
    }

    friend bool operator==(const GearLootTableItem& a, const GearLootTableItem& b) {
        return a.IdKey == b.IdKey;
    }
};

// The catalogue items of one loot slot.
struct GearLootTableLootSlot {
    LootSlot Slot = LootSlot::NotSet;
    std::vector<std::shared_ptr<GearLootTableItem>> items;

    template <class V>
    void Fields(V& v) {
        v("Slot", Slot);
        v("items", items);
    }
};

}  // namespace vr
