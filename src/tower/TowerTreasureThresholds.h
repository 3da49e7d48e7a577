#pragma once

// The finds rewards of a tower treasure: each threshold of the treasure pays
// once, when the party's find count reaches it, as a reward message the
// player collects; it is recorded in the owned treasure by its threshold and
// IdKey together, since thresholds of currencies carry no IdKey and one key
// may pay at several thresholds.

#include "hunts/records/MotivationCollectible.h"
#include "tower/records/PartyTowerStats.h"
#include "tower/records/TowerCatalogue.h"

#include <optional>
#include <string>
#include <vector>

namespace vr {

// The thresholds that the find count has reached and that are not recorded yet, in catalogue order.
std::vector<TowerTreasureQuantityReward> DueTreasureThresholds(const TowerTreasure& treasure,
                                                               const InstancedTowerTreasure& owned);

// The record of a paid threshold in the owned treasure's awards.
std::string ThresholdRecordKey(const TowerTreasureQuantityReward& reward);

// The reward kind a threshold pays as; none for a kind the game has no reward of.
std::optional<CollectibleRewardType> ThresholdRewardKind(TowerTreasureRewardType type);

// The id of a threshold's reward message: the treasure's and the threshold's keys.
std::string TreasureThresholdMessageId(const InstancedTowerTreasure& owned, const TowerTreasureQuantityReward& reward);

}  // namespace vr
