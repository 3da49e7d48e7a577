/*
 * Checks the rules that a roll is built from, without a loot object: how rarity weights are formed
 * and drawn, how luck becomes a factor, which buckets count towards a table's total, when records
 * are equal, and how rating look-ups are kept. Most cases can be worked out by hand; those that
 * draw use a fixed seed, so they repeat exactly. Incomplete or doubled settings must end in a
 * DropDataError and not in a silent default.
 */
#include "common/BlankText.h"
#include "loot/records/DropConfig.h"
#include "loot/records/DropTable.h"
#include "loot/records/EnhancedDropTable.h"
#include "loot/records/LuckFactorUtilities.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <map>

namespace vr::test {
namespace {

// Gives Common its own base weight and the other rarities a shared one, with the same factor for
// each. The entries follow the order of RarityNames, which the test that erases one by index
// depends on.
DropRarityProbabilityConfig Weights(std::int32_t common, std::int32_t others, float factor) {
    DropRarityProbabilityConfig config;
    for (const auto& name : RarityNames) {
        config.baseWeights.push_back({name.Value, name.Value == Rarity::Common ? common : others});
        config.rarityWeightFactors.push_back({name.Value, factor});
    }
    return config;
}

TEST(RarityRollTest, ASingleCandidateIsAlwaysTheResultWhateverItsWeight) {
    engine::Random random(3);
    const std::vector<Rarity> rare{Rarity::Rare};
    // With factor 0 the single candidate weighs nothing, yet it must still be returned.
    for (const float factor : {0.0f, 1.0f}) {
        const auto config = Weights(50, 50, factor);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(config.RollRarityByTier(random, 10, 1.0f, 2.0f, &rare), Rarity::Rare);
        }
    }
}

TEST(RarityRollTest, AllWeightsZeroGiveTheFirstCandidateAndAnEmptyListCommon) {
    engine::Random random(3);
    const auto config = Weights(0, 0, 1.0f);
    // Without a list the candidates are the known rarities, starting with Common.
    EXPECT_EQ(config.RollRarityByTier(random, 10, 1.0f, 2.0f), Rarity::Common);
    const std::vector<Rarity> list{Rarity::Epic, Rarity::Rare};
    // With no weight to draw by, the order of the list decides: Epic stands before Rare.
    EXPECT_EQ(config.RollRarityByTier(random, 10, 1.0f, 2.0f, &list), Rarity::Epic);
    const std::vector<Rarity> empty;
    EXPECT_EQ(Weights(50, 50, 1.0f).RollRarityByTier(random, 10, 1.0f, 2.0f, &empty), Rarity::Common);
}

TEST(RarityRollTest, WithoutLuckOnlyCommonCanComeUp) {
    engine::Random random(11);
    // Luck is a multiplier for the rarer ones: 1 x 1000 x 50 x 0 = 0. Common keeps its base weight
    // of 5 and is the only one left to draw.
    const auto config = Weights(5, 1000, 1.0f);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(config.RollRarityByTier(random, 50, 1.0f, 0.0f), Rarity::Common);
    }
}

TEST(RarityRollTest, WeightsGrowWithTierAndLuckAndDrawInProportion) {
    const auto config = Weights(100, 50, 0.1f);
    // ceil(0.1 x 50 x 10 x 2) = 100.
    EXPECT_EQ(config.RarityEntryWeight(Rarity::Rare, 10, 2.0f), 100);
    // Common is not scaled by tier, luck or factor; scaled like the others it would be 0.1 x 100 x
    // 10 x 2 = 200.
    EXPECT_EQ(config.RarityEntryWeight(Rarity::Common, 10, 2.0f), 100);
    engine::Random random(5);
    const std::vector<Rarity> two{Rarity::Common, Rarity::Legendary};
    std::map<Rarity, int> seen;
    for (int i = 0; i < 2000; ++i) {
        ++seen[config.RollRarityByTier(random, 10, 1.0f, 2.0f, &two)];
    }
    // Both weigh 100, so half of the 2000 rolls is expected for each. The margin of 120 is more
    // than five standard deviations, about 22 each.
    EXPECT_NEAR(seen[Rarity::Common], 1000, 120);
    EXPECT_NEAR(seen[Rarity::Legendary], 1000, 120);
}

