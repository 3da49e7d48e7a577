#pragma once

#include "combat/screens/GaugeAnimation.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vr::ui {
class Image;
class LocalizedText;
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr {

struct BaseNpcCharacter;
struct InstancedNpcCharacter;

// The current enemy of any combat mode: its name in its quality's colour,
// the quality icon, the hit-point bar and count and its attack and defense
// factors. It follows SO_CurrentEnemy: UpdateVisual when an encounter
// begins, OnPlayerAttackLanded after every change of the enemy's hit
// points; a second hit during an animation restarts it from what is shown.
class EnemyHealthBar : public engine::Component {
public:
    InstancedNPCVariable* SO_CurrentEnemy = nullptr;
    engine::Handle<ui::RectTransform> OpponentHpGaugeHolder;
    engine::Handle<ui::Image> OpponentHpGaugeImage;
    engine::Handle<ui::LocalizedText> EnemyNameLocalize;
    engine::Handle<ui::Text> EnemyNameText;
    engine::Handle<ui::Text> EnemyHPText;
    engine::Handle<ui::Text> EnemyAFText;
    engine::Handle<ui::Text> EnemyDFText;
    engine::Handle<ui::Image> QualityIcon;
    std::string MinionSprite = "Minion Icon";
    std::string EliteSprite = "Elite Icon";
    std::string BossSprite = "Boss Icon";
    std::string OverlordSprite = "Overlord Icon";
    GameEvent* SE_EnemyAttackFactorUpdated = nullptr;
    GameEvent* SE_EnemyDefenseFactorUpdated = nullptr;
    GameEvent* SE_RequestShowEnemyInfo = nullptr;
    GameEvent* SE_RequestResetEnemyInfo = nullptr;
    std::int64_t CurrentHP = 0;
    float damageAnimDuration = 0.5f;
    // The enemy's chosen character (name term), from the catalogue of the mode.
    std::function<const BaseNpcCharacter*(const InstancedNpcCharacter&)> ChosenCharacter;

    void Bind(engine::AssetBinder& binder) override;

    // The enemy's HP stat, or an empty one without an enemy.
    BaseStat hp() const;
    void UpdateVisual();
    void OnRequestResetEnemyInfo();
    void OnPlayerAttackLanded();
    void PrepForDefendAnims(std::int64_t) {}
    float ShownFraction() const;
    bool running() const { return count_.Running(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }
    void Update() override;

private:
    InstancedNpcCharacter* Enemy() const;
    void OnAttackFactorUpdated();
    void OnDefenseFactorUpdated();
    float FullWidth() const;
    float BarWidth() const;
    void SetBarWidth(float width);

    ListenerTable listeners_;
    BarTween bar_;
    CountTween count_;
};

}  // namespace vr
