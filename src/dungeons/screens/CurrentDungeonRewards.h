#pragma once

// The loot strip of a running dungeon: one reward tile for every record of
// the active character's reward history that the run's dungeon yielded (its
// rooms' drops and its board chests, in this run or an earlier one, for as
// long as the history holds the record), newest first. Tiles of records that
// leave the history go at the next update; records of equal dates keep the
// order they stood in. Without a run the strip stays as it is.

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "loot/screens/RewardTileLayout.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr {

struct InstancedDungeon;

class CurrentDungeonRewards : public engine::Component {
public:
    std::string TypeName() const override { return "CurrentDungeonRewards"; }
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* SE_RewardHistoryUpdated = nullptr;
    ValueVariable<std::shared_ptr<InstancedDungeon>>* SO_CurrentDungeon = nullptr;
    engine::Handle<engine::Node> RewardsContainer;
    RewardTileMaker RewardHistoryPrefab;
    RewardHistoryVariable* SO_RewardHistory = nullptr;

    void OnRewardsHistoryUpdated();

    // Whether a record is loot of the dungeon of that id.
    static bool IsLootOf(const RewardHistoryItem& record, const std::string& dungeonId);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// The strip filling `parent`, bound and enabled with it: a horizontally
// scrolling row of `tileSize` tiles whose detail modals go to the app-wide
// stack.
CurrentDungeonRewards& BuildCurrentDungeonRewards(engine::Node& parent, const engine::AssetBinder& binder,
                                                  std::shared_ptr<const RewardDetailModals> detailModals,
                                                  float tileSize = 72.0f);

}  // namespace vr
