#pragma once

#include "common/BlankText.h"
#include "gear/records/GearConfigs.h"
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

// One gear catalogue entry; unique by IdKey within its slot. Entries are the
// same entry when their IdKeys are equal and not blank.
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

    // The level stage of an owned level: the greatest MinLevel not above it
    // (the earlier of equal ones), else the first stage. An entry without
    // stages logs an error and answers none.
    const GearLevelInfo* GetGearInfoByLevel(std::int32_t level) const;

    // A new owned item of this entry with a fresh UniqueId, its awarded stats
    // at their starting values and the Epic and Legendary extras at 1. `self`
    // is this entry's shared record, kept as the item's BaseItem; the slot
    // argument is not used, the entry's own Slot is.
    static std::shared_ptr<InstancedItem> CopyToNewInstancedItem(
        const std::shared_ptr<const GearLootTableItem>& self, const GearLevelingConfig& gearConf,
        LootSlot slot, std::int32_t tier, vr::Rarity rarity, std::int32_t level);

    friend bool operator==(const GearLootTableItem& a, const GearLootTableItem& b) {
        return &a == &b || (!IsBlankText(a.IdKey) && !IsBlankText(b.IdKey) && a.IdKey == b.IdKey);
    }
};

// Sum of the party-bonus amounts of that type over the items whose catalogue
// entry is bound and carries such a bonus; 0 when none.
float GearBoostByBonusType(const std::vector<std::shared_ptr<InstancedItem>>& items,
                           PartyBonusType bonusType);

// The catalogue items of one loot slot. Groups are equal by Slot, except
// that a NotSet slot equals no group.
struct GearLootTableLootSlot {
    LootSlot Slot = LootSlot::NotSet;
    std::vector<std::shared_ptr<GearLootTableItem>> items;

    std::vector<std::shared_ptr<GearLootTableItem>>& Items() { return items; }
    const std::vector<std::shared_ptr<GearLootTableItem>>& Items() const { return items; }

    friend bool operator==(const GearLootTableLootSlot& a, const GearLootTableLootSlot& b) {
        return &a == &b || (a.Slot != LootSlot::NotSet && b.Slot != LootSlot::NotSet && a.Slot == b.Slot);
    }

    template <class V>
    void Fields(V& v) {
        v("Slot", Slot);
        v("items", items);
    }
};

}  // namespace vr
