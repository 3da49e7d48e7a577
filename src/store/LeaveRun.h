#pragma once

#include "framework/CombatModeVariable.h"

#include <functional>

namespace vr {

// How each kind of party run is left (fled and counted by its own manager).
// Every member is required: a run without a way out would keep fighting.
struct RunLeavers {
    std::function<void()> Dungeon;
    std::function<void()> Tower;
    std::function<void()> EventDungeon;
};

// Leaves the run of that combat mode through its manager; true when there
// was a run to leave (questing and no combat have none).
bool LeaveCurrentRun(CombatMode mode, const RunLeavers& leavers);

}  // namespace vr
