#include "progression/records/InstancedMove.h"

#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>

#include <memory>

namespace vr {
namespace {

std::shared_ptr<AbilityMove> Definition(std::int32_t baseSecs) {
    auto move = std::make_shared<AbilityMove>();
    move->KeyId = "Slash";
    move->BaseSecsToLevel = baseSecs;
    return move;
}

InstancedMove Move(std::int32_t baseSecs, std::int64_t level, std::int32_t allocated, bool unlocked = true) {
    InstancedMove move;
    move.MoveId = "Slash";
    move.BaseAbility = Definition(baseSecs);
    move.CurrentLevel = level;
    move.ResourceAllocated = allocated;
    move.IsUnlocked = unlocked;
    return move;
}

struct SecsCase {
    std::int32_t baseSecs;
    std::int64_t level;
    std::int32_t allocated;
    std::int64_t dexterity;
    float pace;
    float expected;
};

class SecsToLevelTest : public ::testing::TestWithParam<SecsCase> {};

TEST_P(SecsToLevelTest, DividesTheBaseByDexterityAndAllocation) {
    const SecsCase& c = GetParam();
    EXPECT_NEAR(Move(c.baseSecs, c.level, c.allocated).ComputedSecsToLevel(c.dexterity, c.pace), c.expected,
                1e-4);
}

INSTANTIATE_TEST_SUITE_P(Cases, SecsToLevelTest,
                         ::testing::Values(SecsCase{10, 1, 1, 0, 1.0f, 10.0f},
                                           SecsCase{10, 1, 10, 0, 1.0f, 1.0f},
                                           SecsCase{10, 1, 10, 100, 1.0f, 0.5f},
                                           // N = round(5.0) = 5, B = 65: 65 / (1.5 x 30).
                                           SecsCase{60, 3, 30, 50, 2.5f, 65.0f / 45.0f},
                                           // N = round(2.5) = 2, halves to even.
                                           SecsCase{60, 2, 1, 0, 2.5f, 62.0f},
                                           // Level 0: the base shrinks by round(pace).
                                           SecsCase{60, 0, 1, 0, 2.5f, 58.0f}));

TEST(InstancedMove, LockedOrEmptyMovesDoNotLevel) {
    EXPECT_EQ(Move(10, 1, 5, false).ComputedSecsToLevel(0, 1.0f), -1.0f);
    EXPECT_EQ(Move(10, 1, 0).ComputedSecsToLevel(0, 1.0f), -1.0f);
    EXPECT_EQ(Move(10, 1, 5, false).ComputeLevelsInSeconds(0, 1.0f, 100), 0);
    EXPECT_EQ(Move(10, 1, 0).ComputeLevelsInSeconds(0, 1.0f, 100), 0);
    EXPECT_EQ(Move(10, 1, 1).ComputeLevelsInSeconds(0, 1.0f, 0), 0);
    InstancedMove unbound = Move(10, 1, 1);
    unbound.BaseAbility.reset();
    EXPECT_EQ(unbound.ComputedSecsToLevel(0, 1.0f), -1.0f);
}

TEST(InstancedMove, LevelsInASpanDoNotCountALevelThatEndsExactlyAtTheEnd) {
    const InstancedMove move = Move(10, 1, 1);
    EXPECT_EQ(move.ComputeLevelsInSeconds(0, 0.0f, 25), 2);
    EXPECT_EQ(move.ComputeLevelsInSeconds(0, 0.0f, 30), 2);
    EXPECT_EQ(move.ComputeLevelsInSeconds(0, 0.0f, 31), 3);
    EXPECT_EQ(move.CurrentLevel, 1);
}

TEST(InstancedMove, LevelsInASpanGrowSlowerWithPace) {
    // 10, 11, 12, 13 s per level from level 1 on: 46 s fits three levels and part of a fourth.
    EXPECT_EQ(Move(10, 1, 1).ComputeLevelsInSeconds(0, 1.0f, 46), 3);
}

TEST(InstancedMove, ASpanWithTinyLevelTimesEnds) {
    // Each level takes a thousandth of a second and the pace never slows it:
    // the count is bounded instead of running for ever.
    const std::int64_t levels = Move(1, 1, 1000).ComputeLevelsInSeconds(0, 0.0f, 3600);
    EXPECT_GT(levels, 0);
    EXPECT_LE(levels, 1'000'000);
}

struct SpanCase {
    std::int32_t baseSecs;
    std::int32_t allocated;
    std::int32_t seconds;
    std::int64_t expected;
};

class LevelsInSpanTest : public ::testing::TestWithParam<SpanCase> {};

TEST_P(LevelsInSpanTest, CountsDownTheSpanAndEndsForShortLevels) {
    const SpanCase c = GetParam();
    EXPECT_EQ(Move(c.baseSecs, 1, c.allocated).ComputeLevelsInSeconds(0, 0.0f, c.seconds), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelsInSpanTest,
    ::testing::Values(
        // 0.6 s a level: every step takes a whole second off, as the rounding always did.
        SpanCase{3, 5, 10, 9},
        // 0.5 s a level: 3.5 rounds back to 4, so that step takes its exact half second.
        SpanCase{1, 2, 4, 5},
        // 0.25 s a level: exact quarters until the rounding takes off the rest of a second.
        SpanCase{1, 4, 10, 24},
        // Two hours at 0.1 s a level end with a count in proportion, not at the cap.
        SpanCase{1, 10, 7200, 39599}));

TEST(InstancedMove, IncrementLevelRaisesTheHighestOnlyWhenPassed) {
    InstancedMove move = Move(10, 3, 1);
    move.HighestLevel = 7;
    move.IncrementLevel(2);
    EXPECT_EQ(move.CurrentLevel, 5);
    EXPECT_EQ(move.HighestLevel, 7);
    move.IncrementLevel(3);
    EXPECT_EQ(move.CurrentLevel, 8);
    EXPECT_EQ(move.HighestLevel, 8);
}

TEST(InstancedMove, ResetKeepsTheHighestLevel) {
    InstancedMove move = Move(10, 4, 30);
    move.HighestLevel = 9;
    move.IsPurchased = true;
    move.Reset();
    EXPECT_EQ(move.CurrentLevel, 0);
    EXPECT_EQ(move.ResourceAllocated, 0);
    EXPECT_FALSE(move.IsUnlocked);
    EXPECT_FALSE(move.IsPurchased);
    EXPECT_EQ(move.HighestLevel, 9);
}

TEST(InstancedMove, SavedFormKeepsItsKeysAndLeavesTheLinksUnbound) {
    InstancedMove move = Move(10, 4, 30);
    move.HighestLevel = 6;
    move.MoveIndex = 2;
    const std::string json = engine::RecordJson::ToJson(move);
    EXPECT_EQ(
        json,
        R"({"MoveId":"Slash","ResourceAllocated":30,"CurrentLevel":4,"HighestLevel":6,"IsUnlocked":true,"IsPurchased":false})");
    const auto read = engine::RecordJson::FromJson<InstancedMove>(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->CurrentLevel, 4);
    EXPECT_FALSE(read->BaseAbility);
    EXPECT_EQ(read->MoveIndex, 0);
    EXPECT_EQ(engine::RecordJson::ToJson(StoredMoveLevel("Slash", 12)),
              R"({"MoveId":"Slash","CurrentLevel":12})");
}

}  // namespace
}  // namespace vr
