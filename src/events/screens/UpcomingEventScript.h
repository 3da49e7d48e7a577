#pragma once

// The panel of the event that ended (and of the wait for the next one): the
// previous event's dungeons, gear and collectibles, the player's result in
// it once its leaderboards are final (winner, top n or top percent, by the
// tier the claim pays), and a button that opens the end-of-event claim
// while it is due, else the leaderboards. Until the final flag arrives the
// title and button keep what they showed; the flag brings them without
// reopening the panel.

#include "events/screens/EventTabsPanel.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"

#include <functional>

namespace vr {

namespace ui {
class LocalizedText;
}

class IModalView;

class UpcomingEventScript : public EventTabsPanel {
public:
    UpcomingEventScript();
    std::string TypeName() const override { return "UpcomingEventScript"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::LocalizedText> TitleLocalize;
    engine::Handle<ui::LocalizedText> LeaderboardButtonText;
    GameEventBool* SE_RequestActivityIndicatorAction = nullptr;
    GameEvent* SE_EventFinalizedUpdated = nullptr;
    GameEvent* SE_EventRewardsCollected = nullptr;
    GameEventOfIModalViewBool* SE_AddModalView = nullptr;
    std::function<IModalView*()> EventLeaderboardPrefab;
    std::function<IModalView*()> EventClaimRewardsPrefab;

    void FilterByCurrentFilterType() override;
    void OnEventFinalized();
    void LoadDungeonList() override;
    void LoadGearList() override;
    void LoadCollectionList() override;
    void OnLeaderboardButtonSelected();
    void OnEventRewardsCollected();
    // Whether the claim is offered now: final, not collected, at least one run.
    bool ClaimDue() const;

protected:
    void OnDisable() override;
    void OnEnable() override;

private:
    std::shared_ptr<DungeonEvent> Previous() const;
    std::int64_t TotalRuns() const;

    ListenerTable finalized_;
};

}  // namespace vr
