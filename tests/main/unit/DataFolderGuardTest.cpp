/*
 * Checks that a data folder's lock is taken again after its ".lock" file is deleted or replaced
 * under the process that holds it. Both tests take the lock, tamper with the file on disk and then
 * drive the guard, through Tick with elapsed seconds or through Check directly. HeldByALock judges
 * the outcome from outside, by probing the file itself.
 */
#include "main/DataFolderGuard.h"

#include "platform/engine/FolderLock.h"
#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace vr {
namespace {

namespace fs = std::filesystem;
using engine::testing::TempFolder;

// Whether some open file holds an exclusive lock on the file: a lock of this
// process's own on another open of it is refused as well.
bool HeldByALock(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // errno is read before close can overwrite it. A lock the probe does win ends with that close,
    // so probing leaves nothing held.
    const bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return refused;
}

TEST(DataFolderGuard, ADeletedLockFileIsMadeAndLockedAgainAtTheNextInterval) {
    TempFolder temp;
    const fs::path data = temp / "data";
    engine::FolderLock lock(data);
    DataFolderGuard guard(lock);
    ASSERT_TRUE(HeldByALock(data / ".lock"));
    ASSERT_TRUE(fs::remove(data / ".lock"));
    guard.Tick(1.0);
    EXPECT_FALSE(fs::exists(data / ".lock")) << "rechecked before the interval";
    guard.Tick(DataFolderGuard::kIntervalSeconds);
    EXPECT_TRUE(fs::exists(data / ".lock"));
    EXPECT_TRUE(HeldByALock(data / ".lock"));
}

TEST(DataFolderGuard, AReplacedLockFileIsLockedAgainOnACheck) {
    TempFolder temp;
    const fs::path data = temp / "data";
    engine::FolderLock lock(data);
    DataFolderGuard guard(lock);
    // Removing the name leaves the held lock on the old file, so a new file of that name starts
    // unlocked.
    fs::remove(data / ".lock");
    const int copied = ::creat((data / ".lock").c_str(), 0644);
    ASSERT_GE(copied, 0);
    ::close(copied);
    ASSERT_FALSE(HeldByALock(data / ".lock")) << "a copied-in file that nobody holds";
    guard.Check();
    EXPECT_TRUE(HeldByALock(data / ".lock"));
}

}  // namespace
}  // namespace vr
