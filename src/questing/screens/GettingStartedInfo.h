#pragma once

// The getting-started panel of the combat footer: the new character's three
// first steps (learn a move, equip gear, enchant gear) as buttons that show
// whether the step is done and lead to the screen where it is done, with the
// first open step's border pulsing. Above level 1 the equip and enchant
// steps count as done and only a wide learn-move button remains. The footer
// switcher shows, hides and refreshes it; it refreshes itself when enabled
// and whenever the tutorial changes.

#include "app/navigation/SubscreenName.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr::ui {
class Image;
class RectTransform;
}  // namespace vr::ui

namespace vr::engine {
class Node;
}

namespace vr {

struct PlayerCharacter;

class GettingStartedInfo : public engine::Component {
public:
    std::string TypeName() const override { return "GettingStartedInfo"; }

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEvent* SE_TutorialUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;

    engine::Handle<ui::Image> LearnMoveButtonImage;
    engine::Handle<ui::Image> EquipGearButtonImage;
    engine::Handle<ui::Image> EnchantGearButtonImage;
    engine::Handle<ui::Image> LearnMoveBorder;
    engine::Handle<ui::Image> EquipGearBorder;
    engine::Handle<ui::Image> EnchantGearBorder;
    engine::Handle<engine::Node> Step1ToStep2Arrow;
    engine::Handle<engine::Node> Step2ToStep3Arrow;
    std::string ActiveButtonSprite = "Blue Button 9 Patch 17x17";
    std::string CompletedButtonSprite = "Green Button 9 Patch 17x17";

    void Bind(engine::AssetBinder& b) override;

    void UpdateVisual();
    void OnTutorialUpdated() { UpdateVisual(); }
    // For a listener bound with the scene.
    void OnMoveLearned();
    void OnMovesButtonSelected();
    void OnGearButtonSelected();
    void OnEnchantButtonSelected();

    // The border that pulses now; none when every step is done.
    engine::Handle<ui::Image> PulsingBorder() const { return pulsing_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStepButton(const char* itemId, SubscreenName screen);

    ListenerTable listeners_;
    engine::Handle<ui::Image> pulsing_;
};

}  // namespace vr
