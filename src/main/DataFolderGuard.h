#pragma once

namespace vr::engine {
class FolderLock;
}  // namespace vr::engine

namespace vr {

// Keeps the data folder's lock file in place while the game runs: the lock
// is rechecked every few seconds of unscaled time, so a ".lock" deleted or
// replaced under the running game (a cleaner, a copied-in backup) is made
// and locked again and a second instance that looks for it is kept out. A
// recheck that fails is logged once; the folder's own lock still holds.
class DataFolderGuard {
public:
    static constexpr double kIntervalSeconds = 5.0;

    explicit DataFolderGuard(engine::FolderLock& lock) : lock_(lock) {}

    // Rechecks once the interval has passed since the last check.
    void Tick(double unscaledTime);
    // Rechecks now (before the last save of a session).
    void Check();

private:
    engine::FolderLock& lock_;
    double nextCheck_ = kIntervalSeconds;
    bool failureLogged_ = false;
};

}  // namespace vr
