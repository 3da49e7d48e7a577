#pragma once

// The developer panel's commands that reach the local back end's test hooks:
// the server clock moved on by an hour, and the next roll slot made usable.
// The panel raises the events; the composition root gives the actions.

#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"

#include <functional>
#include <string>

namespace vr {

class DebugCloudHooks : public engine::Component {
public:
    std::string TypeName() const override { return "DebugCloudHooks"; }
    void Bind(engine::AssetBinder& binder) override;

    GameEvent* SE_DebugAdvanceServerClock = nullptr;
    GameEvent* SE_DebugMakeNextRollUsable = nullptr;
    std::function<void()> AdvanceServerClock;
    std::function<void()> MakeNextRollUsable;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

}  // namespace vr
