/*
 * Checks the arithmetic behind special powers without a scene or events: plain functions take a
 * config of four rates, an item and a balance, and return amounts or permissions. Divisions round
 * down to whole levels or bolts, fills stop at the balance, and a rate of zero or less yields
 * nothing. The last test covers the level sum that a power computes and stores on itself.
 */
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialsRules.h"
#include "gear/records/InstancedItem.h"

#include <gtest/gtest.h>

#include <limits>

namespace vr::test {
namespace {

// The four parameters have the same type, so swapped arguments would compile; the order is move
// levels per level, sparks per level, sparks per bolt, bolts per upgrade.
SpecialsConfig Rates(std::int32_t moves, std::int32_t sparks, std::int32_t perBolt, std::int32_t bolts) {
    SpecialsConfig config;
    config.MoveLevelsPerSpecialLevel = moves;
    config.EveSparksPerLevel = sparks;
    config.EveSparksPerBolt = perBolt;
    config.EveBoltsPerGearUpgrade = bolts;
    return config;
}

InstancedItem Gear(Rarity rarity, std::int32_t sparks, std::int32_t bolts) {
    InstancedItem item;
    item.Rarity = rarity;
    item.SparksApplied = sparks;
    item.BoltsApplied = bolts;
    return item;
}

// Remainders are dropped: 37 / 10 gives 3 and 12 / 5 gives 2.
TEST(SpecialsRulesTest, MoveLevelsBelowOneSpecialLevelAddNothing) {
    const SpecialsConfig config = Rates(10, 5, 10, 3);
    EXPECT_EQ(MoveLevelIncrement(9, config), 0);
    EXPECT_EQ(MoveLevelIncrement(10, config), 1);
    EXPECT_EQ(MoveLevelIncrement(37, config), 3);
    EXPECT_EQ(GearLevelsFromSparks(4, config), 0);
    EXPECT_EQ(GearLevelsFromSparks(12, config), 2);
}

TEST(SpecialsRulesTest, RatesNotAboveZeroGiveNothingAndAreReportedOnceEach) {
    for (const std::int32_t rate : {0, -3}) {
        const SpecialsConfig config = Rates(rate, rate, rate, rate);
        // The item has the right rarity, sparks and bolts, and the balance is 100, so a zero below
        // can only come from the rates.
        const InstancedItem item = Gear(Rarity::Inconceivable, 23, 10);
        EXPECT_EQ(MoveLevelIncrement(100, config), 0);
        EXPECT_EQ(GearLevelsFromSparks(100, config), 0);
        EXPECT_EQ(SparkFillAmount(item, 100, config), 0);
        EXPECT_EQ(BoltFillAmount(item, 100, config), 0);
        EXPECT_FALSE(ConvertSparksToBolts(100, config));
        EXPECT_FALSE(MayConvertSparks(100, config));
        EXPECT_EQ(CheckSpecialsConfig(config).size(), 4u);
    }
    EXPECT_TRUE(CheckSpecialsConfig(Rates(10, 5, 10, 3)).empty());
}

// With 23 sparks and 10 per level, 7 are missing to 30, or fewer if the balance runs out first. An
// item exactly on a level, such as 30, takes a full 10 more and not 0, so a fill can go on level
// by level.
TEST(SpecialsRulesTest, FillSparksTopsUpToTheNextLevelWithinTheBalance) {
    const SpecialsConfig config = Rates(10, 10, 10, 5);
    const InstancedItem item = Gear(Rarity::Inconceivable, 23, 0);
    EXPECT_EQ(SparkFillAmount(item, 100, config), 7);
    EXPECT_EQ(SparkFillAmount(item, 4, config), 4);
    EXPECT_EQ(SparkFillAmount(item, 0, config), 0);
    EXPECT_EQ(SparkFillAmount(Gear(Rarity::Inconceivable, 30, 0), 100, config), 10) << "a whole level";
    EXPECT_EQ(SparkFillAmount(Gear(Rarity::Legendary, 23, 0), 100, config), 0);
}

// From 10 bolts at 5 per upgrade a fill adds 5, which moves the level from 10 / 5 = 2 to 15 / 5 =
// 3. With 12 bolts 3 are missing, but a balance of 1 allows only 1.
TEST(SpecialsRulesTest, FillBoltsTopsUpToTheNextUltimateLevel) {
    const SpecialsConfig config = Rates(10, 10, 10, 5);
    InstancedItem item = Gear(Rarity::Inconceivable, 0, 10);
    EXPECT_EQ(BoltFillAmount(item, 9, config), 5);
    EXPECT_EQ(item.GetUltimateUpgradeLevel(5), 2);
    item.BoltsApplied += BoltFillAmount(item, 9, config);
    EXPECT_EQ(item.GetUltimateUpgradeLevel(5), 3);
    EXPECT_EQ(BoltFillAmount(Gear(Rarity::Inconceivable, 0, 12), 1, config), 1);
}

// At 10 sparks per bolt, 25 sparks buy 2 bolts for 20 and the other 5 stay unspent. Below the
// price of one bolt the result is empty, in step with MayConvertSparks.
TEST(SpecialsRulesTest, ConversionSpendsWholeBoltsWorthOnly) {
    const SpecialsConfig config = Rates(10, 5, 10, 3);
    const auto converted = ConvertSparksToBolts(25, config);
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->SparksSpent, 20);
    EXPECT_EQ(converted->BoltsGained, 2);
    EXPECT_FALSE(ConvertSparksToBolts(9, config));
    EXPECT_FALSE(MayConvertSparks(9, config));
    EXPECT_TRUE(MayConvertSparks(10, config));
}

// The amount comes before the balance, and an amount equal to the balance is allowed. No item at
// all disables dragging, just as a rarity below Inconceivable does.
TEST(SpecialsRulesTest, SingleAddsNeedInconceivableGearAPositiveAmountAndTheBalance) {
    const InstancedItem top = Gear(Rarity::Inconceivable, 0, 0);
    EXPECT_TRUE(MayAddSparks(top, 1, 1));
    EXPECT_FALSE(MayAddSparks(top, 1, 0));
    EXPECT_FALSE(MayAddSparks(top, -5, 100)) << "a negative add would hand sparks back";
    EXPECT_FALSE(MayAddSparks(Gear(Rarity::Epic, 0, 0), 1, 100));
    EXPECT_TRUE(MayAddBolts(top, 2, 2));
    EXPECT_FALSE(MayAddBolts(top, 0, 2));
    EXPECT_TRUE(DraggingDisabled(nullptr));
    const InstancedItem epic = Gear(Rarity::Epic, 0, 0);
    EXPECT_TRUE(DraggingDisabled(&epic));
    EXPECT_FALSE(DraggingDisabled(&top));
}

// CalculateLevel returns the sum and also stores it: 12 x 1 + 3 + 2 = 17, then 7 x 2 = 14.
TEST(SpecialsRulesTest, PowerLevelAddsMovesCharacterLevelTimesBaseLevelAndGear) {
    InstancedSpecialPower power;
    power.BaseLevel = 1;
    power.LevelsFromGear = 2;
    EXPECT_EQ(power.CalculateLevel(12, 3), 17);
    EXPECT_EQ(power.CurrentPowerLevel, 17);
    power.BaseLevel = 2;
    power.LevelsFromGear = 0;
    EXPECT_EQ(power.CalculateLevel(7, 0), 14);
    power.LevelsFromGear = 1;
    // Adding the gear level to the largest value would overflow a signed integer, which is
    // undefined in C++, so the sum has to stop at the maximum.
    EXPECT_EQ(power.CalculateLevel(0, std::numeric_limits<std::int64_t>::max()),
              std::numeric_limits<std::int64_t>::max());
}

}  // namespace
}  // namespace vr::test
