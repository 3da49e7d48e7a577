#pragma once

// The Tower page: before the tower opens, a gauge of renown and finished
// hunts against the tower's requirements with its counter (filling over 1 s
// of game time); once open, the buttons that start a climb from the bottom or
// at a landing chosen in the landing chooser, pay tribute and show the
// tower's statistics; during a climb, the climb's fight view in place of the
// tower picture. A start zooms into the tower picture (1.4 s to ×8), raises
// SE_BeginTowerCombat (the manager decides), fades the picture out (0.5 s) and
// begins the fight; a climb counts as a run only when the manager started it.
// During a dungeon or event-dungeon run a start is refused with an alert.
// Refreshed by the renown, hunt, landing and combat-mode events. Its modals go
// on its own stack.

#include "app/navigation/SubMatrixScreen.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include "loot/screens/RewardHistoryItemWidget.h"
#include "tower/screens/TowerModals.h"

namespace vr::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr {

struct NavigationBuildOptions;
class AlertModalView;

class TowerFightView;
class TowerRunDriver;
struct InstancedPotion;
struct PlayerCharacter;

class TowerScreenScript : public SubMatrixScreen {
public:
    std::string TypeName() const override { return "TowerScreenScript"; }
    void Bind(engine::AssetBinder& binder) override;

    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEvent* SE_RenownUpdated = nullptr;
    GameEvent* SE_CurrentHuntUpdated = nullptr;
    GameEvent* SE_HighestLandingUpdated = nullptr;
    GameEvent* SE_CombatModeUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventInt* SE_BeginTowerCombat = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventInt* SE_RequestStartTowerLanding = nullptr;
    GameEvent* SE_InitialTutorialComplete = nullptr;
    GameEventIModalView* SE_AddModalView = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewSubScreen = nullptr;
    GameEventOfIModalViewBool* SE_AddModalViewStack = nullptr;
    TowerModalTemplates Modals;
    // The purchase of a combat potion none of which is left.
    std::function<IModalView*(const std::shared_ptr<InstancedPotion>&)> BuyPotionModal;
    // The app's one-button alert, shown at the top of the tower.
    std::function<AlertModalView*()> AlertModal;
    engine::Handle<TowerFightView> TowerCombat;

    engine::Handle<engine::Node> GaugeBackground;
    engine::Handle<ui::RectTransform> Gauge;
    engine::Handle<ui::Text> TowerText;
    engine::Handle<engine::Node> TowerButtons;
    engine::Handle<engine::Node> EnterTowerButton;
    engine::Handle<engine::Node> EnterLanding1Button;
    engine::Handle<engine::Node> EnterLatestButton;
    engine::Handle<engine::Node> TowerCombatRect;
    engine::Handle<engine::Node> TowerGraphicRect;
    engine::Handle<ui::Image> TowerGraphic;
    engine::Handle<ui::Button> TributeButton;
    float GaugeWidth = 0.0f;

    static constexpr float kStartSeconds = 1.4f;
    static constexpr float kStartScale = 8.0f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kGaugeSeconds = 1.0f;

    void OnUpdateTowerUnlock();
    void OnCombatModeUpdated();
    // From the bottom (and landing 1: the climb that begins below it).
    void OnRestartButtonSelected();
    // Opens the landing chooser.
    void OnStartHighestLandingButtonSelected();
    // A row of the chooser: at most the latest landing reached.
    void OnStartLandingRequested(int landing);
    void PayTributeButtonSelected();
    void OnTowerStatsButtonSelected();
    void OnSettingsButtonSelected();
    // Two seconds after the party fell: the notice of the lost climb.
    void ShowFailedModal();
    // The top of the tower: the chamber opens to a party holding every treasure, else it stays sealed.
    void ShowChamberAlert(bool enterChamber);
    // Shows a reached landing's rewards on the page's stack; false while the page is not on screen.
    bool ShowLandingRewards(const std::vector<std::shared_ptr<TowerDropReward>>& rewards);
    // Plays the start (zoom, begin, fade) towards a climb from `landing`; refused during a dungeon run.
    void StartTower(int landing);
    bool Starting() const { return starting_.IsRunning(); }
    // Whether the tribute button may be pressed: a mode other than NonCombat and an active
    // character, whose first tutorial is done while questing.
    bool TributeAllowed() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Refused();
    void ConnectRun();
    void AddModal(IModalView* modal, bool stack);
    void UpdateTributeButton();
    engine::Routine AnimateStartTower(float duration, float scale, int landing);
    engine::Routine AnimateGauge(float toWidth, float seconds);

    ListenerTable listeners_;
    ListenerTable tutorialListener_;
    engine::Handle<TowerRunDriver> connected_;
    engine::RoutineHandle starting_;
    engine::RoutineHandle gauge_;
};

// The Tower page of the navigation.
void AddTowerScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                         std::function<IModalView*(const std::shared_ptr<InstancedPotion>&)> buyPotion = {},
                         std::function<AlertModalView*()> alert = {},
                         std::shared_ptr<const RewardDetailModals> detailModals = {});

}  // namespace vr