TEST(RarityRollTest, MissingWeightsAndDoubledCandidatesAreDataErrors) {
    engine::Random random(5);
    auto config = Weights(10, 10, 1.0f);
    // Index 2 is Rare in the order of RarityNames, as the message below confirms.
    config.rarityWeightFactors.erase(config.rarityWeightFactors.begin() + 2);
    try {
        config.RollRarityByTier(random, 1, 1.0f, 1.0f);
        // Reached when nothing was thrown. The try block is used instead of EXPECT_THROW because
        // the message matters too.
        FAIL() << "no error";
    } catch (const DropDataError& error) {
        EXPECT_STREQ(error.what(), "Rarity weight factor missing for Rare");
    }
    // The factor for Rare is still missing, but Common is looked at first, so its base weight is
    // the one reported.
    config.baseWeights.clear();
    try {
        config.RollRarityByTier(random, 1, 1.0f, 1.0f);
        FAIL() << "no error";
    } catch (const DropDataError& error) {
        EXPECT_STREQ(error.what(), "Rarity base weight missing for Common");
    }
    const std::vector<Rarity> twice{Rarity::Common, Rarity::Common};
    EXPECT_THROW(Weights(1, 1, 1.0f).RollRarityByTier(random, 1, 1.0f, 1.0f, &twice), DropDataError);
}

TEST(LuckFactorTest, FactorsFromTheLuckStat) {
    // A missing stat counts like zero luck. The neutral value differs by use: 0 takes away the
    // rarer weights, whereas gold and XP are multiplied by 1.
    EXPECT_EQ(LuckFactorUtilities::RarityLuckFactor(nullptr), 0.0f);
    EXPECT_EQ(LuckFactorUtilities::GoldXPLuckFactor(nullptr), 1.0f);
    const BaseStat zero(Stat::Lck, 0, 0);
    EXPECT_EQ(LuckFactorUtilities::RarityLuckFactor(&zero), 0.0f);
    EXPECT_EQ(LuckFactorUtilities::EnchantLuckFactor(&zero), 0.0f);
    EXPECT_EQ(LuckFactorUtilities::GoldXPLuckFactor(&zero), 1.0f);
    const BaseStat lucky(Stat::Lck, 250, 250);
    // Luck 250 gives 250 / 10 = 25 for rarity and enchants, but 1 + 250 / 1000 = 1.25 for gold and
    // XP.
    EXPECT_FLOAT_EQ(LuckFactorUtilities::RarityLuckFactor(&lucky), 25.0f);
    EXPECT_FLOAT_EQ(LuckFactorUtilities::EnchantLuckFactor(&lucky), 25.0f);
    EXPECT_FLOAT_EQ(LuckFactorUtilities::GoldXPLuckFactor(&lucky), 1.25f);
}

TEST(DropTableTest, TotalWeightCountsTheBucketsTheFlagsAdmit) {
    DropTable table;
    // The weights are powers of two, so a total shows exactly which buckets were added.
    table.DropWeightGold = 1;
    table.DropWeightXP = 2;
    table.DropWeightGear = 4;
    table.DropWeightEnchant = 8;
    table.DropWeightElement = 16;
    table.DropWeightSFA = 32;
    table.DropWeightCollectible = 64;
    table.DropWeightNeededCollectible = 128;
    table.DropWeightEverlerium = 256;
    table.DropWeightEveBolt = 512;
    // Element, SFA, Everlerium and EveBolt need no flag and together make the 816 used below.
    EXPECT_EQ(table.TotalWeight(false, false, false, false, false), 16 + 32 + 256 + 512);
    EXPECT_EQ(table.TotalWeight(true, true, true, true, true), 1023);
    EXPECT_EQ(table.TotalWeight(false, true, false, true, false), 16 + 32 + 256 + 512 + 2 + 8);
    // Two weights at the 32-bit maximum must be added in a wider type: the total is 4294968110.
    table.DropWeightGold = 2147483647;
    table.DropWeightXP = 2147483647;
    EXPECT_EQ(table.TotalWeight(true, true, false, false, false), 2LL * 2147483647 + 816);
}

