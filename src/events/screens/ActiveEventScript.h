#pragma once

// The panel of the event the player takes part in: its dungeons (in sort
// order, with their locks), its gear set and its collectibles behind three
// tabs; the time left, the keys and the countdown to the next free key; a
// start button that asks the event manager for a run of the chosen dungeon
// after checking that no other run is held and that the keys cover the
// run's cost; and the leaderboard button. The panel changes no state: the
// manager answers the start request and the panel follows the answer.

#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/screens/EventTabsPanel.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEventAliases.h"
#include "framework/OneShotReply.h"
#include "framework/TypedEvents.h"

#include <functional>
#include <memory>

namespace vr {

namespace ui {
class Button;
}

class AlertModalView;
class IModalView;

class ActiveEventScript : public EventTabsPanel {
public:
    ActiveEventScript();
    std::string TypeName() const override { return "ActiveEventScript"; }
    void Bind(engine::AssetBinder& binder) override;

    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEventOfEventDungeon* SE_SelectEventDungeon = nullptr;
    GameEventOfEventDungeon* SE_RequestStartEventDungeon = nullptr;
    GameEventOfIModalViewBool* SE_AddModalView = nullptr;
    GameEventDungeonStartResult* SE_DungeonStartResult = nullptr;
    GameEventBool* SE_RequestActivityIndicatorAction = nullptr;
    CueEventOfDungeonStartResult DungeonStartResultEvent;
    engine::Handle<ui::Button> StartDungeonButton;
    std::function<AlertModalView*()> AlertModalViewPrefab;
    std::function<IModalView*()> EventLeaderboardPrefab;
    // Shows and starts the event dungeon's fight once a start succeeded.
    std::function<void()> BeginCombat;

    const std::shared_ptr<EventDungeon>& SelectedDungeon() const { return selectedDungeon; }
    void SetSelectedDungeon(std::shared_ptr<EventDungeon> dungeon) { selectedDungeon = std::move(dungeon); }
    bool StartRequestOpen() const { return startReply_.IsListening(); }

    void FilterByCurrentFilterType() override;
    void LoadDungeonList() override;
    void LoadGearList() override;
    void LoadCollectionList() override;
    void OnDungeonSelected(const std::shared_ptr<EventDungeon>& dungeon);
    void StartDungeonButtonSelected();
    void OnDungeonStartResultReceived(DungeonStartResult result);
    void OnLeaderboardButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetStartInteractable(bool on);
    void ShowAlert(const std::string& bodyTerm);
    void ClearSelection();

    std::shared_ptr<EventDungeon> selectedDungeon;
    OneShotReplyFor<GameEventDungeonStartResult> startReply_{EndOfFrameOf(*this)};
};

}  // namespace vr
