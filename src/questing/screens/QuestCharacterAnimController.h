#pragma once

// The questing character's sprite: the active character drawn by race,
// class and gender, which lunges on its strike, flinches when the enemy's
// blow lands and lies down while dead. It never moves between places.

#include "framework/GameEvent.h"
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

namespace vr {

struct BaseStat;
struct PlayerCharacter;

class QuestCharacterAnimController : public engine::Component {
public:
    std::string TypeName() const override { return "QuestCharacterAnimController"; }

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEvent* SE_ActiveCharacterGenderUpdated = nullptr;
    engine::Handle<ui::Image> CharaImage;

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
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }
    void Update() override;

private:
    bool Alive() const;
    void Pose();

    ListenerTable listeners_;
    std::string lastTrigger_;
    std::string shownSprite_;
    bool isDead_ = false;
    float moveLeft_ = 0.0f;
    float moveSign_ = 0.0f;
};

}  // namespace vr
