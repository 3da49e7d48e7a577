/*
 * Holds the player's progress on lasting goals, along with the threshold and reward records that
 * dailies use as well. Progress is saved without its definition: the pointer is absent from
 * Fields, so a record just read has a null one until it is linked.
 */
#pragma once

#include "buffs/records/BoostType.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// Only declared, because Achievement.h includes this header and including it back would form a
// cycle.
struct Achievement;

enum class AchievementRewardType : int {
    NotSet = 0,
    Element = 1,
    Everlerium = 2,
    PartyBoost = 3,
    DragonRuby = 4
};

struct AchievementReward {
    AchievementRewardType RewardType = AchievementRewardType::NotSet;
    // A party boost is stored as a fraction, so 0.25 is shown as +25%; other rewards are shown as
    // a whole number, rounded down.
    float Amount = 0.0f;
    // The vr:: is needed because the member has the same name as its type and hides it inside this
    // struct.
    vr::BoostType BoostType = vr::BoostType::NotSet;

    template <class V>
    void Fields(V& v) {
        v("RewardType", RewardType);
        v("Amount", Amount);
        v("BoostType", BoostType);
    }
};

// One threshold of an achievement or daily; held by identity once reached.
struct AchievementThreshold {
    std::string IdKey;
    std::int64_t MinAmount = 0;
    AchievementReward Reward;
    // Part of the threshold itself, so a change is seen by every holder of the same pointer.
    bool Collected = false;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("MinAmount", MinAmount);
        v("Reward", Reward);
        v("Collected", Collected);
    }
};

struct PlayerAchievement {
    std::string IdKey;
    // Not saved: the definition, linked at load.
    std::shared_ptr<vr::Achievement> Achievement;
    std::int64_t Quantity = 0;
    std::int64_t LastThresholdRewarded = 0;
    std::vector<std::shared_ptr<AchievementThreshold>> rewards;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("Quantity", Quantity);
        v("LastThresholdRewarded", LastThresholdRewarded);
        v("rewards", rewards);
    }
};

// The player's achievements (file "GlblAch.json", written only when not empty).
struct PlayerAchievements {
    std::vector<std::shared_ptr<PlayerAchievement>> achieves;

    std::vector<std::shared_ptr<PlayerAchievement>>& Achieves() { return achieves; }

    template <class V>
    void Fields(V& v) {
        v("achieves", achieves);
    }
};

}  // namespace vr
