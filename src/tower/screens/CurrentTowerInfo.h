#pragma once

// The footer panel of a tower climb: the landing and the floor within it,
// the number of active potion stacks, and a tap that goes to the Tower page.
// It draws the climb each time it is shown (the footer shows it in the tower
// combat mode) and follows the potions while shown; outside the tower mode,
// or without a climb, it keeps what it showed. It never changes the climb.

#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <string>

namespace vr {

namespace ui {
class LocalizedText;
class RectTransform;
class Text;
}  // namespace ui

class CurrentTowerInfo : public engine::Component {
public:
    std::string TypeName() const override { return "CurrentTowerInfo"; }
    void Bind(engine::AssetBinder& binder) override;

    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    InstancedPotionListVariable* SO_ActivePotions = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    engine::Handle<ui::LocalizedText> LandingNumParams;
    engine::Handle<ui::RectTransform> LandingTitleRect;
    engine::Handle<ui::Text> LandingTitleText;
    static constexpr float kTitleMaxWidth = 160.0f;
    engine::Handle<ui::LocalizedText> FloorNumParams;
    engine::Handle<ui::Text> ActivePotionsText;
    GameEvent* SE_InstancedPotionListUpdated = nullptr;
    GameEventInstancedPotion* SE_InstancedPotionUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;

    void OnCombatModeUpdated();
    void OnInstancedPotionsUpdated();
    void OnTowerButtonSelected();
    std::int64_t Stacks() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// The panel filling `parent`, bound with it; the returned node carries the component.
engine::Node& BuildCurrentTowerInfo(engine::Node& parent, const engine::AssetBinder& binder);

}  // namespace vr
