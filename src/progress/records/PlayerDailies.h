/*
 * Holds the player's progress on goals that start over each day, reusing the threshold records of
 * the achievements. Quantities and reached thresholds belong to each daily, while the day number
 * is kept once for the whole set. As with achievements, the definition pointer is null after
 * reading until it is linked.
 */
#pragma once

#include "progress/records/PlayerAchievements.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct DailyAchievement;

struct PlayerDaily {
    std::string IdKey;
    // Not saved: the definition, linked at load.
    std::shared_ptr<DailyAchievement> Achievement;
    std::int64_t StartTime = 0;
    std::int64_t Quantity = 0;
    std::int64_t LastThresholdRewarded = 0;
    // A vector does not keep duplicates out, so code that adds an id must first check that it is
    // absent.
    std::vector<std::string> distinctIds;
    std::vector<std::shared_ptr<AchievementThreshold>> rewards;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("StartTime", StartTime);
        v("Quantity", Quantity);
        v("LastThresholdRewarded", LastThresholdRewarded);
        v("distinctIds", distinctIds);
        v("rewards", rewards);
    }
};

// The player's dailies (file "DailyAch.json", written only when not empty).
struct PlayerDailies {
    std::vector<std::shared_ptr<PlayerDaily>> dailies;
    std::int32_t CurrentDayOfYear = 0;

    // Returns the saved list itself, so changes made through the reference are part of the next
    // write.
    std::vector<std::shared_ptr<PlayerDaily>>& Dailies() { return dailies; }

    template <class V>
    void Fields(V& v) {
        v("dailies", dailies);
        v("CurrentDayOfYear", CurrentDayOfYear);
    }
};

}  // namespace vr
