#pragma once

// The loot strip of a running dungeon or event dungeon: one reward tile for
// every record of the active character's reward history that the held run's
// dungeon yielded (in this run or an earlier one, for as long as the history
// holds the record), newest first. Tiles of records that leave the history
// go at the next update; records of equal dates keep the order they stood
// in. Without a run the strip stays as it is. A strip of one kind of run
// names its run and what counts as that run's loot.

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "loot/screens/RewardTileLayout.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <optional>
#include <string>

namespace vr {

class RunRewardsStrip : public engine::Component {
public:
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* SE_RewardHistoryUpdated = nullptr;
    engine::Handle<engine::Node> RewardsContainer;
    RewardTileMaker RewardHistoryPrefab;
    RewardHistoryVariable* SO_RewardHistory = nullptr;

    void OnRewardsHistoryUpdated();

protected:
    // The id of the held run's dungeon; none without a run.
    virtual std::optional<std::string> HeldRunId() const = 0;
    // Whether a record is loot of the dungeon of that id.
    virtual bool ShowsLootOf(const RewardHistoryItem& record, const std::string& runId) const = 0;

    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

}  // namespace vr
