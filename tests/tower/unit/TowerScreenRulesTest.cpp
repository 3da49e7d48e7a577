/*
 * Checks the arithmetic behind the tower's screens and climbs: colours by quarter, tribute gauge,
 * floor numbering, landing rows, scroll position and the start and hold of a climb. Most cases
 * feed plain numbers to a function and compare the result, so they need no running screen. The
 * last test also carries one status record through successive states, so the order of its steps
 * matters.
 */
#include "combat/screens/TowerTransition.h"
#include "tower/records/TowerCombatStatus.h"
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
    // The expected colours match row * 4 / landings rounded up, from 1 for Blue to 4 for Red. With
    // 3 landings, row 1 gives 4/3, which rounds up to 2, so Green comes first and no row is Blue.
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
    // The last level reached is 1000 and the next is 1500, so (1200 - 1000) / (1500 - 1000) = 0.4.
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(1200, thresholds), 0.4f);
    // Below the first threshold the step is measured from zero: 500 / 1000.
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(500, thresholds), 0.5f);
    // A threshold met counts as reached on the gauge.
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(1000, thresholds), 0.0f);
    // Past the last threshold there is no next step, so the gauge stays full.
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(3000, thresholds), 1.0f);
    EXPECT_FLOAT_EQ(TributeModal::GaugeFraction(0, {}), 1.0f) << "no levels: full";
}

TEST(TowerScreenRulesTest, TheFloorIsCountedWithinItsLanding) {
    EXPECT_EQ(TowerFloorInLanding(1, 10), 1);
    EXPECT_EQ(TowerFloorInLanding(10, 10), 10);
    // Floors count from 1, so a multiple of 10 closes its landing and the count restarts one floor
    // later.
    EXPECT_EQ(TowerFloorInLanding(11, 10), 1);
    EXPECT_EQ(TowerFloorInLanding(20, 10), 10);
    EXPECT_EQ(TowerFloorInLanding(21, 10), 1);
}

TEST(TowerScreenRulesTest, TheFloorColumnTakesTheColourOfTheFloorsQuarter) {
    // 5 floors per landing, 4 landings: 20 floors, 5 to a quarter; the ground is 0, above the top 5 and up.
    const int cases[][2] = {{0, 0}, {1, 1}, {5, 1}, {6, 2}, {16, 4}, {20, 4}, {21, 5}, {25, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(TowerQuarter(c[0], 5, 4), c[1]) << c[0];
    }
    EXPECT_EQ(TowerSkySprite(1), "Tower Sky Blue");
    EXPECT_EQ(TowerSkySprite(2), "Tower Sky Green");
    EXPECT_EQ(TowerSkySprite(4), "Tower Sky Red");
    EXPECT_EQ(TowerSkySprite(5), "Tower Sky Blue") << "above the top of the tower the sky is blue";
}

// A row of the column with 10 floors per landing: the last floor before a landing wears the landing's
// room, the first floor above it the landing's marker.
TEST(TowerScreenRulesTest, AColumnRowKnowsItsLandingAndItsQuarter) {
    struct Case {
        int floor;
        int landing;
        bool isLanding;
        bool oneBefore;
        TowerStackLevel level;
    };
    // Landing is floor / 10 rounded down, so floors 10 and 11 both belong to landing 1, and the
    // two flags tell them apart. Floor 1 starts the tower but isn't flagged as a landing.
    const Case cases[] = {{1, 0, false, false, TowerStackLevel::Blue},   {9, 0, false, false, TowerStackLevel::Blue},
                          {10, 1, false, true, TowerStackLevel::Blue},   {11, 1, true, false, TowerStackLevel::Green},
                          {20, 2, false, true, TowerStackLevel::Green},  {21, 2, true, false, TowerStackLevel::Purple},
                          {31, 3, true, false, TowerStackLevel::Red}, {40, 4, false, true, TowerStackLevel::Red}};
    for (const Case& c : cases) {
        TowerStackFloor row;
        row.SetFloor(c.floor, 10, 4);
        EXPECT_EQ(row.Landing, c.landing) << c.floor;
        EXPECT_EQ(row.IsLanding, c.isLanding) << c.floor;
        EXPECT_EQ(row.IsOneBeforeLanding, c.oneBefore) << c.floor;
        EXPECT_EQ(row.Level, c.level) << c.floor;
    }
}

TEST(TowerScreenRulesTest, TheChooserScrollsToTheHighestLandingReached) {
    EXPECT_FLOAT_EQ(TowerLandingChooserModal::ScrollPosition(1, 6), 0.0f) << "the first landing at the bottom";
    // About 0.36, not the 3/5 that counting landings alone would give.
    EXPECT_FLOAT_EQ(TowerLandingChooserModal::ScrollPosition(4, 6), 300.0f / 824.0f);
}

TEST(TowerClimbRules, AClimbStartsAboveItsLandingAndIsHeldOnceItsFirstEncounterIsSetUp) {
    const TowerEncounter bottom = TowerStartEncounter(0, 5, 3);
    EXPECT_EQ(bottom.EncounterNumber, 0);
    EXPECT_EQ(bottom.Floor, 1);
    // Two landings of 3 floors with 5 encounters each put 30 encounters below, so the climb starts
    // at encounter 31 on floor 7. The bottom start differs: its number is 0, not 1.
    const TowerEncounter second = TowerStartEncounter(2, 5, 3);
    EXPECT_EQ(second.EncounterNumber, 31);
    EXPECT_EQ(second.Floor, 7);
    EXPECT_EQ(second.Landing, 2);
    EXPECT_EQ(TowerTopEncounter(5, 3, 6), 90);
    TowerCombatStatus status;
    EXPECT_FALSE(IsHeldRun(status)) << "a record never started";
    status.partyMembers.push_back(std::make_shared<TowerPartyMember>());
    // This is a copy, so raising its number later leaves bottom unchanged.
    status.currentEncounter = std::make_shared<TowerEncounter>(bottom);
    EXPECT_FALSE(IsHeldRun(status)) << "paused before the first encounter was set up";
    // Only the number changes here, so moving from 0 to 1 is what turns the record into a held
    // run.
    status.currentEncounter->EncounterNumber = 1;
    EXPECT_TRUE(IsHeldRun(status));
    status.Reset();
    EXPECT_FALSE(IsHeldRun(status));
    EXPECT_TRUE(status.partyMembers.empty());
}

}  // namespace
}  // namespace vr::test
