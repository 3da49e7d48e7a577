#pragma once

// The Dungeons page: the party's unlocked dungeons under one of three
// filters (General: the party's normal dungeons in the party's order;
// Chain and Special: the catalogue's chains and sets holding a party
// dungeon, each under its header, rows in the group's own order), one row
// each with its name, tier and rooms, its state (rewards waiting,
// completions); a tap on a row selects its dungeon (or shows its waiting
// rewards) and the start button under the list starts the selected one; a
// note in place of the list while no dungeon is unlocked. The first visit with a
// dungeon unlocked explains the page once. While a run is on, the fight area takes the
// list's place: the fight view that the screen options give, or a status of
// the room, the enemy's and the party's hit points. A completion that left
// rewards opens the rewards modal on this page; once it closes, the game
// goes back to questing. A failure opens the failed modal, which a new run
// closes.

#include "app/navigation/ScriptedScroller.h"
#include "app/modals/ModalTemplate.h"
#include "dungeons/screens/DungeonSectionWidget.h"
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
#include <vector>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
class Text;
class ScrollRect;
}  // namespace ui

class CombatEngine;
class CombatModeVariable;
class ScreenLockScript;
class CountdownTimer;
class IModalView;
class DungeonCombatPolicy;
class DungeonFailedModal;
class FirstVisitModal;
class SubMatrixScreen;
struct DungeonChain;
struct DungeonSet;
class DungeonSettingsModal;
class DungeonRewardsModal;
class DungeonRunDriver;
struct InstancedDungeon;
struct InstancedPotion;
struct NavigationBuildOptions;
struct PartyDungeonInfo;
enum class PotionTypes : int;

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
    // The purchase of a potion, opened by a fight's empty potion button.
    std::function<IModalView*(const std::shared_ptr<InstancedPotion>&)> BuyPotionModal;
    // Adds other features' parts to the fight's area (placed in its top left column).
    std::function<void(engine::Node& fight)> AddToFight;
};

class DungeonListScreen : public engine::Component {
public:
    enum class OverlayScreens : int { LockScreen = 0, DungeonList = 1, CurrentDungeon = 2 };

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
    GameEventOfPartyDungeonInfo* SE_SelectDungeon = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    DungeonSimpleInfoListVariable* SO_DungeonSimpleInfo = nullptr;
    DungeonChainListVariable* SO_DungeonChains = nullptr;
    DungeonSetListVariable* SO_DungeonSets = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;
    GameEventOfT<std::string>* SE_RequestNavToItemInList = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    // The list overlay: filters, the scrolled rows and the empty note.
    engine::Handle<engine::Node> List;
    engine::Handle<engine::Node> FilteredDungeonVert;
    engine::Handle<engine::Node> EmptyListOverlay;
    engine::Handle<ui::ScrollRect> DungeonListScroller;
    // The arrows beside the list, moving it four dungeons a press.
    engine::Handle<ScriptedScroller> Arrows;
    std::vector<engine::Handle<FilterDungeonListButton>> FilterDungeonListButtons;
    engine::Handle<ui::Button> StartDungeonButton;
    // The row last tapped; kept across rebuilds of the list.
    std::shared_ptr<PartyDungeonInfo> SelectedDungeon;
    // Makes one header under the list.
    std::function<DungeonSectionWidget*(engine::Node& list)> MakeSection;
    std::function<FirstVisitModal*()> DungeonTutorialModal;
    // Shown over the page while the list cannot be used; its text and its GO
    // button's destination follow the combat mode.
    engine::Handle<engine::Node> LockedNote;
    engine::Handle<ScreenLockScript> ScreenLockedOverlay;
    engine::Handle<engine::Node> FightArea;
    engine::Handle<ui::LocalizedText> FightName;
    engine::Handle<ui::LocalizedText> FightRoom;
    engine::Handle<ui::LocalizedText> FightEnemy;
    engine::Handle<ui::LocalizedText> FightParty;
    // Makes one row for a record under the list.
    std::function<void(engine::Node& list, const std::shared_ptr<PartyDungeonInfo>& record)> MakeRow;
    ModalTemplate<DungeonRewardsModal> RewardsModal;
    ModalTemplate<DungeonFailedModal> FailedModal;
    ModalTemplate<DungeonSettingsModal> SettingsModal;
    std::function<DungeonRunDriver*()> Fight;
    // The fight's countdown and its heal and rage buttons with their stocks.
    engine::Handle<vr::CountdownTimer> CombatCountdownTimer;
    engine::Handle<ui::Text> HealQuantityText;
    engine::Handle<ui::Text> RageQuantityText;
    std::function<IModalView*(const std::shared_ptr<InstancedPotion>&)> BuyPotionModal;
    // Builds the fight view at the first fight it shows, so that the page
    // holds none until a run is on.
    std::function<ShowFight(engine::Node& area)> BuildView;
    ShowFight ShowInView;

