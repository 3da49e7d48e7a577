#pragma once

// The developer panel's "past the daily reset": moves the local back end's
// server clock to just after the next 02:00 UTC and asks the game for the
// server time again, as a day passing would.

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"

#include <chrono>
#include <functional>

namespace vr {

class FirebasePlayerDataVariable;

class DeveloperClock : public engine::Component {
public:
    DeveloperClock();
    std::string TypeName() const override { return "DeveloperClock"; }
    void Bind(engine::AssetBinder& binder) override;

    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    GameEvent* SE_RequestSkipToNextDailyReset = nullptr;
    // Sets the back end's skew; asks for the server time again.
    std::function<void(std::chrono::milliseconds)> SetServerClockSkew;
    std::function<void()> RequestServerTime;

    void SkipToNextDailyReset();

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    ListenerTable listeners_;
    std::chrono::milliseconds skew_{0};
};

}  // namespace vr
