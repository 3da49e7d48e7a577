// Which prize a face gives, the words of a face and the countdown's text.

#include "progress/DailyRollRules.h"
#include "progress/records/DailyRollDropTable.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

using R = DailyRollRewardType;

// The weights total 2 + 3 + 4 + 3 + 8 = 20, one for each face of the die. The loadout flag changes
// the kind of gear and not its share.
DailyRollDropTable Example(bool loadout) {
    DailyRollDropTable t;
    t.DropWeightRock = 2;
    t.DropWeightEnchant = 3;
    t.DropWeightXP = 4;
    t.DropWeightElement = 3;
    t.DropWeightGear = 8;
    t.ChooseGearInLoadout = loadout;
    return t;
}

TEST(DailyRollRules, FacesWalkTheWeightsInThePrizeOrder) {
    const DailyRollDropTable table = Example(false);
    // Both ends of each run are tested: Rock holds 0 to 1, Enchant 2 to 4, XP 5 to 8, Element 9 to
    // 11 and Gear 12 to 19. An index past the total or below zero falls back to Rock.
    const std::vector<std::pair<int, R>> cases{{0, R::Rock},     {1, R::Rock},    {2, R::Enchant}, {4, R::Enchant},
                                               {5, R::XP},       {8, R::XP},      {9, R::Element}, {11, R::Element},
                                               {12, R::Gear},    {19, R::Gear},   {20, R::Rock},   {57, R::Rock},
                                               {-1, R::Rock}};
    for (const auto& [index, prize] : cases) {
        EXPECT_EQ(RewardAtIndex(table, index), prize) << index;
    }
    EXPECT_EQ(RewardAtIndex(Example(true), 12), R::CurrentLoadoutGear);
}

// With a weight of 1 each, the index equals the prize's place in the walking order. Prizes left
// without a weight take up no index.
TEST(DailyRollRules, SeveralGearAndTheCollectiblesComeInTheirPlaces) {
    DailyRollDropTable t;
    t.DropWeightCollectible = 1;
    t.DropWeightNeededCollectible = 1;
    t.DropWeightGear = 1;
    t.DropWeightSFAGear = 1;
    t.DropWeightEverlerium = 1;
    t.DropWeightEveBolt = 1;
    EXPECT_EQ(RewardAtIndex(t, 0), R::Collectible);
    EXPECT_EQ(RewardAtIndex(t, 1), R::NeededCollectible);
    EXPECT_EQ(RewardAtIndex(t, 2), R::Gear);
    EXPECT_EQ(RewardAtIndex(t, 3), R::SFA);
    EXPECT_EQ(RewardAtIndex(t, 4), R::Everlerium);
    EXPECT_EQ(RewardAtIndex(t, 5), R::EveBolt);
    t.ChooseGearInLoadout = true;
    // The flag switches the several-piece prize to its loadout kind too, at the same index.
    EXPECT_EQ(RewardAtIndex(t, 3), R::CurrentLoadoutSFA);
}

TEST(DailyRollRules, EachFaceHasItsDescription) {
    // Lists the first and last face of each band. The bands differ in width, and faces from 20
    // upwards share the last term.
    const std::vector<std::pair<int, std::string>> cases{
        {0, "DailyRollDescLevel1"},  {1, "DailyRollDescLevel1"},  {2, "DailyRollDescLevel2"},
        {5, "DailyRollDescLevel2"},  {6, "DailyRollDescLevel3"},  {9, "DailyRollDescLevel3"},
        {10, "DailyRollDescLevel4"}, {13, "DailyRollDescLevel4"}, {14, "DailyRollDescLevel5"},
        {16, "DailyRollDescLevel5"}, {17, "DailyRollDescLevel6"}, {19, "DailyRollDescLevel6"},
        {20, "DailyRollDescLevel7"}, {33, "DailyRollDescLevel7"}};
    for (const auto& [face, term] : cases) {
        EXPECT_EQ(RollResultTerm(face), term) << face;
    }
}

// Hours are padded to two digits but neither wrapped at 24 nor cut at 99: 26 × 3600 + 59 seconds
// gives 26:00:59. A time already past shows as zero and not as a negative.
TEST(DailyRollRules, TheCountdownShowsTotalHoursAlsoBeyondADay) {
    using std::chrono::seconds;
    EXPECT_EQ(CountdownText(seconds(3600 + 5 * 60 + 30)), "01:05:30");
    EXPECT_EQ(CountdownText(seconds(26 * 3600 + 59)), "26:00:59");
    EXPECT_EQ(CountdownText(seconds(100 * 3600)), "100:00:00");
    EXPECT_EQ(CountdownText(seconds(-5)), "00:00:00");
}

}  // namespace
}  // namespace vr::test
