/*
 * Rechecks the data folder's lock at most once per interval of unscaled time, counting the next
 * one from the current tick, and logs a failure once until a recheck succeeds.
 */
#include "DataFolderGuard.h"

#include "platform/engine/FolderLock.h"
#include "platform/engine/Log.h"

namespace vr {

void DataFolderGuard::Tick(double unscaledTime) {
    if (unscaledTime < nextCheck_) {
        return;
    }
    nextCheck_ = unscaledTime + kIntervalSeconds;
    Check();
}

void DataFolderGuard::Check() {
    if (lock_.Recheck()) {
        failureLogged_ = false;
        return;
    }
    if (!failureLogged_) {
        engine::Log::Error("The data folder's lock file cannot be made again; only the folder's lock keeps "
                           "another instance out");
        failureLogged_ = true;
    }
}

}  // namespace vr
