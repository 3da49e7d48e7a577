/*
 * Checks that logging carries on with a warning when the log file cannot be opened.
 */
#include "platform/engine/Log.h"

#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vr::engine {
namespace {

TEST(LogTest, UnopenableLogFileLeavesTheConsoleWithAWarning) {
    testing::TempFolder data;
    // A folder that already has the log file's name makes opening it fail without relying on file
    // permissions.
    std::filesystem::create_directory(data / "vaultreach.log");
    Log::Capture log;
    EXPECT_NO_THROW(Log::OpenFile(data.Path().string()));
    EXPECT_TRUE(log.Contains("[warning] The log file")) << log.Text();
    Log::Info("still logging");
    EXPECT_TRUE(log.Contains("still logging"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "vaultreach.log"));
}

}  // namespace
}  // namespace vr::engine
