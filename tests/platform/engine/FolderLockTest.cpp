/*
 * Checks that a folder has one FolderLock at a time, by building further locks on a held folder
 * and expecting AppSetupError from the constructor. The rival lives in the same process or in a
 * forked child, and a hold ends by reset or with the death of its process. The last two tests
 * remove the .lock file under a living holder, which must keep its hold; Recheck then puts the
 * file back.
 */
#include "TempFolder.h"

#include "platform/engine/App.h"
#include "platform/engine/FolderLock.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace vr::engine::testing {
namespace {

TEST(FolderLock, SecondHolderIsRefusedUntilTheFirstLets) {
    TempFolder temp;
    const auto data = temp / "data";
    std::optional<FolderLock> first(std::in_place, data);
    try {
        FolderLock second(data);
        FAIL() << "a second lock on a held folder";
    } catch (const AppSetupError& e) {
        EXPECT_NE(std::string(e.what()).find("in use by another running instance"), std::string::npos)
            << e.what();
    }
    first.reset();
    EXPECT_NO_THROW(FolderLock again(data));
}

TEST(FolderLock, LockOfAKilledProcessIsFreed) {
    TempFolder temp;
    const auto data = temp / "data";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FolderLock held(data);
        // The byte goes out after the lock is built, so a parent that has read it knows the folder
        // is held; without it the parent could try too early.
        [[maybe_unused]] auto written = ::write(ready[1], "x", 1);
        ::pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_THROW(FolderLock{data}, AppSetupError) << "held by the other process";
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    // SIGKILL runs no destructor, so the hold has to end with the process, and waitpid returns
    // only once the child is gone.
    EXPECT_NO_THROW(FolderLock{data});
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FolderLock, DeletingTheLockFileDoesNotLetASecondHolderIn) {
    TempFolder temp;
    const auto data = temp / "data";
    FolderLock first(data);
    ASSERT_TRUE(std::filesystem::remove(data / ".lock"));
    EXPECT_THROW(FolderLock{data}, AppSetupError) << "the folder is still held";
    EXPECT_FALSE(std::filesystem::exists(data / ".lock")) << "the refused holder leaves no lock file of its own";
}

TEST(FolderLock, TheHolderMakesADeletedLockFileAgainOnARecheck) {
    TempFolder temp;
    const auto data = temp / "data";
    FolderLock first(data);
    EXPECT_TRUE(first.Recheck());
    std::filesystem::remove(data / ".lock");
    EXPECT_TRUE(first.Recheck());
    EXPECT_TRUE(std::filesystem::exists(data / ".lock"));
    EXPECT_THROW(FolderLock{data}, AppSetupError);
}

}  // namespace
}  // namespace vr::engine::testing
