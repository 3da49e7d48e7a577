#pragma once

#include <filesystem>

namespace vr::engine {

// Keeps a folder to one running process: an exclusive lock on the folder
// itself and on the file ".lock" in it, held until the object is destroyed or
// the process ends (the system drops the locks of a killed process). Two
// instances of the game on one data folder would overwrite each other's
// files. The folder's own lock stays whatever happens to ".lock", so deleting
// that file while the game runs does not let a second instance in.
class FolderLock {
public:
    // Makes the folder when missing. Throws AppSetupError when another
    // process holds it or the lock file cannot be made.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Whether ".lock" is still the file this lock holds; when it was deleted
    // or replaced, a new one is made and locked (the folder's lock never went).
    bool Recheck();

private:
    std::filesystem::path folder_;
    int folderFd_ = -1;
    int fd_ = -1;
};

}  // namespace vr::engine
