#include "combat/screens/TowerFightView.h"
#include "tower/screens/TowerModals.h"

#include <gtest/gtest.h>

#include <vector>

namespace vr::test {
namespace {

TEST(TowerScreenRulesTest, LandingRowsTakeTheColourOfTheirQuarterOfTheTower) {
    struct Case {
        int row;
        int landings;
        TowerStackLevel level;
    };
    const Case cases[] = {{1, 8, TowerStackLevel::Blue},   {2, 8, TowerStackLevel::Blue},
                          {3, 8, TowerStackLevel::Green},  {4, 8, TowerStackLevel::Green},
                          {5, 8, TowerStackLevel::Purple}, {6, 8, TowerStackLevel::Purple},
                          {7, 8, TowerStackLevel::Red},    {8, 8, TowerStackLevel::Red},
                          {1, 3, TowerStackLevel::Green},  {2, 3, TowerStackLevel::Purple},
                          {3, 3, TowerStackLevel::Red}};
    for (const Case& c : cases) {
        EXPECT_EQ(LandingSelect::Level(c.row, c.landings), c.level) << c.row << " of " << c.landings;
    }
}

TEST(TowerScreenRulesTest, TheTributeGaugeMeasuresTheStepFromTheLastReachedLevel) {
    const std::vector<std::int64_t> thresholds{1000, 1500, 2250};
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(1200, thresholds), 0.4f);
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(500, thresholds), 0.5f);
    // A threshold met counts as reached on the gauge.
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(1000, thresholds), 0.0f);
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(3000, thresholds), 1.0f);
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(0, {}), 1.0f) << "no levels: full";
}

TEST(TowerScreenRulesTest, TheFloorIsCountedWithinItsLanding) {
    EXPECT_EQ(TowerFightView::FloorInLanding(1, 10), 1);
    EXPECT_EQ(TowerFightView::FloorInLanding(10, 10), 10);
    EXPECT_EQ(TowerFightView::FloorInLanding(11, 10), 1);
    EXPECT_EQ(TowerFightView::FloorInLanding(20, 10), 10);
    EXPECT_EQ(TowerFightView::FloorInLanding(21, 10), 1);
}

TEST(TowerScreenRulesTest, TheFloorColumnTakesTheColourOfTheFloorsQuarter) {
    // 5 floors per landing, 4 landings: 20 floors, 5 to a quarter; above the top stays red.
    EXPECT_EQ(TowerTransition::Quarter(1, 5, 4), 0);
    EXPECT_EQ(TowerTransition::Quarter(5, 5, 4), 0);
    EXPECT_EQ(TowerTransition::Quarter(6, 5, 4), 1);
    EXPECT_EQ(TowerTransition::Quarter(16, 5, 4), 3);
    EXPECT_EQ(TowerTransition::Quarter(25, 5, 4), 3);
}

}  // namespace
}  // namespace vr::test
