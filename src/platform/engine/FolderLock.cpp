#include "platform/engine/FolderLock.h"

#include "platform/engine/App.h"
#include "platform/engine/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vr::engine {

namespace {

[[noreturn]] void Refuse(const std::filesystem::path& folder, int error) {
    if (error == EWOULDBLOCK) {
        throw AppSetupError("The data folder \"" + folder.string() +
                            "\" is in use by another running instance of the game");
    }
    throw AppSetupError("The data folder \"" + folder.string() + "\" cannot be locked: " + std::strerror(error));
}

// Whether the open file is the one at the path now (same device and inode).
bool IsFileAt(int fd, const std::filesystem::path& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

// An exclusive lock on the file at the path. A file deleted or replaced
// between the open and the lock is not the one a later instance opens, so
// the lock is taken again on the one there now. -1 with errno on failure.
int LockFileAt(const std::filesystem::path& file) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            return -1;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (IsFileAt(fd, file)) {
            return fd;
        }
        ::close(fd);
    }
    errno = EAGAIN;
    return -1;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) : folder_(folder) {
    try {
        Files::CreateFolders(folder);
    } catch (const FileError& e) {
        throw AppSetupError("The data folder \"" + folder.string() + "\" cannot be made: " + e.what());
    }
    folderFd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        throw AppSetupError("The data folder \"" + folder.string() + "\" cannot be opened: " + std::strerror(errno));
    }
    if (::flock(folderFd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(folderFd_);
        folderFd_ = -1;
        Refuse(folder, error);
    }
    fd_ = LockFileAt(folder / ".lock");
    if (fd_ < 0) {
        const int error = errno;
        ::close(folderFd_);
        folderFd_ = -1;
        if (error == EWOULDBLOCK) {
            Refuse(folder, error);
        }
        throw AppSetupError("The data folder's lock file \"" + (folder / ".lock").string() +
                            "\" cannot be locked: " + std::strerror(error));
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (folderFd_ >= 0) {
        ::close(folderFd_);
    }
}

bool FolderLock::Recheck() {
    const std::filesystem::path file = folder_ / ".lock";
    if (fd_ >= 0 && IsFileAt(fd_, file)) {
        return true;
    }
    const int fd = LockFileAt(file);
    if (fd < 0) {
        return false;
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
    fd_ = fd;
    return true;
}

}  // namespace vr::engine
