#pragma once

// The Dungeons page: the party's unlocked dungeons, one row each with its
// name, tier and rooms, its state (rewards waiting, completions) and a
// button that starts it or shows its rewards; a note in place of the list
// while no dungeon is unlocked. While a run is on, the fight area takes the
// list's place: the fight view that the screen options give, or a status of
// the room, the enemy's and the party's hit points. A completion that left
// rewards opens the rewards modal on this page; once it closes, the game
// goes back to questing. A failure opens the failed modal, which a new run
// closes.

#include "app/modals/ModalTemplate.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}

class CombatEngine;
class CombatModeVariable;
class DungeonCombatPolicy;
class DungeonFailedModal;
class DungeonSettingsModal;
class DungeonRewardsModal;
class DungeonRunDriver;
struct InstancedDungeon;
struct NavigationBuildOptions;
struct PartyDungeonInfo;

// Shows a fight in the view it was made with; none for both stops showing.
using ShowFight = std::function<void(DungeonCombatPolicy*, CombatEngine*)>;

struct DungeonScreenOptions {
    // Builds the fight's view into the area shown while a run is on; the
    // screen's own status texts are shown when it is unset.
    std::function<ShowFight(engine::Node& area, const engine::AssetBinder& binder)> BuildFightView;
    // The fight of the saved run, for the view to show.
    std::function<DungeonRunDriver*()> Fight;
    // What the reward tiles of the page and its modals open.
    std::shared_ptr<const RewardDetailModals> DetailModals;
};

class DungeonListScreen : public engine::Component {
public:
    std::string TypeName() const override { return "DungeonListScreen"; }
    void Bind(engine::AssetBinder& binder) override;

    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    ValueVariable<std::shared_ptr<InstancedDungeon>>* SO_CurrentDungeon = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    GameEvent* SE_AvailableDungeonsUpdated = nullptr;
    GameEvent* SE_InstancedDungeonsUpdated = nullptr;
    GameEvent* SE_CurrentDungeonUpdated = nullptr;
    GameEvent* SE_DungeonFailed = nullptr;
    GameEvent* SE_DungeonListUpdated = nullptr;
    GameEventOfPartyDungeonInfo* SE_PartyDungeonInfoUpdated = nullptr;
    GameEventOfPartyDungeonInfo* SE_RequestStartDungeon = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;

    engine::Handle<engine::Node> List;
    engine::Handle<engine::Node> LockedNote;
    engine::Handle<engine::Node> FightArea;
    engine::Handle<ui::LocalizedText> FightName;
    engine::Handle<ui::LocalizedText> FightRoom;
    engine::Handle<ui::LocalizedText> FightEnemy;
    engine::Handle<ui::LocalizedText> FightParty;
    // Makes one row for a record under the list.
    std::function<void(engine::Node& list, const std::shared_ptr<PartyDungeonInfo>& record, bool canStart)> MakeRow;
    ModalTemplate<DungeonRewardsModal> RewardsModal;
    ModalTemplate<DungeonFailedModal> FailedModal;
    ModalTemplate<DungeonSettingsModal> SettingsModal;
    std::function<DungeonRunDriver*()> Fight;
    // Builds the fight view at the first fight it shows, so that the page
    // holds none until a run is on.
    std::function<ShowFight(engine::Node& area)> BuildView;
    ShowFight ShowInView;

    void Refresh();
    void OnStartSelected(const std::shared_ptr<PartyDungeonInfo>& record);
    void ShowRewards(const std::shared_ptr<PartyDungeonInfo>& record, bool completed);
    void OnCurrentDungeonUpdated();
    // The party fell in the run that was on.
    void ShowFailed();
    // The run's settings, stacked over the app's modals.
    void OnSettingsButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool RunOn() const;
    void AfterRewards();
    void UpdateFightStatus();

    ListenerTable listeners_;
    engine::Handle<DungeonRewardsModal> shown_;
    engine::Handle<DungeonFailedModal> failed_;
    // The record of the run on; the run is gone by the time its failure is told.
    std::shared_ptr<PartyDungeonInfo> runRecord_;
    DungeonCombatPolicy* shownPolicy_ = nullptr;
};

void AddDungeonScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           DungeonScreenOptions options);

}  // namespace vr
