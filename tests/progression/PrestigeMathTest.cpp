/*
 * Checks the arithmetic behind prestige: the price of reaching a level, whether a balance covers
 * it, and the reward made up of a gold part and a renown part. Small builders fill the input
 * records, and the functions are called on them directly, without a fixture. Much of the weight
 * lies on rounding and on the ends of the integer ranges, where results are held at a limit or
 * marked as failed instead of wrapping round.
 */
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "progression/PrestigeMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace vr::test {
namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

PrestigeConfig Costs(float base, float factor) {
    PrestigeConfig config;
    config.Base = base;
    config.XPFactor = factor;
    return config;
}

// One price to check: base x factor x (toLevel - 1), rounded, should give cost.
struct CostCase {
    float base;
    float factor;
    std::int32_t toLevel;
    std::int32_t cost;
};

class CostToLevel : public ::testing::TestWithParam<CostCase> {};

TEST_P(CostToLevel, IsTheNearestIntegerWithHalvesToEven) {
    const CostCase c = GetParam();
    EXPECT_EQ(GetCostToLevel(Costs(c.base, c.factor), c.toLevel), c.cost);
}

// With base 2.5 and factor 1, level 4 costs 7.5, which goes to the even 8. Level 1 is the starting
// point and costs nothing. Level 2000000 would cost about 3.2 billion, beyond 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Levels, CostToLevel,
    ::testing::Values(CostCase{2.5f, 1.0f, 2, 2},  // 2.5 goes to the even 2
                      CostCase{2.5f, 1.0f, 3, 5}, CostCase{2.5f, 1.0f, 4, 8},
                      CostCase{1000.0f, 1.6f, 2, 1600}, CostCase{1000.0f, 1.6f, 3, 3200},
                      CostCase{1000.0f, 1.6f, 1, 0},
                      // Past the 32-bit range the price holds at the top, never negative.
                      CostCase{1000.0f, 1.6f, 2000000, 2147483647}));

TEST(CanLevel, AnExactBalanceLevelsAndOneLessDoesNot) {
    const PrestigeConfig config = Costs(1000.0f, 1.6f);
    EXPECT_TRUE(CanLevel(config, BigInteger(1600), 2));
    EXPECT_FALSE(CanLevel(config, BigInteger(1599), 2));
    // The balance is far beyond 64 bits, so it must be compared as a big integer and not narrowed
    // first.
    EXPECT_TRUE(CanLevel(config, BigInteger::Parse("123456789012345678901234567890"), 2));
    EXPECT_FALSE(CanLevel(config, BigInteger(-5), 2));
}

// Both factors are 100, so each 100 gold or renown is worth one point before rounding and boosts.
PrestigeRewardInputs Reward(std::int64_t gold, std::int32_t renown) {
    PrestigeRewardInputs in;
    in.GoldEarned = BigInteger(gold);
    in.PPFactorGold = 100;
    in.Renown = renown;
    in.PPFactorRenown = 100;
    return in;
}

// A boost contributes its amount times its level, so 0.05 at level 4 adds 0.2.
std::shared_ptr<PlayerCharacterBoost> PrestigeBoost(float amount, std::int32_t level) {
    auto definition = std::make_shared<CharacterBoost>();
    definition->BoostType = BoostType::PrestigePoints;
    definition->Amount = amount;
    auto boost = std::make_shared<PlayerCharacterBoost>();
    boost->Boost = definition;
    boost->CurrentLevel = level;
    return boost;
}

TEST(PrestigeReward, GoldAndRenownPartsWithoutBoostsAndWithTheDoubler) {
    PrestigeRewardInputs in = Reward(1000, 250);
    PrestigeRewardBreakdown reward = CalculatePrestigeReward(in);
    EXPECT_FALSE(reward.Failed);
    // Gold gives 1000 / 100 + 1 = 11, and renown gives 250 / 100 = 2.5, rounded up to 3.
    EXPECT_EQ(reward.GoldPart, 11);
    EXPECT_EQ(reward.RenownPart, 3);
    EXPECT_EQ(reward.Total, 14);
    EXPECT_EQ(reward.DoubledPart, 0);
    // 100 percent means no boost.
    EXPECT_EQ(reward.BoostPercent, 100);
    in.PP2x = true;
    reward = CalculatePrestigeReward(in);
    EXPECT_EQ(reward.Total, 28);
    // Holds the extra points from doubling, which Total already includes: 14 + 14 = 28.
    EXPECT_EQ(reward.DoubledPart, 14);
}

TEST(PrestigeReward, BoostsMultiplyEachPartAndTruncate) {
    PrestigeRewardInputs in = Reward(1000, 250);
    PlayerCharacterBoosts boosts;
    boosts.items.push_back(PrestigeBoost(0.05f, 4));
    // The Attack entry must be skipped; counting its 3.0 would inflate the result.
    std::vector<InstancedPartyBoost> achievements{{BoostType::Attack, 3.0f},
                                                  {BoostType::PrestigePoints, 0.25f}};
    in.CharacterBoosts = &boosts;
    in.PPBoostFactor = 0.1f;
    in.AchievementBoosts = &achievements;
    // The boosts are added, not multiplied together: 1 + 0.2 + 0.1 + 0.25 = 1.55. That gives 11 x
    // 1.55 = 17.05 and 3 x 1.55 = 4.65, each cut down before they are summed.
    const PrestigeRewardBreakdown reward = CalculatePrestigeReward(in);
    EXPECT_EQ(reward.GoldPart, 17);   // 17.05
    EXPECT_EQ(reward.RenownPart, 4);  // 4.65
    EXPECT_EQ(reward.Total, 21);
    EXPECT_EQ(reward.BoostPercent, 155);
}

