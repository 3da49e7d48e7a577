/*
 * Defines the catalogue record of a potion and the enums that say what it affects and how long it
 * lasts. Fields hands each stored field to a visitor under its name, so reading and writing share
 * one list.
 */
#pragma once

#include "progression/records/BaseStat.h"
#include "progression/records/ResourceInfo.h"

#include <cstdint>
#include <string>

namespace vr {

enum class PotionTypes : int {
    AttackFactorBuff = 0,
    DefenseFactorBuff = 1,
    ResourceTypeBuff = 2,
    StatBuff = 3,
    GoldGenarate = 4,
    CombatHeal = 5,
    CombatDAM = 6,
};

enum class DurationTypes : int { Level = 0, Turns = 1, OneTime = 2, RepeatingUntilLevel = 3 };

// A potion of the shop; bought with gold, active until the next level-up.
struct Potion {
    bool Deprecated = false;
    // FirstCombatPotion considers only potions with this set when it looks for a party run's heal
    // or rage potion.
    bool DungeonExclusive = false;
    std::int32_t SortOrder = 0;
    std::string IdKey;
    std::string AssetBundleName;
    std::string IconName;
    std::string GaugeImage;
    std::string DisplayNameKey;
    std::string DescriptionKey;
    // Cache of the parsed description; never saved.
    std::string description;
    PotionTypes PotionType = PotionTypes::AttackFactorBuff;
    float CostStackFactor = 0.0f;
    DurationTypes DurationType = DurationTypes::Level;
    std::int32_t DurationValue = 0;
    float Quantity = 0.0f;
    std::int32_t BaseCost = 0;
    std::int32_t MaxActive = 0;
    // Mana is also the default, so this value alone does not tell whether a resource was chosen.
    ResourceType PotionResource = ResourceType::Mana;
    Stat PotionStat = Stat::NotSet;
    std::int32_t RepeatInterval = 0;

    template <class V>
    void Fields(V& v) {
        v("Deprecated", Deprecated);
        v("DungeonExclusive", DungeonExclusive);
        v("SortOrder", SortOrder);
        v("IdKey", IdKey);
        v("AssetBundleName", AssetBundleName);
        v("IconName", IconName);
        v("GaugeImage", GaugeImage);
        v("DisplayNameKey", DisplayNameKey);
        v("DescriptionKey", DescriptionKey);
        v("PotionType", PotionType);
        v("CostStackFactor", CostStackFactor);
        v("DurationType", DurationType);
        v("DurationValue", DurationValue);
        v("Quantity", Quantity);
        v("BaseCost", BaseCost);
        v("MaxActive", MaxActive);
        v("PotionResource", PotionResource);
        v("PotionStat", PotionStat);
        v("RepeatInterval", RepeatInterval);
    }

    // The key alone decides: two records with one IdKey are equal even if their prices or effects
    // differ, so this cannot detect a changed record.
    friend bool operator==(const Potion& a, const Potion& b) { return a.IdKey == b.IdKey; }
};

}  // namespace vr
