// The Achievements and History pages in the game as the executable composes
// it: a daily row that finds its next threshold already covered, a goal with
// every reward collected, and the counters with and without a total.

#include "support/GameRun.h"
#include "support/GameScreens.h"

#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "progress/AchievementsManager.h"
#include "progress/records/PlayerAchievements.h"
#include "progress/records/PlayerDailies.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

class ProgressScreensGameTest : public vr::testing::GameScreenTest {
protected:
    ProgressScreensGameTest() : GameScreenTest("vr-progress-screens") {}

    AchievementsManager& Manager() {
        engine::Node* node = root->GetEngine().GetScene().FindRoot("AchievementsManager");
        return *node->GetComponent<AchievementsManager>();
    }
    template <class Records>
    static auto Find(Records& records, const std::string& id) -> decltype(records.front()) {
        for (auto& record : records) {
            if (record && record->IdKey == id) {
                return record;
            }
        }
        ADD_FAILURE() << "no record " << id;
        return records.front();
    }
};

TEST_F(ProgressScreensGameTest, ADailyRowTakesACoveredThresholdAndHasTheDailiesWritten) {
    OpenPage("Character", "AchievementsScreen");
    driver->Wait(1.0f);  // the page's slide ends
    auto& daily = Find(Asset<PlayerDailiesVariable>("SO_PlayerDailies").Value()->dailies, "DA_Kills");
    Manager().SaveIfChanged();
    daily->rewards.clear();
    daily->Quantity = 30;
    ASSERT_TRUE(driver->Tap("DailiesFilter"));
    driver->Frames(1);
    const std::string row = "AchievementList/Content/Row DA_Kills";
    EXPECT_TRUE(driver->Read(row + "/Reward").interactable);
    ASSERT_EQ(daily->rewards.size(), 1u);
    EXPECT_EQ(daily->rewards[0]->IdKey, "DA_Kills_T1");
    // Marked for the next write, or written in that very frame.
    const std::string saved = vr::testing::ReadText(folder / "data" / "Character" / "DailyAch.json");
    EXPECT_TRUE(Manager().DailiesDirty() || saved.find("DA_Kills_T1") != std::string::npos) << saved;
}

TEST_F(ProgressScreensGameTest, AGoalWithEveryRewardCollectedShowsMaxAndAFullGauge) {
    OpenPage("Character", "AchievementsScreen");
    driver->Wait(1.0f);
    auto& slayer = Find(Asset<PlayerAchievementsVariable>("SO_PlayerAchievements").Value()->achieves, "AC_Slayer");
    slayer->Quantity = 6000;
    for (auto& threshold : slayer->Achievement->Thresholds) {
        slayer->rewards.emplace_back(slayer->Achievement, &threshold);
    }
    for (auto& reached : slayer->rewards) {
        reached->Collected = true;
    }
    ASSERT_TRUE(driver->Tap("AchievementsFilter"));
    driver->Wait(0.5f);
    const std::string row = "AchievementList/Content/Row AC_Slayer";
    EXPECT_EQ(Text(row + "/Reward/Quantity/Label"), "MAX");
    EXPECT_FALSE(driver->Read(row + "/Reward").interactable);
    EXPECT_EQ(Text(row + "/GaugeMask/Status/Label"), "5000 / 5000");
    EXPECT_FLOAT_EQ(driver->Read(row + "/GaugeMask/Gauge").rect.w, driver->Read(row + "/GaugeMask").rect.w);
    EXPECT_EQ(driver->Read(row + "/Stars/Star 3").sprite, "Star Complete");
    // The completed state: the button's own picture and the achievements mark at 22 by 22 (the gauge's height).
    EXPECT_EQ(driver->Read(row + "/Reward").sprite, "Yellow Button 9 Patch 17x17");
    const ui::RectF icon = driver->Read(row + "/Reward/Icon").rect;
    EXPECT_EQ(driver->Read(row + "/Reward/Icon").sprite, "Sub Menu Achievements Icon");
    EXPECT_FLOAT_EQ(icon.w, driver->Read(row + "/GaugeMask").rect.h);
    EXPECT_FLOAT_EQ(icon.h, icon.w);
    // A goal without a record: its lowest threshold, not collectable, an empty gauge.
    const std::string royal = "AchievementList/Content/Row AC_Royal";
    EXPECT_EQ(Text(royal + "/GaugeMask/Status/Label"), "0 / 1");
    EXPECT_FALSE(driver->Read(royal + "/Reward").interactable);
}

TEST_F(ProgressScreensGameTest, TheSectionFiltersStayClearOfThePagesInformationButton) {
    OpenPage("Character", "AchievementsScreen");
    driver->Wait(2.0f);  // the page's slide ends
    const ui::RectF info = driver->Read("AchievementsScreen/InfoButton").rect;
    ASSERT_GT(info.w, 0.0f);
    for (const char* filter : {"AchievementsFilter", "DailiesFilter"}) {
        EXPECT_TRUE(Apart(driver->Read(filter).rect, info)) << filter << " lies under the information button";
    }
}

TEST_F(ProgressScreensGameTest, TheHistoryShowsTotalsAsFractionsAndPlainCountsAlone) {
    OpenPage("Character", "HistoryScreen");
    EXPECT_EQ(Text("Stat HM_DungeonsComplete/Amount/Fraction"), "0 / 3");
    EXPECT_FALSE(driver->Read("Stat HM_DungeonsComplete/Amount/Label").active);
    EXPECT_TRUE(driver->Read("Stat HM_TowerRuns/Amount/Label").active);
    EXPECT_EQ(Text("Stat HM_TowerRuns/Amount/Label"), "0");
}

}  // namespace
}  // namespace vr::test
