#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

class HomeNoticesRunTest : public vr::testing::GameRunFolder {
protected:
    HomeNoticesRunTest() : GameRunFolder("vr-e2e-notices") {}
};

// A first run of the real executable: the home screen carries the notices
// area and its button without raw keys; its one notice names the last of the
// moves that became learnable, as the notifications list does, leads to the Moves page and goes once that page is seen, and the
// button then opens the notifications modal, which keeps the seen notice.
TEST_F(HomeNoticesRunTest, AFirstRunsNewMoveNoticeGoesOnceTheMovesPageIsSeenAndStaysInTheModal) {
    const std::string log = Run("home-notices");
    EXPECT_TRUE(fs::exists(root / "home-notices-move.png"));
    EXPECT_TRUE(fs::exists(root / "home-notices.png"));
    EXPECT_TRUE(fs::exists(root / "notifications-modal.png"));
    EXPECT_EQ(log.find("MSG/"), std::string::npos);
    EXPECT_EQ(log.find("Uncaught exception"), std::string::npos);
}

}  // namespace
}  // namespace vr::test
