#pragma once

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace vr::ui {
class Animator;
}

namespace vr {

struct BaseNpcCharacter;
struct InstancedNpcCharacter;

using GameEventInstancedNPCCharacter = EventOf<CueEventOfInstancedNPCCharacter>;

// The animated enemy standing on the board: it plays its enemy's attack,
// defend and death, reports from its animation when the blow lands and when
// the death ends, and removes itself after death, at the latest 1 s of game
// time after the death began, so a death animation that never reports
// still clears the enemy bar.
class EnemyWidget : public engine::Component {
public:
    // The animator's event names that call OnAttackLanded and OnDeathAnimComplete.
    static constexpr const char* kAttackLandedEvent = "AttackLanded";
    static constexpr const char* kDeathCompleteEvent = "DeathAnimComplete";

    std::shared_ptr<InstancedNpcCharacter> enemy;
    engine::Handle<ui::Animator> ActiveEnemyAnimator;
    std::string enemyOverrideController;
    GameEvent* SE_EnemyAttackLanded = nullptr;
    GameEvent* SE_EnemyDeathAnimComplete = nullptr;
    GameEvent* SE_RequestResetEnemyInfo = nullptr;
    GameEventInstancedNPCCharacter* SE_RequestEnemyAttack = nullptr;
    GameEventInstancedNPCCharacter* SE_OnPlayerAttackLanded = nullptr;
    // The enemy's chosen character (its animation set), from the mode's catalogue.
    std::function<const BaseNpcCharacter*(const InstancedNpcCharacter&)> ChosenCharacter;

    const std::shared_ptr<InstancedNpcCharacter>& Enemy() const { return enemy; }
    void Bind(engine::AssetBinder& binder) override;

    void UpdateVisual();
    void OnRequestEnemyAttack(const std::shared_ptr<InstancedNpcCharacter>& attacker);
    void OnPlayerAttackLanded(const std::shared_ptr<InstancedNpcCharacter>& target);
    void OnAttackLanded();
    void OnDeathAnimComplete();

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    engine::Routine DeathFallback();
    engine::Routine DelayDestroy();
    void RestartDelayDestroy();

    ListenerTable listeners_;
    engine::RoutineHandle deathFallback_;
    engine::RoutineHandle delayDestroy_;
    bool animatorEventsAdded_ = false;
};

}  // namespace vr

namespace vr {

namespace engine {
class AssetBinder;
class Node;
}  // namespace engine

// The enemy widget's code template: the enemy's picture (its icon address)
// with its animator, 200 × 200, on the board's enemy place.
EnemyWidget& BuildEnemyWidget(engine::Node& enemyLocation, engine::AssetBinder& binder,
                              std::shared_ptr<InstancedNpcCharacter> enemy, const std::string& iconAddress);

}  // namespace vr