    void Refresh();
    // Which overlay the combat mode, the records and the saved run call for.
    OverlayScreens ActiveScreen() const;
    DungeonListFilter CurrentFilter() const { return currentFilter_; }
    const std::vector<std::shared_ptr<PartyDungeonInfo>>& FilteredDungeons() const { return filteredDungeons_; }
    const std::vector<std::shared_ptr<DungeonChain>>& FilteredChains() const { return filteredChains_; }
    const std::vector<std::shared_ptr<DungeonSet>>& FilteredSets() const { return filteredSets_; }
    void OnGeneralButtonSelected();
    void OnChainsButtonSelected();
    void OnSpecialButtonSelected();
    void OnFilterButtonSelected(DungeonListFilter filter);
    // Rebuilds the rows of the current filter; a party without dungeons keeps what is shown.
    void FilterDungeons(bool log);
    void DisplayGeneral();
    void DisplayChains();
    void DisplaySets();
    // A message's link to one of the party's dungeons: the filter of its category.
    void OnRequestNavToItemInList(const std::string& itemId);
    void OnCurrentScreenUpdated(SubMatrixScreen* screen);
    void OnDungeonSelected(const std::shared_ptr<PartyDungeonInfo>& dungeon);
    void OnStartDungeonSelected();
    void ShowRewards(const std::shared_ptr<PartyDungeonInfo>& record, bool completed);
    void OnCurrentDungeonUpdated();
    // The party fell in the run that was on.
    void ShowFailed();
    // The run's settings, stacked over the app's modals.
    void OnSettingsButtonSelected();
    void OnHealButtonSelected();
    void OnRageButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    bool RunOn() const;
    bool AnyDungeon() const;
    void ApplyOverlays();
    void SetupLockOverlay();
    // The fight shows this page's countdown and opens its potion purchases,
    // from before its first room starts.
    void WireDriver();
    // Rows of a grouping in its own id order, after the header.
    template <class G>
    void DisplayGroupings(const std::vector<std::shared_ptr<G>>& groupings);
    void ClearRows();
    void ForceScrollDown();
    // Gives the arrows the shown dungeons, the list standing at its end or its start.
    void ShowListInArrows(bool atEnd);
    void AfterRewards();
    void UpdateFightStatus();
    void OnPotionButtonSelected(PotionTypes kind);
    void UpdatePotionStocks(DungeonRunDriver& driver);
    DungeonRunDriver* wiredDriver_ = nullptr;

    ListenerTable listeners_;
    // Heard only while the list overlay shows.
    ListenerTable listListeners_;
    bool listListening_ = false;
    DungeonListFilter currentFilter_ = DungeonListFilter::General;
    std::vector<std::shared_ptr<PartyDungeonInfo>> filteredDungeons_;
    std::vector<std::shared_ptr<DungeonChain>> filteredChains_;
    std::vector<std::shared_ptr<DungeonSet>> filteredSets_;
    engine::RoutineHandle scrollRoutine_;
    engine::Handle<DungeonRewardsModal> shown_;
    engine::Handle<DungeonFailedModal> failed_;
    // The record of the run on; the run is gone by the time its failure is told.
    std::shared_ptr<PartyDungeonInfo> runRecord_;
    DungeonCombatPolicy* shownPolicy_ = nullptr;
};

void AddDungeonScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           DungeonScreenOptions options);

}  // namespace vr
