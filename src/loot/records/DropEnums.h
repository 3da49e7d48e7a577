#pragma once

#include "common/EnumNames.h"

#include <array>

namespace vr {

// Kinds of drop table; a table's kind picks its gear weighting and enchant stats.
enum class DropTableType : int { General = 0, StrAndCon = 1, DexEtc = 2, IntEtc = 3 };

inline constexpr std::array<EnumName<DropTableType>, 4> DropTableTypeNames{{
    {"General", DropTableType::General},
    {"StrAndCon", DropTableType::StrAndCon},
    {"DexEtc", DropTableType::DexEtc},
    {"IntEtc", DropTableType::IntEtc},
}};

// A named weight; its number is the copies an entry puts in a weighted pool.
enum class WeightRating : int {
    Base = 1,
    TwiceBase = 2,
    Common = 5,
    VeryCommon = 10,
    HighlyLikely = 20,
    DebugExtremelyLikely = 5000,
};

inline constexpr std::array<EnumName<WeightRating>, 6> WeightRatingNames{{
    {"Base", WeightRating::Base},
    {"TwiceBase", WeightRating::TwiceBase},
    {"Common", WeightRating::Common},
    {"VeryCommon", WeightRating::VeryCommon},
    {"HighlyLikely", WeightRating::HighlyLikely},
    {"DebugExtremelyLikely", WeightRating::DebugExtremelyLikely},
}};

enum class EnhancedDropItemType : int {
    Gold = 0,
    Xp = 1,
    Element = 2,
    Everlerium = 3,
    EveBolt = 4,
    Gear = 5,
    Enchant = 6,
    Collectible = 7,
    Renown = 8,
};

enum class DropItemCategory : int { NotSet = 0, EventCollectible = 1, EventGear = 2, TowerTreasure = 3 };

enum class RequirementType : int {
    NotSet = 0,
    NeededItem = 1,
    ExactId = 2,
    SpecificCategory = 3,
    MinRarity = 4,
    SpecificSlot = 5,
    SpeciifcRarity = 6,
};

// Where a collectible or treasure can be found.
enum class DropRestriction : int {
    NoRestrictions = 0,
    Quests = 1,
    Dungeon = 2,
    SpecificDungeon = 3,
    DailyRoll = 4,
    DoesntDrop = 5,
    HuntReward = 6,
    WYWA = 7,
    TheTower = 8,
    GachaChest = 9,
};

}  // namespace vr
