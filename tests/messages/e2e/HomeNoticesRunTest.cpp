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

// Five minutes of questing on a fresh folder leave more messages than the Notifications panel shows at once:
// the list scrolls inside it. The Hunts button's status and the Adventure pages' titles are then read in
// French, with hunts on offer beside the Tower and Events pages; the tower's gauge says what it counts.
TEST_F(HomeNoticesRunTest, ANewPlayersManyMessagesScrollAndTheHuntsButtonAndTitlesFollowTheLanguage) {
    Options = "--dt 0.1 --seed 11";
    const std::string log = Run("newcomer-notices");
    const auto messages = vr::testing::ReadJson(data / "Character" / "MessageHistory" / "Messages.json");
    EXPECT_GE(messages["messages"].size(), 8u) << "too few messages to fill the list";
    for (const char* shot : {"hunts-button-coming.png", "notifications-top.png", "notifications-scrolled.png",
                             "hunts-offered-french.png", "tower-title-french.png", "events-title-french.png",
                             "hero-cards-french.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
}

}  // namespace
}  // namespace vr::test
