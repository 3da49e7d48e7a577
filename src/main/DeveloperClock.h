#pragma once

// The developer panel's "past the daily reset" and "past the event's end":
// moves the local back end's server clock on to just after the next 02:00
// UTC, or past the current event's end and its hour of grace (when its
// results are final), and asks the game for the server time again, as time
// passing would. The back end holds the one offset of its clock; every move
// (these and "+1 hour") adds to it, so none undoes another.

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"

#include <chrono>
#include <functional>

namespace vr {

class DungeonEventListVariable;
class FirebasePlayerDataVariable;

class DeveloperClock : public engine::Component {
public:
    DeveloperClock();
    std::string TypeName() const override { return "DeveloperClock"; }
    void Bind(engine::AssetBinder& binder) override;

    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    GameEvent* SE_RequestSkipToNextDailyReset = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    GameEvent* SE_RequestSkipPastEventEnd = nullptr;
    // Moves the back end's clock on; asks for the server time again.
    std::function<void(std::chrono::milliseconds)> AdvanceServerClock;
    std::function<void()> RequestServerTime;

    void SkipToNextDailyReset();
    void SkipPastEventEnd();

protected:
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    void MoveOn(std::int64_t seconds);

    ListenerTable listeners_;
};

}  // namespace vr
