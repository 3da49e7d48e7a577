/*
 * Pins down the arithmetic and saved form of the small records that the stat code is built on,
 * without an engine or fixture. Stat records are checked for rounding, overflow, equality, adding
 * and JSON; leveling stats for their growth per level, including 32-bit wrapping. Tables of cases
 * feed the two parameterised tests, so a new edge case is one more row.
 */
#include "characters/records/CharacterClass.h"
#include "progression/records/BaseStat.h"
#include "progression/records/ResourceInfo.h"

#include "common/CheckedMath.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace vr {
namespace {

using engine::RecordJson;

// The upgrade is added after the buffed value is rounded, so it is a whole number and is not
// multiplied by the buff.
struct ComputedCase {
    std::int64_t current;
    float buff;
    std::int32_t upgrade;
    std::int64_t expected;
};

class ComputedCurrentTest : public ::testing::TestWithParam<ComputedCase> {};

TEST_P(ComputedCurrentTest, RoundsTheBuffedValueHalfToEvenThenAddsTheUpgrade) {
    const ComputedCase& c = GetParam();
    BaseStat stat(Stat::Str, c.current, 0);
    stat.appliedBuff = c.buff;
    stat.appliedUpgradeBuff = c.upgrade;
    EXPECT_EQ(stat.ComputedCurrent(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComputedCurrentTest,
    ::testing::Values(ComputedCase{10, 1.5f, 0, 15}, ComputedCase{2, 1.25f, 0, 2},
                      ComputedCase{3, 1.5f, 0, 4}, ComputedCase{3, 1.5f, 7, 11}, ComputedCase{5, 1.5f, 0, 8},
                      ComputedCase{-3, 1.5f, 0, -4},
                      // Overflow never wraps to a negative number.
                      ComputedCase{kMaxInt64, 1.0f, 1, kMaxInt64},
                      ComputedCase{kMaxInt64, 1.0f, 0, kMaxInt64},
                      ComputedCase{kMaxInt64 / 2, 3.0f, 0, kMaxInt64},
                      ComputedCase{std::numeric_limits<std::int64_t>::min(), 1.0f, -1, kMaxInt64},
                      ComputedCase{1, std::numeric_limits<float>::quiet_NaN(), 0, kMaxInt64}));

// Equal records must also hash alike, or a hashed container could hold the same stat twice.
TEST(BaseStatRecord, EqualByStatWhateverTheValues) {
    const BaseStat a(Stat::Str, 1, 2, 3);
    const BaseStat b(Stat::Str, 9, 9, 9);
    const BaseStat c(Stat::Int, 1, 2, 3);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<BaseStat>{}(a), std::hash<BaseStat>{}(b));
    EXPECT_NE(a, c);
}

TEST(BaseStatRecord, AddStatAddsOnlyTheSameStat) {
    BaseStat a(Stat::HP, 1, 2, 3);
    a.AddStat(BaseStat(Stat::HP, 10, 20, 30));
    a.AddStat(BaseStat(Stat::Dam, 100, 100, 100));
    EXPECT_EQ(a.current, 11);
    EXPECT_EQ(a.max, 22);
    EXPECT_EQ(a.combatValue, 33);
}

// The two buffs are left out of the saved text, and an appliedBuff found in the input is ignored:
// 7 is read as the neutral 1.
TEST(BaseStatRecord, SavedFormHasFourKeysAndTheBuffsStartNeutralAfterARead) {
    BaseStat stat(Stat::Dex, 4, 5, 6);
    stat.appliedBuff = 3.0f;
    stat.appliedUpgradeBuff = 9;
    const std::string json = RecordJson::ToJson(stat);
    EXPECT_EQ(json, R"({"Stat":5,"current":4,"max":5,"combatValue":6})");
    const auto read =
        RecordJson::FromJson<BaseStat>(R"({"Stat":5,"current":4,"max":5,"combatValue":6,"appliedBuff":7})");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Stat, Stat::Dex);
    EXPECT_EQ(read->current, 4);
    EXPECT_EQ(read->appliedBuff, 1.0f);
    EXPECT_EQ(read->appliedUpgradeBuff, 0);
}

// The initialiser order is unlocked, spent, earned, max; the last survives the reset.
TEST(ResourceInfoRecord, ResetKeepsTheBoughtCap) {
    ResourceInfo info{true, 30, 80, 120};
    info.Reset();
    EXPECT_FALSE(info.unlocked);
    EXPECT_EQ(info.spent, 0);
    EXPECT_EQ(info.earned, 0);
    EXPECT_EQ(info.max, 120);
    EXPECT_EQ(RecordJson::ToJson(info), R"({"unlocked":false,"spent":0,"earned":0,"max":120})");
}

struct LevelCase {
    Stat stat;
    std::int64_t amount;
    std::int32_t perLevel;
    std::int32_t level;
    float expected;
};

class LevelAmountTest : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelAmountTest, GrowsHitPointsByTriangleNumbersAndOtherStatsLinearly) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(BaseLevelingStat(c.stat, c.amount, c.perLevel).GetLevelAmount(c.level), c.expected);
}

// HP adds L(L+1)/2 - 1 to its amount and ignores perLevel: level 4 gives 100 + 10 - 1 = 109. Other
// stats add perLevel for each level after the first: 10 + 4 x 5 = 30 at level 6. In the last row
// 1000000 x 2999 passes the 32-bit range and wraps.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelAmountTest,
    ::testing::Values(LevelCase{Stat::HP, 100, 7, 1, 100.0f}, LevelCase{Stat::HP, 100, 7, 2, 102.0f},
                      LevelCase{Stat::HP, 100, 7, 3, 105.0f}, LevelCase{Stat::HP, 100, 7, 4, 109.0f},
                      LevelCase{Stat::HP, 100, 7, 141, 10110.0f}, LevelCase{Stat::Str, 10, 4, 1, 10.0f},
                      LevelCase{Stat::Str, 10, 4, 6, 30.0f},
                      // L(L+1) passes 2^31 here and wraps as 32-bit arithmetic does.
                      LevelCase{Stat::HP, 0, 0, 46341, -1073716338.0f},
                      LevelCase{Stat::Dex, 0, 1000000, 3000, -1295967296.0f}));

// The HP step from level 2 to 3 is the difference of their triangle numbers, 6 - 3 = 3; Str simply
// gains its perLevel of 4.
TEST(BaseLevelingStat, BuffToTheNextLevel) {
    EXPECT_EQ(BaseLevelingStat(Stat::HP, 100, 0).GetBuffNextLevel(2, 3), 3);
    EXPECT_EQ(BaseLevelingStat(Stat::Str, 10, 4).GetBuffNextLevel(5, 6), 4);
}

// Both are read through the interface, so the calls must reach the hero class's own overrides; a
// plain class answers zero.
TEST(BaseLevelingStat, ClassCapBuffsAreTheHeroClassesOnly) {
    CharacterClass plain;
    HeroClass hero;
    hero.StaminaCapBuff = 5;
    hero.ManaCapBuff = 9;
    const ICharacterClass& a = plain;
    const ICharacterClass& b = hero;
    EXPECT_EQ(a.CCStaminaCapBuff(), 0);
    EXPECT_EQ(a.CCManaCapBuff(), 0);
    EXPECT_EQ(b.CCStaminaCapBuff(), 5);
    EXPECT_EQ(b.CCManaCapBuff(), 9);
}

}  // namespace
}  // namespace vr
