// The running game keeps its data folder's lock file: one deleted under it
// is there again, made by the game, when the run ends.

#include "GameProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;

TEST(DataFolderLockRunTest, ALockFileDeletedWhileTheGameRunsIsMadeAgain) {
    const fs::path root = fs::path(VR_BINARY_DIR) / "test-game-runs" / "lock-file-deleted";
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path data = root / "data";
    const fs::path script = root / "wait.json";
    WriteScript(script, {R"({"frames": 5})"});
    auto run = std::async(std::launch::async, [&] {
        return RunGame(data, script, std::nullopt, {}, std::chrono::seconds(300),
                       {"--dt", "0.05", "--seconds", "15"});
    });
    // The lock is taken before the game is put together, long before its frames run.
    bool deleted = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!deleted && std::chrono::steady_clock::now() < until &&
           run.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
        std::error_code ignored;
        deleted = fs::remove(data / ".lock", ignored);
    }
    const GameRun ended = run.get();
    ASSERT_TRUE(deleted) << "the lock file never appeared: " << ended.output;
    ASSERT_EQ(ended.exitCode, 0) << ended.output;
    EXPECT_TRUE(fs::exists(data / ".lock")) << "the game ran on without its lock file";
}

}  // namespace
}  // namespace vr::testing
