#pragma once

// The loot strip of a running dungeon (a RunRewardsStrip): its rooms' drops
// and its board chests.

#include "framework/Variables.h"
#include "loot/screens/RunRewardsStrip.h"

#include <memory>
#include <string>

namespace vr {

struct InstancedDungeon;

class CurrentDungeonRewards : public RunRewardsStrip {
public:
    std::string TypeName() const override { return "CurrentDungeonRewards"; }
    void Bind(engine::AssetBinder& binder) override;

    ValueVariable<std::shared_ptr<InstancedDungeon>>* SO_CurrentDungeon = nullptr;

    // Whether a record is loot of the dungeon of that id.
    static bool IsLootOf(const RewardHistoryItem& record, const std::string& dungeonId);

protected:
    std::optional<std::string> HeldRunId() const override;
    bool ShowsLootOf(const RewardHistoryItem& record, const std::string& runId) const override {
        return IsLootOf(record, runId);
    }
};

// The strip filling `parent`, bound and enabled with it: a horizontally
// scrolling row of `tileSize` tiles whose detail modals go to the app-wide
// stack.
CurrentDungeonRewards& BuildCurrentDungeonRewards(engine::Node& parent, const engine::AssetBinder& binder,
                                                  std::shared_ptr<const RewardDetailModals> detailModals,
                                                  float tileSize = 72.0f);

// The run's loot panel of a fight area, right of the party's formation
// between the board and the cards: its title over the area its strip fills.
// Returns that area.
engine::Node& AddRunLootPanel(engine::Node& fight);

}  // namespace vr
