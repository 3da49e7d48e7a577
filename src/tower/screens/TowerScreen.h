#pragma once

// The Tower page: before the tower opens, a gauge of renown and finished
// hunts against the tower's requirements with its counter; once open, the
// buttons that start a climb from the bottom, at landing 1 or at the latest
// landing reached; during a climb, the climbing notice in place of the
// tower picture. The page only raises SE_BeginTowerCombat; the manager
// decides. Refreshed by the renown, hunt, landing and combat-mode events.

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

namespace vr::ui {
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr {

struct NavigationBuildOptions;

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

    engine::Handle<engine::Node> GaugeBackground;
    engine::Handle<ui::RectTransform> Gauge;
    engine::Handle<ui::Text> TowerText;
    engine::Handle<engine::Node> TowerButtons;
    engine::Handle<engine::Node> EnterTowerButton;
    engine::Handle<engine::Node> EnterLanding1Button;
    engine::Handle<engine::Node> EnterLatestButton;
    engine::Handle<engine::Node> TowerCombatRect;
    engine::Handle<engine::Node> TowerGraphicRect;
    float GaugeWidth = 0.0f;

    void OnUpdateTowerUnlock();
    void OnCombatModeUpdated();
    // From the bottom (and landing 1: the climb that begins below it).
    void OnRestartButtonSelected();
    // At the latest landing the party may start from.
    void OnStartHighestLandingButtonSelected();
    void StartTower(int landing);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// The Tower page of the navigation.
void AddTowerScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);

}  // namespace vr
