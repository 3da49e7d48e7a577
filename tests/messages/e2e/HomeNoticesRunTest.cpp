#include "support/ScriptedRun.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// A first run of the real executable: the home screen carries the notices
// area and its button, empty and without raw keys, and the button opens the
// notifications modal.
TEST(HomeNoticesRunTest, AFirstRunShowsAnEmptyNoticesAreaAndItsModal) {
    const fs::path folder = vr::testing::TestFolderPath("vr-e2e-notices");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string log =
        vr::testing::RunScripted(VR_EXECUTABLE, VR_ASSETS_DIR, folder, folder / "data",
                                 fs::path(VR_SCRIPTS_DIR) / "home-notices.json", folder / "run.log");
    EXPECT_TRUE(fs::exists(folder / "home-notices.png"));
    EXPECT_TRUE(fs::exists(folder / "notifications-modal.png"));
    EXPECT_EQ(log.find("MSG/"), std::string::npos);
    EXPECT_EQ(log.find("Uncaught exception"), std::string::npos);
    if (!HasFailure()) {
        fs::remove_all(folder);
    }
}

}  // namespace
}  // namespace vr::test
