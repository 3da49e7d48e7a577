#include "platform/engine/FolderLock.h"

#include "platform/engine/App.h"
#include "platform/engine/Files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace vr::engine {

FolderLock::FolderLock(const std::filesystem::path& folder) {
    const auto file = folder / ".lock";
    try {
        Files::CreateFolders(folder);
    } catch (const FileError& e) {
        throw AppSetupError("The data folder \"" + folder.string() + "\" cannot be made: " + e.what());
    }
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        throw AppSetupError("The data folder's lock file \"" + file.string() +
                            "\" cannot be opened: " + std::strerror(errno));
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) {
            throw AppSetupError("The data folder \"" + folder.string() +
                                "\" is in use by another running instance of the game");
        }
        throw AppSetupError("The data folder \"" + folder.string() +
                            "\" cannot be locked: " + std::strerror(error));
    }
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace vr::engine
