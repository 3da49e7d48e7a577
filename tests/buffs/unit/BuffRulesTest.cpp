/*
 * Pins down the arithmetic of prices, boost costs and strengths on records built by hand, with no
 * engine or events. Potion prices grow as big integers and upgrade prices as doubles;
 * ChargeablePrice turns either into a 64-bit amount or into nothing. Boost costs stay in 32 bits,
 * where the maximum stands for a cost that cannot be paid. Prices and descriptions are cached, so
 * the order of reads and data changes within a test matters.
 */
#include "buffs/BuffRules.h"
#include "buffs/records/BoostRules.h"
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/InstancedPotion.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "buffs/records/Upgrade.h"
#include "common/CheckedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace vr::test {
namespace {

// Sets no stock record; the tests reach the purchase count through InventoryOf.
std::shared_ptr<InstancedPotion> PotionWith(float factor, std::int32_t baseCost) {
    auto item = std::make_shared<Potion>();
    item->IdKey = "PT_Test";
    item->CostStackFactor = factor;
    item->BaseCost = baseCost;
    auto potion = std::make_shared<InstancedPotion>();
    potion->Item = item;
    return potion;
}

// The prices of consecutive purchases within one level.
std::vector<std::string> Prices(InstancedPotion& potion, int count) {
    std::vector<std::string> prices;
    for (int i = 0; i < count; ++i) {
        // The price is read before the count rises, so the first entry is the base cost with no
        // purchases made.
        prices.push_back(CurrentPrice(potion)->Value().ToString());
        InventoryOf(potion).QuantityPurchasedThisLevel += 1;
    }
    return prices;
}

struct PotionPriceCase {
    float factor;
    std::vector<std::string> prices;
};

class PotionPriceTest : public ::testing::TestWithParam<PotionPriceCase> {};

// The price is the base cost times the truncated factor to the power of the purchase count. A
// factor of 2.5 counts as 2 and gives 100, 200, 400, while 0.5 counts as 0 and makes everything
// after the first purchase 0.
TEST_P(PotionPriceTest, TheFactorIsTruncatedBeforeItGrowsThePrice) {
    const auto potion = PotionWith(GetParam().factor, 100);
    EXPECT_EQ(Prices(*potion, 3), GetParam().prices);
}

INSTANTIATE_TEST_SUITE_P(Factors, PotionPriceTest,
                         ::testing::Values(PotionPriceCase{1.9f, {"100", "100", "100"}},
                                           PotionPriceCase{2.5f, {"100", "200", "400"}},
                                           PotionPriceCase{1.5f, {"100", "100", "100"}},
                                           PotionPriceCase{0.5f, {"100", "0", "0"}},
                                           PotionPriceCase{3.0f, {"100", "300", "900"}}),
                         [](const ::testing::TestParamInfo<PotionPriceCase>& info) {
                             // Test names may not contain a dot, so 2.5 becomes Factor2_5.
                             // Rounding guards against a float product just below the whole
                             // number, which a plain cast would cut to the tenth below.
                             const int tenths = static_cast<int>(std::lround(info.param.factor * 10.0f));
                             return "Factor" + std::to_string(tenths / 10) + "_" +
                                    std::to_string(tenths % 10);
                         });

TEST(PotionPriceTest, ALevelUpBringsTheBaseCostBackAndAnUnchangedCountKeepsTheObject) {
    const auto potion = PotionWith(2.0f, 100);
    // Three purchases at factor 2 give 100 * 2 * 2 * 2 = 800.
    InventoryOf(*potion).QuantityPurchasedThisLevel = 3;
    const auto first = CurrentPrice(*potion);
    EXPECT_EQ(first->Value().ToString(), "800");
    EXPECT_EQ(CurrentPrice(*potion).get(), first.get());
    InventoryOf(*potion).QuantityPurchasedThisLevel = 0;
    EXPECT_EQ(CurrentPrice(*potion)->Value().ToString(), "100");
    // Even the changed count did not replace the object: its value was updated in place, so a
    // holder of the earlier pointer now reads 100 as well.
    EXPECT_EQ(CurrentPrice(*potion).get(), first.get());
}

TEST(PotionPriceTest, PricesBeyondTheChargeableRangeAreNeverCharged) {
    // A damaged purchase count must neither hang nor make a giant number.
    const auto doubling = PotionWith(2.0f, 100);
    InventoryOf(*doubling).QuantityPurchasedThisLevel = 2'000'000'000;
    EXPECT_FALSE(ChargeablePrice(CurrentPrice(*doubling)->Value()).has_value());
    // Doubling two billion times would need hundreds of millions of digits, so the growth has to
    // stop early, at a value that is already too large to charge.
    EXPECT_LT(CurrentPrice(*doubling)->Value().DecimalDigits(), 40);

    const auto notANumber = PotionWith(std::numeric_limits<float>::quiet_NaN(), 100);
    EXPECT_FALSE(ChargeablePrice(CurrentPrice(*notANumber)->Value()).has_value());

    const auto free = PotionWith(0.0f, 100);
    InventoryOf(*free).QuantityPurchasedThisLevel = 1;
    EXPECT_FALSE(ChargeablePrice(CurrentPrice(*free)->Value()).has_value());

    // One purchase gives 100 * -2 = -200; a negative price would pay the buyer.
    const auto negative = PotionWith(-2.0f, 100);
    InventoryOf(*negative).QuantityPurchasedThisLevel = 1;
    EXPECT_FALSE(ChargeablePrice(CurrentPrice(*negative)->Value()).has_value());
}

// Amounts are rounded to whole numbers before the range check, which is why 0.4 becomes 0 and
// yields no price. The upper limit itself is still chargeable, but one more is not.
TEST(ChargeablePriceTest, OnlyPricesAboveZeroWithinSixtyFourBitsAreCharged) {
    EXPECT_EQ(ChargeablePrice(100.0), 100);
    EXPECT_EQ(ChargeablePrice(337.5), 338);
    EXPECT_EQ(ChargeablePrice(0.4), std::nullopt);
    EXPECT_EQ(ChargeablePrice(-5.0), std::nullopt);
    EXPECT_EQ(ChargeablePrice(std::nan("")), std::nullopt);
    EXPECT_EQ(ChargeablePrice(std::numeric_limits<double>::infinity()), std::nullopt);
    EXPECT_EQ(ChargeablePrice(1e19), std::nullopt);
    EXPECT_EQ(ChargeablePrice(BigInteger(kMaxInt64)), kMaxInt64);
    EXPECT_EQ(ChargeablePrice(BigInteger(kMaxInt64) + BigInteger(1)), std::nullopt);
}

TEST(UpgradePriceTest, EachStackCostsTheFactorMoreRoundedHalfToEven) {
    Upgrade upgrade;
    upgrade.BaseCost = 100;
    upgrade.CostStackFactor = 1.5f;
    UpgradePrice price;
    std::vector<double> prices;
    for (int stacks = 0; stacks < 5; ++stacks) {
        prices.push_back(price.PriceFor(upgrade, stacks));
    }
    // Each price is worked out from the base and rounded at the end: 337.5 goes to the even 338,
    // and 506.25 to 506. Growing the rounded 338 instead would give 507.
    EXPECT_EQ(prices, (std::vector<double>{100, 150, 225, 338, 506}));
    // Cached for the same stack count, even when the data changes under it.
    upgrade.BaseCost = 1;
    EXPECT_EQ(price.PriceFor(upgrade, 4), 506);
    upgrade.BaseCost = 2'000'000'000;
    upgrade.CostStackFactor = 1e30f;
    // Three stacks were priced at 338 earlier, yet the new data takes effect here, so that earlier
    // count is no longer cached. The result, about 2e99, is far beyond 64 bits.
    EXPECT_FALSE(ChargeablePrice(price.PriceFor(upgrade, 3)).has_value());
}

// Each stack multiplies the time by one minus the factor: 0.95 cubed is 0.857375 and 0.9 squared
// is 0.81. The result is held between 0.01 and 1.
TEST(StackMultiplierTest, StacksShortenTheTimeAndTheFactorStaysWithinItsRange) {
    StackMultiplier speed;
    speed.Add(0.05f, 3);
    EXPECT_NEAR(speed.Value(), 0.857375f, 1e-6);
    StackMultiplier focus;
    focus.Add(0.1f, 2);
    EXPECT_NEAR(focus.Value(), 0.81f, 1e-6);

    StackMultiplier whole;
    whole.Add(1.0f, 1);  // would make the time 0
    EXPECT_FLOAT_EQ(whole.Value(), 0.01f);
    StackMultiplier beyond;
    // Two stacks of 1 - 1.5 = -0.5 would multiply to a plausible 0.25, so limiting the final
    // product alone is not enough; the factor has to be limited before the stacks are applied.
    beyond.Add(1.5f, 2);  // would flip the sign
    EXPECT_FLOAT_EQ(beyond.Value(), 0.01f);
    StackMultiplier negative;
    negative.Add(-0.5f, 4);  // would slow regeneration down
    EXPECT_FLOAT_EQ(negative.Value(), 1.0f);
    StackMultiplier many;
    // Separate calls multiply into the same value, and 80 halvings end at the floor instead of
    // reaching almost zero.
    many.Add(0.5f, 40);
    many.Add(0.5f, 40);
    EXPECT_FLOAT_EQ(many.Value(), 0.01f);
    // Judges a single stack's factor, without regard to the number of stacks.
    EXPECT_TRUE(StackMultiplier::IsClamped(1.0f));
    EXPECT_FALSE(StackMultiplier::IsClamped(0.05f));
}

TEST(BoostCostTest, EachLevelCostsTheInflationMoreAndAnOverflowIsUnaffordable) {
    auto boost = std::make_shared<CharacterBoost>();
    boost->BaseCost = 100;
    boost->Inflation = 50;
    PlayerCharacterBoost entry;
    entry.Boost = boost;
    std::vector<std::int32_t> costs;
    for (int level = 0; level < 3; ++level) {
        entry.CurrentLevel = level;
        costs.push_back(NextLevelCost(entry));
    }
    EXPECT_EQ(costs, (std::vector<std::int32_t>{100, 150, 200}));
    boost->BaseCost = 2'000'000'000;
    boost->Inflation = 2'000'000'000;
    // The sum is 2e9 + 3 * 2e9 = 8e9, which does not fit in 32 bits and so becomes the maximum
    // instead of wrapping to a cheap or negative cost.
    entry.CurrentLevel = 3;
    EXPECT_EQ(NextLevelCost(entry), kMaxInt32);
    entry.Boost = nullptr;
    EXPECT_EQ(NextLevelCost(entry), kMaxInt32);
}

TEST(BoostStrengthTest, OnlyALinkedEntryOfTheTypeCounts) {
    PlayerCharacterBoosts boosts;
    EXPECT_EQ(BoostStrength(nullptr, BoostType::Attack), 0.0f);
    // Has levels but no catalogue boost, hence neither a type to match nor an amount; the expected
    // 0.15 is the linked entry's 3 * 0.05 alone.
    auto unlinked = std::make_shared<PlayerCharacterBoost>();
    unlinked->CurrentLevel = 5;
    boosts.items.push_back(unlinked);
    auto attack = std::make_shared<CharacterBoost>();
    attack->BoostType = BoostType::Attack;
    attack->Amount = 0.05f;
    auto linked = std::make_shared<PlayerCharacterBoost>();
    linked->Boost = attack;
    linked->CurrentLevel = 3;
    boosts.items.push_back(linked);
    EXPECT_FLOAT_EQ(BoostStrength(&boosts, BoostType::Attack), 0.15f);
    EXPECT_EQ(BoostStrength(&boosts, BoostType::Defense), 0.0f);
}

TEST(PotionDescriptionTest, PlaceholdersAreFilledOnceAndCached) {
    Potion potion;
    potion.Quantity = 0.15f;
    potion.DescriptionKey = "Raises attack by {quantity-percent} for {quantity-int} level";
    // The percent form shows 0.15 as 15, while the int form rounds up, so 0.15 becomes 1 and 2.2
    // below becomes 3.
    EXPECT_EQ(ParsedDescription(potion), "Raises attack by 15% for 1 level");
    potion.Quantity = 3.0f;
    EXPECT_EQ(ParsedDescription(potion), "Raises attack by 15% for 1 level");
    // A fresh potion is needed, because the first one keeps returning its cached text.
    Potion rounded;
    rounded.Quantity = 2.2f;
    rounded.DescriptionKey = "{quantity-int} gold";
    EXPECT_EQ(ParsedDescription(rounded), "3 gold");
}

}  // namespace
}  // namespace vr::test
