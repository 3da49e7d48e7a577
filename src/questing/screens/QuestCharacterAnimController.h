#pragma once

// The questing character's sprite: the active character drawn by race,
// class and gender, whose animator plays its battle animations: the strike
// (whose hit raises SE_PlayerAttackLanded), the flinch when the enemy's blow
// lands and the death. It never moves between places.

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr::ui {
class Animator;
class Image;
}  // namespace vr::ui

namespace vr {

struct BaseStat;
struct PlayerCharacter;

class QuestCharacterAnimController : public engine::Component {
public:
    // The animator's event at the strike's hit.
    static constexpr const char* kAttackLandedEvent = "OnAttackLanded";

    std::string TypeName() const override { return "QuestCharacterAnimController"; }

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEvent* SE_ActiveCharacterGenderUpdated = nullptr;
    GameEvent* SE_PlayerAttackLanded = nullptr;
    engine::Handle<ui::Image> CharaImage;
    engine::Handle<ui::Animator> CharaAnimator;

    void Bind(engine::AssetBinder& b) override;

    BaseStat* CurrentPlayerHP() const;
    // "{race} {class} {Female|Male}AnimController"; empty without a character.
    std::string BattleAnimControllerName() const;
    // The sprite of the character's look, by the same three names.
    std::string BattleSpriteName() const;

    void UpdateBattleSprite();
    void UpdateVisual();
    void OnEnemyAttackLanded();
    void Reset();
    void Trigger(const std::string& trigger);
    void SetDead(bool dead);

    const std::string& LastTrigger() const { return lastTrigger_; }
    bool IsDead() const { return isDead_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }

private:
    bool Alive() const;
    void Pose();

    ListenerTable listeners_;
    std::string lastTrigger_;
    std::string shownSprite_;
    bool isDead_ = false;
    bool animatorEventsAdded_ = false;
};

}  // namespace vr
