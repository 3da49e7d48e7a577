/*
 * Describes a party goal as plain data: its category, the quantity it asks for and the dungeon key
 * it grants. Fields hands the members to a visitor under fixed text keys, so the same list serves
 * whatever visits the record.
 */
#pragma once

#include "hunts/records/MotivationCollectible.h"

#include <cstdint>
#include <string>

namespace vr {

enum class RewardMilestoneCategory : int {
    Custom = 0,
    HuntNumCompletion = 1,
    CharacterLevel = 2,
    AchievePartyMove = 3,
    TotalDailyRolls = 4,
    CompleteMotivationHunts = 5,
    PowerRating = 6,
};

enum class RewardMilestoneType : int { DungeonKey = 0 };

// A party goal that grants the key of dungeon RewardId.
struct RewardMilestone {
    std::string KeyId;
    std::string DisplayNameKey;
    std::string DescriptionKey;
    RewardMilestoneCategory Category = RewardMilestoneCategory::Custom;
    std::int32_t MinQuantity = 0;
    Motivation PrimaryMotivation = Motivation::None;
    RewardMilestoneType RewardType = RewardMilestoneType::DungeonKey;
    std::string RewardId;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("DisplayNameKey", DisplayNameKey);
        v("DescriptionKey", DescriptionKey);
        v("Category", Category);
        v("MinQuantity", MinQuantity);
        v("PrimaryMotivation", PrimaryMotivation);
        v("RewardType", RewardType);
        v("RewardId", RewardId);
    }

    // Identity is KeyId alone: two milestones with different goals or rewards but the same KeyId
    // compare equal.
    friend bool operator==(const RewardMilestone& a, const RewardMilestone& b) { return a.KeyId == b.KeyId; }
};

}  // namespace vr
