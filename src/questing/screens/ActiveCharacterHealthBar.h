#pragma once

// The questing character's health beside its sprite: a bar whose width
// follows the health left, a counting hit-point text and the attack,
// defence and damage texts. It has no listeners: the quest screen calls it
// at fixed points of the fight. Health is the HP stat's combat value; full
// health is its computed value. At most one bar slide and one count run at
// a time; a new start replaces the running one from what is shown.

#include "combat/screens/GaugeAnimation.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <memory>

namespace vr::ui {
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr {

class QuestCharacterAnimController;
struct PlayerCharacter;

class ActiveCharacterHealthBar : public engine::Component {
public:
    std::string TypeName() const override { return "ActiveCharacterHealthBar"; }

    engine::Handle<QuestCharacterAnimController> CharacterAnimator;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    FloatVariable* SO_ActiveCharacterRegenFactor = nullptr;
    engine::Handle<ui::RectTransform> HPGaugeHolder;
    engine::Handle<ui::RectTransform> HPGaugeImage;
    engine::Handle<ui::Text> HPText;
    engine::Handle<ui::Text> AFText;
    engine::Handle<ui::Text> DFText;
    engine::Handle<ui::Text> DPTText;

    std::int64_t CurrentHP = 0;
    float damageAnimDuration = 0.5f;

    void Bind(engine::AssetBinder& b) override;

    BaseStat* CurrentPlayerHP() const;
    BaseStat* CurrentPlayerDAM() const;
    BaseStat* CurrentPlayerREG() const;
    float maxHpGaugeWidth() const;

    void Reset();
    void UpdateVisual();
    void RegenToFull(int seconds);
    void OnEnemyAttackLanded();
    // Shows the health after a regeneration step the fight applied.
    void ShowRegen();
    void UpdateHPText();

    bool IsDead() const { return isDead_; }
    float ShownWidth() const;

protected:
    void Update() override;

private:
    BaseStat* StatOf(Stat kind) const;
    float Fraction() const;
    void SetDead(bool dead);
    void AnimateGauge(float toWidth, float seconds);
    void Count(std::int64_t from, std::int64_t to, float seconds);

    BarTween gauge_;
    CountTween count_;
    bool isDead_ = false;
};

}  // namespace vr
