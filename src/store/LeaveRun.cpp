/*
 * Picks the leaver for the combat mode by pointer and calls it after the switch, so the run kinds
 * share one check.
 */
#include "store/LeaveRun.h"

#include "platform/engine/Log.h"

namespace vr {

bool LeaveCurrentRun(CombatMode mode, const RunLeavers& leavers) {
    const std::function<void()>* leave = nullptr;
    switch (mode) {
        case CombatMode::NonCombat:
        case CombatMode::Questing: return false;
        case CombatMode::Vaultreach: leave = &leavers.Dungeon; break;
        case CombatMode::Tower: leave = &leavers.Tower; break;
        case CombatMode::EventVaultreach: leave = &leavers.EventDungeon; break;
    }
    // Null for a mode outside the cases; an empty std::function would throw when called.
    if (!leave || !*leave) {
        engine::Log::Error("No way to leave the run of combat mode " + std::to_string(static_cast<int>(mode)));
        return false;
    }
    (*leave)();
    return true;
}

}  // namespace vr
