/*
 * Defines the goals and counters that player records are measured against. Achievement and
 * HistoryMetric are tied to a MetricCategory, while DailyAchievement counts by its own smaller set
 * of categories. Each record names its fields to a visitor in Fields, so a member left out there
 * is unknown to whatever reads or writes the record through it.
 */
#pragma once

#include "progress/records/MetricCategory.h"
#include "progress/records/PlayerAchievements.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

// The numbers do not line up with MetricCategory: Prestige is 2 here and Prestiges is 21 there.
// Going from one to the other needs a mapping by case, not a cast.
enum class DailyAchCat : int {
    NotSet = 0,
    Kills = 1,
    Prestige = 2,
    DungeonRuns = 3,
    DistinctDungeonsRun = 4,
    QuestTierUp = 5,
    EnchantsDropped = 6,
    ForgeToInconc = 7,
    ChestsOpen = 8,
};

// A lasting goal over one history category, paid at each threshold.
struct Achievement {
    std::string IdKey;
    std::string DisplayNameKey;
    MetricCategory Category{};
    std::int32_t Index = 0;
    bool IsDerived = false;
    // Held by value, and thresholds::Own hands out shared pointers straight to these elements.
    // Those pointers keep the definition alive but not the elements in place, so the vector must
    // not grow, shrink or be reordered once they are given out.
    std::vector<AchievementThreshold> Thresholds;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("DisplayNameKey", DisplayNameKey);
        v("Category", Category);
        v("Index", Index);
        v("IsDerived", IsDerived);
        v("Thresholds", Thresholds);
    }
};

// A goal that starts over every day.
struct DailyAchievement {
    std::string IdKey;
    std::int32_t Index = 0;
    DailyAchCat Category = DailyAchCat::NotSet;
    std::string DisplayNameKey;
    std::string DescKey;
    std::vector<AchievementThreshold> Thresholds;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Index", Index);
        v("Category", Category);
        v("DisplayNameKey", DisplayNameKey);
        v("DescKey", DescKey);
        v("Thresholds", Thresholds);
    }
};

// A counter of the history screen.
struct HistoryMetric {
    std::string IdKey;
    MetricCategory Category{};
    bool IsDerived = false;
    std::string DisplayNameKey;
    std::int32_t Index = 0;
    bool Display = false;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Category", Category);
        v("IsDerived", IsDerived);
        v("DisplayNameKey", DisplayNameKey);
        v("Index", Index);
        v("Display", Display);
    }
};

}  // namespace vr
