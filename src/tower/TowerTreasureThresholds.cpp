/*
 * Decides which find thresholds of a treasure are due and how each is recorded, paid and
 * identified. The functions keep no state; the caller adds the record keys to the owned treasure.
 */
#include "tower/TowerTreasureThresholds.h"

#include <algorithm>

namespace vr {

std::vector<TowerTreasureQuantityReward> DueTreasureThresholds(const TowerTreasure& treasure,
                                                               const InstancedTowerTreasure& owned) {
    std::vector<TowerTreasureQuantityReward> due;
    for (const auto& threshold : treasure.rewards) {
        const bool paid = std::find(owned.awardsAchieved.begin(), owned.awardsAchieved.end(),
                                    ThresholdRecordKey(threshold)) !=
                          owned.awardsAchieved.end();
        // Reaching the number exactly is enough: with 7 found, thresholds 5 and 7 are due and 10
        // is not, unless already recorded.
        if (!paid && threshold.Threshold <= owned.QuantityFound) {
            due.push_back(threshold);
        }
    }
    return due;
}

// Threshold 5 with key "gem" gives "5:gem". Recorded awards are matched against this text, so
// another format would make paid thresholds due again.
std::string ThresholdRecordKey(const TowerTreasureQuantityReward& reward) {
    return std::to_string(reward.Threshold) + ":" + reward.IdKey;
}

std::optional<CollectibleRewardType> ThresholdRewardKind(TowerTreasureRewardType type) {
    switch (type) {
        case TowerTreasureRewardType::DungeonKey:
            return CollectibleRewardType::DungeonKey;
        case TowerTreasureRewardType::Everlerium:
            return CollectibleRewardType::EverleriumSpark;
        case TowerTreasureRewardType::Element:
            return CollectibleRewardType::Element;
        case TowerTreasureRewardType::EveBolt:
            return CollectibleRewardType::EverleriumBolt;
        case TowerTreasureRewardType::Dungeonality:
            break;
    }
    return std::nullopt;
}

std::string TreasureThresholdMessageId(const InstancedTowerTreasure& owned, const TowerTreasureQuantityReward& reward) {
    return "TWR_" + owned.KeyId + "_" + ThresholdRecordKey(reward);
}

}  // namespace vr
