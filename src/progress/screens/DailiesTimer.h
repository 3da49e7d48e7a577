#pragma once

// The dailies' countdown to the next 02:00 on the server-corrected clock, at
// the head of the dailies section. Once the shown dailies' day is over it
// says "Resetting" and asks for the goals to be read again.

#include "framework/GameEvent.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/ui/LocalizedText.h"

#include <cstdint>
#include <string>

namespace vr {

class FirebasePlayerDataVariable;

class DailiesTimer : public engine::Component {
public:
    std::string TypeName() const override { return "DailiesTimer"; }
    void Bind(engine::AssetBinder& b) override;

    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlayerDailiesVariable* SO_PlayerDailies = nullptr;
    GameEvent* SE_RequestReloadAchievements = nullptr;
    engine::Handle<ui::LocalizedText> TimerParams;

    void Refresh();

protected:
    void Update() override;

private:
    double timer_ = 0.0;
    double interval_ = 0.0;
    std::int64_t remaining_ = 0;
};

// A timer row in `vert`, bound, its text blank until the server time is known.
DailiesTimer& BuildDailiesTimer(engine::Node& vert, const engine::AssetBinder& binder);

}  // namespace vr
