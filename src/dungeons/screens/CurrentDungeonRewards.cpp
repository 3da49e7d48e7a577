#include "dungeons/screens/CurrentDungeonRewards.h"

#include "dungeons/records/InstancedDungeon.h"
#include "loot/records/RewardHistory.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

namespace vr {

void CurrentDungeonRewards::Bind(engine::AssetBinder& b) {
    b.Field("SE_RewardHistoryUpdated", SE_RewardHistoryUpdated);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SO_RewardHistory", SO_RewardHistory);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RewardHistoryUpdated, [this] { OnRewardsHistoryUpdated(); });
    }
}

void CurrentDungeonRewards::OnEnable() {
    listeners_.Enable();
    OnRewardsHistoryUpdated();
}

void CurrentDungeonRewards::OnDisable() {
    listeners_.Disable();
}

bool CurrentDungeonRewards::IsLootOf(const RewardHistoryItem& record, const std::string& dungeonId) {
    return (record.Source == DropSource::Dungeon || record.Source == DropSource::DungeonChest) &&
           record.SourceId == dungeonId;
}

void CurrentDungeonRewards::OnRewardsHistoryUpdated() {
    const std::shared_ptr<InstancedDungeon> run = SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
    engine::Node* container = RewardsContainer.Get();
    if (!run || !container || !SO_RewardHistory) {
        return;
    }
    // Tiles of another dungeon's loot go too: the strip shows this run's dungeon only.
    SyncRewardStrip(
        *container, SO_RewardHistory->Value()->historyItems,
        [id = run->DungeonIdKey](const RewardHistoryItem& record) { return IsLootOf(record, id); },
        RewardHistoryPrefab);
}

CurrentDungeonRewards& BuildCurrentDungeonRewards(engine::Node& parent, const engine::AssetBinder& binder,
                                                  std::shared_ptr<const RewardDetailModals> detailModals,
                                                  float tileSize) {
    return BuildRewardStrip<CurrentDungeonRewards>(parent, "CurrentDungeonRewards", binder, std::move(detailModals),
                                                   tileSize);
}

}  // namespace vr
