#pragma once

namespace vr {

// The history metrics a feature can report. DailyRoll is derived: the history
// manager sets it from the player record's TotalRolls.
enum class MetricCategory : int {
    NotSet = 0,
    EnemiesKilled = 1,
    XPAccrued = 2,
    GoldEarned = 3,
    QuestTier = 4,
    HuntsComplete = 5,
    CollectiblesFound = 6,
    SetsComplete = 7,
    MoveLevels = 8,
    ChestsOpened = 9,
    DungeonRuns = 10,
    DungeonsComplete = 11,
    DungeonsUnlocked = 12,
    TowerRuns = 13,
    HighestLanding = 14,
    EventDungeonRuns = 15,
    DungeonChainsComplete = 16,
    DungeonSetsComplete = 17,
    PotionUsed = 18,
    DailyCompleted = 19,
    EventsEntered = 20,
    Prestiges = 21,
    RenownReward = 22,
    DailyRoll = 23,
    RoyalChestOpened = 24,
};

}  // namespace vr
