/*
 * Keeps the strip in step with the history through one method, OnRewardsHistoryUpdated, called by
 * the history event while enabled and once on each enable. It asks the derived class for the run's
 * id and hands SyncRewardStrip a filter that tests records against it.
 */
#include "loot/screens/RunRewardsStrip.h"

#include "loot/records/RewardHistory.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"

namespace vr {

void RunRewardsStrip::Bind(engine::AssetBinder& b) {
    b.Field("SE_RewardHistoryUpdated", SE_RewardHistoryUpdated);
    b.Field("SO_RewardHistory", SO_RewardHistory);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RewardHistoryUpdated, [this] { OnRewardsHistoryUpdated(); });
    }
}

void RunRewardsStrip::OnEnable() {
    listeners_.Enable();
    // Catches up with updates raised while the listener was off.
    OnRewardsHistoryUpdated();
}

void RunRewardsStrip::OnDisable() {
    listeners_.Disable();
}

void RunRewardsStrip::OnRewardsHistoryUpdated() {
    const std::optional<std::string> runId = HeldRunId();
    engine::Node* container = RewardsContainer.Get();
    if (!runId || !container || !SO_RewardHistory) {
        return;
    }
    // Tiles of another dungeon's loot go too: the strip shows this run's dungeon only.
    SyncRewardStrip(
        *container, SO_RewardHistory->Value()->historyItems,
        [this, id = *runId](const RewardHistoryItem& record) { return ShowsLootOf(record, id); },
        RewardHistoryPrefab);
}

}  // namespace vr
