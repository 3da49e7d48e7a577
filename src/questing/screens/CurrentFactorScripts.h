#pragma once

// Texts that keep the active character's attack factor or defense factor up
// to date: each fills its text, in the short number form of at most five
// characters, when the stats part announces that factor recomputed. The
// game's screens come up after the load has announced the factors, so each
// also fills its text when it is enabled until it has once shown a factor;
// after that, enablings wait for the next announcement.

#include "common/NumberJson.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>
#include <string>

namespace vr::ui {
class Text;
}

namespace vr {

struct PlayerCharacter;

class FactorTextScript : public engine::Component {
public:
    static constexpr int kMaxCharacters = 5;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;

protected:
    // False, showing nothing, without an active character or a text.
    bool ShowFactor(ui::Text* text, StoredBigDecimal PlayerCharacter::*factor) const;

    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }
    // Shows the factor; false when there was nothing to show.
    virtual bool Fill() = 0;

    ListenerTable listeners_;

private:
    bool filled_ = false;
};

class CurrentAttackFactorScript : public FactorTextScript {
public:
    std::string TypeName() const override { return "CurrentAttackFactorScript"; }

    engine::Handle<ui::Text> AttackFactorText;
    GameEvent* AttackFactorUpdatedGameEvent = nullptr;

    void Bind(engine::AssetBinder& b) override;
    void OnAttackFactorUpdated();

protected:
    void Awake() override;
    bool Fill() override;
};

class CurrentDefenseFactorScript : public FactorTextScript {
public:
    std::string TypeName() const override { return "CurrentDefenseFactorScript"; }

    engine::Handle<ui::Text> DefenseFactorText;
    GameEvent* DefenseFactorUpdatedGameEvent = nullptr;

    void Bind(engine::AssetBinder& b) override;
    void OnDefenseFactorUpdated();

protected:
    void Awake() override;
    bool Fill() override;
};

}  // namespace vr
