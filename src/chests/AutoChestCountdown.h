#pragma once

// Runs the party's auto-open time down while the party is actively in
// combat on any board (questing, dungeon, tower, event dungeon) and the game
// is not paused, whichever screen is shown. It lives for the whole game, so
// the time spent is the time the chests opened by themselves. The time falls
// in steps of about one real second (it may end slightly below 0); each step
// is announced on SE_AutoChestTimeUpdated for the views that show it.

#include "framework/GameEvent.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

namespace vr {

class AutoChestCountdown : public engine::Component {
public:
    std::string TypeName() const override { return "AutoChestCountdown"; }
    void Bind(engine::AssetBinder& binder) override;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    BoolVariable* SO_ActivelyInCombat = nullptr;
    GameEvent* SE_AutoChestTimeUpdated = nullptr;

    // One frame: `unscaledDt` real seconds at `timeScale`.
    void Tick(float unscaledDt, float timeScale);

protected:
    void Update() override;

private:
    float t_ = 0.0f;
};

}  // namespace vr
