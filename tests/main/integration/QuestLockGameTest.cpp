#include "support/GameScreens.h"

#include "framework/BasicGameEvent.h"
#include "framework/CombatModeVariable.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// The quest page's lock overlay as the executable builds it: its button,
// built while the page is still hidden, follows the combat mode too.
class QuestLockGameTest : public vr::testing::GameScreenTest {
protected:
    QuestLockGameTest() : GameScreenTest("vr-quest-lock") {}

    void EnterMode(CombatMode mode) {
        Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(mode);
        Asset<GameEvent>("SE_CombatModeUpdated").Raise();
        driver->Frames(3);
    }
};

TEST_F(QuestLockGameTest, ADungeonRunLocksTheQuestPageWithAGoButtonToTheDungeons) {
    EXPECT_FALSE(driver->Read("QuestScreen/ScreenLockedOverlay").active);
    EnterMode(CombatMode::Vaultreach);
    ASSERT_TRUE(driver->Read("QuestScreen/ScreenLockedOverlay").active);
    EXPECT_EQ(driver->Read("QuestScreen/ScreenLockedOverlay/LockDescription").text, "Your party is in a dungeon.");
    EXPECT_EQ(driver->Read("QuestScreen/ScreenLockedOverlay/GoButton/Label").text, "GO");
    ASSERT_TRUE(driver->Tap("QuestScreen/ScreenLockedOverlay/GoButton"));
    driver->Wait(1.0f);
    EXPECT_EQ(driver->Read("Header Combat/Titles/Title").text, "Dungeons");
}

}  // namespace
}  // namespace vr::test
