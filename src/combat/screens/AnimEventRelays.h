#pragma once

// Relays that turn moments inside a battle animation (a blow landing, the
// end of a death) into the plain events the combat loops listen to. An
// animation reaches them either by calling their operations or through the
// animator on the same node, whose clip events "OnAttackLanded" and
// "OnDeathAnimComplete" are forwarded once the relay has started.

#include "framework/GameEvent.h"
#include "platform/engine/Component.h"

#include <string>

namespace vr {

// On an enemy: its attack's hit and the end of its death.
class AnimEventEnemyAttackLanded : public engine::Component {
public:
    GameEvent* SE_DungeonEnemyAttackLanded = nullptr;
    GameEvent* SE_DungeonEnemyDeathAnimComplete = nullptr;

    void Bind(engine::AssetBinder& b) override;
    std::string TypeName() const override { return "AnimEventEnemyAttackLanded"; }

    void OnAttackLanded();
    void OnDeathAnimComplete();

protected:
    void Start() override;
};

// On a party sprite: the party's attack's hit.
class AnimEventPlayerAttackLanded : public engine::Component {
public:
    GameEvent* SE_DungeonPlayerAttackLanded = nullptr;

    void Bind(engine::AssetBinder& b) override;
    std::string TypeName() const override { return "AnimEventPlayerAttackLanded"; }

    void OnAttackLanded();

protected:
    void Start() override;
};

}  // namespace vr