TEST(PrestigeReward, WithoutACharacterBoostRecordThePartyBoostsStillCount) {
    PrestigeRewardInputs in = Reward(1000, 0);
    std::vector<InstancedPartyBoost> achievements{{BoostType::PrestigePoints, 1.0f}};
    in.AchievementBoosts = &achievements;
    in.PPBoostFactor = 1.0f;
    // The multiplier is 1 + 1 + 1 = 3, and zero renown adds nothing.
    EXPECT_EQ(CalculatePrestigeReward(in).Total, 33);  // 11 x 3
}

struct BaseCase {
    std::int64_t gold;
    std::int32_t renown;
    std::int64_t total;
};

class RewardBases : public ::testing::TestWithParam<BaseCase> {};

TEST_P(RewardBases, GoldTruncatesPlusOneAndRenownRoundsUp) {
    const BaseCase c = GetParam();
    EXPECT_EQ(CalculatePrestigeReward(Reward(c.gold, c.renown)).Total, c.total);
}

// No gold still earns 1 point, and 99 gold adds nothing to it. Renown rounds the other way: 1
// already earns a point, and 101 earns 2, for a total of 3.
INSTANTIATE_TEST_SUITE_P(Edges, RewardBases,
                         ::testing::Values(BaseCase{0, 0, 1}, BaseCase{99, 0, 1}, BaseCase{100, 0, 2},
                                           BaseCase{0, 1, 2}, BaseCase{0, 100, 2}, BaseCase{0, 101, 3}));

TEST(PrestigeReward, EveryFailureGivesTheLargestValueAndHalvedParts) {
    std::vector<PrestigeRewardInputs> broken;
    broken.push_back(Reward(1000, 250));
    broken.back().PPFactorGold = 0;
    broken.push_back(Reward(1000, 250));
    broken.back().PPFactorRenown = 0;
    broken.push_back(Reward(1000, 0));
    broken.back().PPFactorRenown = 0;  // 0 / 0
    PlayerCharacterBoosts twice;
    // Two prestige boosts on one character count as a failure; they are not added up.
    twice.items = {PrestigeBoost(0.1f, 1), PrestigeBoost(0.1f, 2)};
    broken.push_back(Reward(1000, 250));
    broken.back().CharacterBoosts = &twice;
    // A sum that fits, whose doubling does not.
    broken.push_back(Reward(0, 0));
    // The gold part comes to 2^62, which fits, but doubled it is 2^63, one past the largest value.
    broken.back().GoldEarned = BigInteger(std::int64_t{1} << 62) * BigInteger(100);
    broken.back().PP2x = true;
    broken.push_back(Reward(0, 0));
    // About 10^24 after division, too large for 64 bits even without doubling.
    broken.back().GoldEarned = BigInteger::Parse("99999999999999999999999999");
    for (std::size_t i = 0; i < broken.size(); ++i) {
        const PrestigeRewardBreakdown reward = CalculatePrestigeReward(broken[i]);
        EXPECT_TRUE(reward.Failed) << i;
        EXPECT_EQ(reward.Total, kMax) << i;
        // Each part gets half, so that adding the two can't overflow.
        EXPECT_EQ(reward.GoldPart, kMax / 2) << i;
        EXPECT_EQ(reward.RenownPart, kMax / 2) << i;
        // Stays 0 even for the case with the doubler switched on.
        EXPECT_EQ(reward.DoubledPart, 0) << i;
    }
}

TEST(PrestigeReward, ASumThatFitsIsNotTakenForAFailure) {
    PrestigeRewardInputs in = Reward(0, 0);
    in.GoldEarned = BigInteger(std::int64_t{1} << 62) * BigInteger(100);
    const PrestigeRewardBreakdown reward = CalculatePrestigeReward(in);
    EXPECT_FALSE(reward.Failed);
    // A large but valid result passes through unmarked. The usual extra 1 on the gold part doesn't
    // show at this size.
    EXPECT_EQ(reward.Total, std::int64_t{1} << 62);
}

TEST(SaturatingAdd, HoldsAtTheEndsOfTheRange) {
    EXPECT_EQ(SaturatingAdd(5, 7), 12);
    // Four past the largest value, so the sum stops there instead of wrapping to a negative
    // number.
    EXPECT_EQ(SaturatingAdd(kMax - 1, 5), kMax);
    EXPECT_EQ(SaturatingAdd(kMax, kMax), kMax);
    // The lower end holds in the same way.
    EXPECT_EQ(SaturatingAdd(std::numeric_limits<std::int64_t>::min(), -1),
              std::numeric_limits<std::int64_t>::min());
}

}  // namespace
}  // namespace vr::test
