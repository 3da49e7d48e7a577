#pragma once

#include <filesystem>

namespace vr::engine {

// Keeps a folder to one running process: an exclusive lock on the file
// ".lock" in it, held until the object is destroyed or the process ends (the
// system drops the lock of a killed process). Two instances of the game on
// one data folder would overwrite each other's files.
class FolderLock {
public:
    // Makes the folder when missing. Throws AppSetupError when another
    // process holds it or the lock file cannot be made.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace vr::engine
