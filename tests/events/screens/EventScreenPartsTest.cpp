// The rules the event screens show: the key countdown's text, the keys one
// award pays and a reward tier's rank slot.

#include "events/screens/EventScreenParts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace vr::test {
namespace {

namespace es = event_screens;
using std::chrono::seconds;

struct CountdownCase {
    std::int64_t total;
    const char* text;
};

class CountdownTextTest : public ::testing::TestWithParam<CountdownCase> {};

TEST_P(CountdownTextTest, ShowsTheTwoLargestParts) {
    EXPECT_EQ(es::CountdownText(seconds(GetParam().total)), GetParam().text);
}

// The larger part picks the format: 88200 seconds are one day and 30 minutes, which reads
// "1d:00h", with the empty hours kept and the minutes dropped. Days are not padded, while the
// other parts have two digits. Zero and negative spans give an empty text.
INSTANTIATE_TEST_SUITE_P(Spans, CountdownTextTest,
                         ::testing::Values(CountdownCase{86400 + 5 * 3600, "1d:05h"},
                                           CountdownCase{5 * 3600 + 30 * 60, "05h:30m"},
                                           CountdownCase{45 * 60 + 7, "45m:07s"}, CountdownCase{30, "30s"},
                                           CountdownCase{86400 + 30 * 60, "1d:00h"},
                                           CountdownCase{2 * 86400 + 5 * 3600, "2d:05h"}, CountdownCase{0, ""},
                                           CountdownCase{-5, ""}));

// A boost of 2.5 pays 2 keys, as the fraction is cut off. A boost of 0, a record without one,
// still pays 1.
TEST(KeysPerAwardTest, AwardPaysTheWholePartOfABoostAboveOne) {
    EXPECT_EQ(es::KeysPerAward(2.5f), 2);
    EXPECT_EQ(es::KeysPerAward(1.0f), 1);
    EXPECT_EQ(es::KeysPerAward(0.0f), 1);
    EXPECT_EQ(es::KeysPerAward(3.0f), 3);
}

// 0.125 is 12.5 percent, which shows as 12 because halves round to the even neighbour. A MaxRank
// of 1 has its own term.
TEST(TierRankSlotTest, PercentRankAndFirstPlaceSlots) {
    EventReward percent;
    percent.MaxPercentile = 0.125f;
    const auto slot = es::TierRankSlot(percent);
    EXPECT_EQ(slot.term, "EVT/EVT_TopPercent");
    EXPECT_EQ(slot.x, "12");
    EventReward first;
    first.MaxRank = 1;
    EXPECT_EQ(es::TierRankSlot(first).term, "EVT/EVT_FirstPlace");
    EventReward top;
    top.MaxRank = 10;
    EXPECT_EQ(es::TierRankSlot(top).term, "EVT/EVT_Top10");
    EXPECT_EQ(es::TierRankSlot(top).x, "10");
}

// 12.5 and 13.5 are exact in binary, so these are true ties.
TEST(RoundHalfEvenTest, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(es::RoundHalfEven(12.5), 12);
    EXPECT_EQ(es::RoundHalfEven(13.5), 14);
    EXPECT_EQ(es::RoundHalfEven(24.9), 25);
}

}  // namespace
}  // namespace vr::test
