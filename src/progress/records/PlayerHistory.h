#pragma once

#include "common/NumberJson.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

enum class MetricCategory : int {
    NotSet = 0, EnemiesKilled = 1, XPAccrued = 2, GoldEarned = 3, QuestTier = 4, HuntsComplete = 5,
    CollectiblesFound = 6, SetsComplete = 7, MoveLevels = 8, ChestsOpened = 9, DungeonRuns = 10,
    DungeonsComplete = 11, DungeonsUnlocked = 12, TowerRuns = 13, HighestLanding = 14, EventDungeonRuns = 15,
    DungeonChainsComplete = 16, DungeonSetsComplete = 17, PotionUsed = 18, DailyCompleted = 19,
    EventsEntered = 20, Prestiges = 21, RenownReward = 22, DailyRoll = 23, RoyalChestOpened = 24,
};

// The player's value of one history metric.
struct PlayerHistoryMetric {
    std::string IdKey;
    MetricCategory Category = MetricCategory::NotSet;
    StoredBigInteger Quantity;
    StoredBigInteger MaxQuantity;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Category", Category);
        v("Quantity", Quantity);
        v("MaxQuantity", MaxQuantity);
    }
};

// The player's history metrics (file "HistMet.json"). Derived metrics are
// rebuilt at every load and never saved.
struct PlayerHistory {
    std::vector<std::shared_ptr<PlayerHistoryMetric>> metrics;
    std::vector<std::shared_ptr<PlayerHistoryMetric>> derivedMetrics;

    template <class V>
    void Fields(V& v) { v("metrics", metrics); }
};

}  // namespace vr
