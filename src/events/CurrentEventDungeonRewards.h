#pragma once

// The loot strip of a running event dungeon (a RunRewardsStrip): its
// encounters' drops and its board chests.

#include "framework/Variables.h"
#include "loot/screens/RunRewardsStrip.h"

#include <memory>
#include <string>

namespace vr {

struct InstancedEventDungeon;

class CurrentEventDungeonRewards : public RunRewardsStrip {
public:
    std::string TypeName() const override { return "CurrentEventDungeonRewards"; }
    void Bind(engine::AssetBinder& binder) override;

    ValueVariable<std::shared_ptr<InstancedEventDungeon>>* SO_CurrentEventDungeon = nullptr;

    // Whether a record is loot of the event dungeon of that id.
    static bool IsLootOf(const RewardHistoryItem& record, const std::string& eventDungeonId);

protected:
    std::optional<std::string> HeldRunId() const override;
    bool ShowsLootOf(const RewardHistoryItem& record, const std::string& runId) const override {
        return IsLootOf(record, runId);
    }
};

// The strip filling `parent`, bound and enabled with it.
CurrentEventDungeonRewards& BuildCurrentEventDungeonRewards(engine::Node& parent, const engine::AssetBinder& binder,
                                                            std::shared_ptr<const RewardDetailModals> detailModals,
                                                            float tileSize = 54.0f);

}  // namespace vr
