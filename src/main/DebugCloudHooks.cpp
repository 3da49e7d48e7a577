/*
 * Joins two developer events to actions its owner supplies; each action is looked up when its
 * event is raised, so one left unset is skipped.
 */
#include "main/DebugCloudHooks.h"

#include "platform/engine/Asset.h"

namespace vr {

void DebugCloudHooks::Bind(engine::AssetBinder& b) {
    b.Field("SE_DebugAdvanceServerClock", SE_DebugAdvanceServerClock);
    b.Field("SE_DebugMakeNextRollUsable", SE_DebugMakeNextRollUsable);
}

void DebugCloudHooks::OnEnable() {
    // Filled only while empty, so a later enable does not add the same handlers twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_DebugAdvanceServerClock, [this] {
            if (AdvanceServerClock) {
                AdvanceServerClock();
            }
        });
        listeners_.Add(&SE_DebugMakeNextRollUsable, [this] {
            if (MakeNextRollUsable) {
                MakeNextRollUsable();
            }
        });
    }
    listeners_.Enable();
}

void DebugCloudHooks::OnDisable() {
    listeners_.Disable();
}

}  // namespace vr