TEST(DropTableTest, EqualityByIdWithBlankIdsUnequalUnderTheOperator) {
    DropTable a;
    DropTable b;
    a.IdKey = b.IdKey = "A";
    EXPECT_TRUE(a == b);
    // Blank ids are no proof of identity, so the operator tells two such tables apart while Equals
    // accepts them. An object still equals itself.
    a.IdKey = b.IdKey = "";
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a.Equals(nullptr));
    EnhancedDropTable c;
    EnhancedDropTable d;
    EXPECT_FALSE(c == d);
    EXPECT_TRUE(c.Equals(&d));
    c.tableItems.resize(2);
    c.tableItems[0].Weight = 3;
    // An enhanced table's total is the sum of its items: 3 + 4 = 7.
    c.tableItems[1].Weight = 4;
    EXPECT_EQ(c.TotalWeight(), 7);
}

// Rewards and drop tables compare their ids by the one record-id rule, so
// an id of vertical tab or form feed is as blank for them as for any record.
TEST(RecordIdEqualityTest, RewardsAndDropTablesCompareIdsAsEveryRecordDoes) {
    struct IdPair {
        const char* left;
        const char* right;
    };
    const IdPair pairs[] = {
        {"A", "A"}, {"A", "B"}, {"", ""}, {" ", " "}, {"\t\r\n", "\t\r\n"}, {"\v", "\v"}, {"\f", "\f"},
        {" \v\f", " \v\f"}, {"A\v", "A\v"}, {"A", "A "},
    };
    for (const IdPair& pair : pairs) {
        // Puts the ids in quotes so that a failure with blanks stays recognisable.
        SCOPED_TRACE(testing::Message() << '"' << pair.left << "\" vs \"" << pair.right << '"');
        GoldReward leftReward;
        GoldReward rightReward;
        leftReward.SetUniqueId(pair.left);
        rightReward.SetUniqueId(pair.right);
        DropTable leftTable;
        DropTable rightTable;
        leftTable.IdKey = pair.left;
        rightTable.IdKey = pair.right;
        EnhancedDropTable leftEnhanced;
        EnhancedDropTable rightEnhanced;
        leftEnhanced.IdKey = pair.left;
        rightEnhanced.IdKey = pair.right;
        // The expected result is taken from the shared rule and not written out per pair, so the
        // test demands agreement between the types. The compared objects are always separate ones,
        // so being the same object can't make them equal.
        const bool expected = SameRecordId(&leftTable, &rightTable, pair.left, pair.right);
        EXPECT_EQ(leftReward == rightReward, expected);
        EXPECT_EQ(leftTable == rightTable, expected);
        EXPECT_EQ(leftEnhanced == rightEnhanced, expected);
        EXPECT_EQ(IsBlankId(pair.left), IsBlankText(pair.left));
    }
}

TEST(DropWeightConfigTest, RatingDictIsBuiltOnceAndADoubledRatingIsAnError) {
    DropWeightConfig config;
    config.ratingQuantities.push_back({WeightRating::Common, 5});
    const auto& first = config.RatingDict();
    // Added after the first call and therefore ignored: the look-up keeps its address and its
    // single entry. Ratings have to be complete before it is first used.
    config.ratingQuantities.push_back({WeightRating::Base, 1});
    EXPECT_EQ(&config.RatingDict(), &first);
    EXPECT_EQ(config.RatingDict().size(), 1u);
    DropWeightConfig doubled;
    // A repeated rating is refused even though either quantity could have been taken.
    doubled.ratingQuantities = {{WeightRating::Base, 1}, {WeightRating::Base, 2}};
    EXPECT_THROW(doubled.RatingDict(), DropDataError);
}

}  // namespace
}  // namespace vr::test
