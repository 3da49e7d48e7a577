/*
 * Checks how enchants are rolled, priced, merged and stored as JSON, and how missing or doubled
 * configuration rows are reported. The roll tests build a table of ten levels and tally many rolls
 * from a fixed seed, so each run sees the same numbers. The configuration tests first feed the row
 * check broken and packaged data directly, then drive it through the component that runs it when
 * core data is loaded.
 */
#include "gear/GearConfigCheck.h"
#include "gear/records/InstancedEnchantItem.h"

#include "data/catalogue/records/VersionConfig.h"
#include "loot/records/DropConfig.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"

#include <gtest/gtest.h>

#include <map>

namespace vr {
namespace {

// Level 1 gets its own weight because luck does not scale it, while the other nine share one
// weight and factor.
EnchantProbabilityConfig Table(std::int32_t firstWeight, std::int32_t otherWeight, float factor) {
    EnchantProbabilityConfig config;
    for (int level = 1; level <= 10; ++level) {
        // The last three numbers are the amounts for HP, for damage and for the remaining stats
        // tested here. For strength the amount equals the level, so a tally of amounts is also a
        // tally of levels.
        config.enchantProbabilityLevels.push_back({static_cast<EnchantLevel>(level),
                                                   level == 1 ? firstWeight : otherWeight, factor,
                                                   100 * level, 10 * level, level});
    }
    return config;
}

std::map<std::int32_t, int> Rolls(const EnchantProbabilityConfig& config, std::int32_t tier, Stat stat,
                                  float luck, int count = 2000) {
    // One generator serves the whole loop. Seeding a new one for each roll would repeat the same
    // result every time.
    engine::Random random(7);
    std::map<std::int32_t, int> seen;
    for (int i = 0; i < count; ++i) {
        ++seen[config.RollEnchantAmountByTier(random, tier, stat, luck)];
    }
    return seen;
}

TEST(EnchantRoll, WithoutLuckOnlyTheFirstLevelIsRolled) {
    // Luck 0 brings the weights of levels 2 to 10 to 0, so the 60 of level 1 is all that is left
    // to draw from.
    const auto seen = Rolls(Table(60, 10, 1.0f), 1, Stat::Str, 0.0f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->first, 1);
}

TEST(EnchantRoll, ScaledWeightsAreTierTimesLuckTimesFactorRoundedUp) {
    const EnchantLevelAmount second{EnchantLevel::Level2, 10, 1.0f, 0, 0, 0};
    // 10 x 2 x 0.5 x 1 = 10, with no rounding needed.
    EXPECT_EQ(EnchantProbabilityConfig::LevelWeight(second, 2, 0.5f), 10);
    const EnchantLevelAmount fraction{EnchantLevel::Level3, 201, 0.01f, 0, 0, 0};
    // 201 x 1 x 1 x 0.01 is 2.01 and rounds up to 3, so even a small fraction adds a whole point
    // of weight.
    EXPECT_EQ(EnchantProbabilityConfig::LevelWeight(fraction, 1, 1.0f), 3);
    const EnchantLevelAmount first{EnchantLevel::Level1, 60, 9.0f, 0, 0, 0};
    // Level 1 keeps its plain 60: neither the tier of 5, the luck of 0 nor the factor of 9 touches
    // it.
    EXPECT_EQ(EnchantProbabilityConfig::LevelWeight(first, 5, 0.0f), 60);
    const EnchantLevelAmount negative{EnchantLevel::Level4, -10, 1.0f, 0, 0, 0};
    // A negative product is held at 0, or it would lower the sum that the draw is made from.
    EXPECT_EQ(EnchantProbabilityConfig::LevelWeight(negative, 2, 1.0f), 0);
}

TEST(EnchantRoll, EveryLevelCanWinOnceLuckScalesItsWeight) {
    // Tier 2 times luck 0.5 is 1, so levels 2 to 10 weigh 10 each and 90 together, beside the 60
    // of level 1. Each of them can expect about 333 of the 5000 rolls, enough for all ten to
    // appear.
    const auto seen = Rolls(Table(60, 10, 1.0f), 2, Stat::Str, 0.5f, 5000);
    EXPECT_EQ(seen.size(), 10u);
    // Level 1 weighs 60 of 150.
    EXPECT_NEAR(seen.at(1) / 5000.0, 0.4, 0.05);
}

TEST(EnchantRoll, TheAmountFollowsTheStat) {
    const EnchantProbabilityConfig config = Table(60, 10, 1.0f);
    engine::Random random(3);
    // With luck 0 each roll lands on level 1, so the three results differ by the stat alone: 100,
    // 10 and 1.
    EXPECT_EQ(config.RollEnchantAmountByTier(random, 1, Stat::HP, 0.0f), 100);
    EXPECT_EQ(config.RollEnchantAmountByTier(random, 1, Stat::Dam, 0.0f), 10);
    EXPECT_EQ(config.RollEnchantAmountByTier(random, 1, Stat::Lck, 0.0f), 1);
}

TEST(EnchantRoll, AllWeightsZeroOrNoRowsGiveZero) {
    // The first weight is 0 and luck 0 removes the rest, so there is nothing to draw and the
    // amount is 0. An empty table ends the same way.
    EXPECT_EQ(Table(0, 10, 1.0f).RollEnchantAmountByTier(1, Stat::Str, 0.0f), 0);
    EXPECT_EQ(EnchantProbabilityConfig{}.RollEnchantAmountByTier(1, Stat::Str, 1.0f), 0);
}

TEST(EnchantRoll, MissingLevelsAreSkippedAndTheFirstRowOfALevelCounts) {
    EnchantProbabilityConfig config;
    // Level 3 is listed twice and the other levels are absent. Every roll must give the first
    // row's 33; a 99 would mean that the second row had been used.
    config.enchantProbabilityLevels = {{EnchantLevel::Level3, 5, 1.0f, 0, 0, 33},
                                       {EnchantLevel::Level3, 5, 1.0f, 0, 0, 99}};
    const auto seen = Rolls(config, 1, Stat::Str, 1.0f, 200);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.begin()->first, 33);
    // Tier 9 and luck 9 lift the other levels to 810 each against 60, so a result of 1 shows that
    // the list of allowed levels shut them out.
    const std::vector<EnchantLevel> onlyFirst{EnchantLevel::Level1};
    EXPECT_EQ(Table(60, 10, 1.0f).RollEnchantAmountByTier(9, Stat::Str, 9.0f, &onlyFirst), 1);
}

TEST(OwnedEnchant, PriceIsTheCeilingOfAmountTimesFactor) {
    // 3 x 0.5 = 1.5 becomes 2, while 4 x 0.5 is exactly 2 and is not raised further. The last case
    // would be 8,000,000,000 and stops at the largest 32-bit value instead of overflowing.
    EXPECT_EQ(InstancedEnchantItem(Stat::Str, 3).GetGoldSellingPrice(0.5f), 2);
    EXPECT_EQ(InstancedEnchantItem(Stat::Str, 4).GetGoldSellingPrice(0.5f), 2);
    EXPECT_EQ(InstancedEnchantItem(Stat::Str, 2'000'000'000).GetGoldSellingPrice(4.0f), 2147483647);
}

TEST(OwnedEnchant, AddItemTakesOnlyTheSameStat) {
    InstancedEnchantItem a(Stat::Str, 3);
    InstancedEnchantItem b(Stat::Int, 5);
    // A refused merge must leave both amounts alone, so a caller can keep both enchants when this
    // returns false.
    EXPECT_FALSE(a.AddItem(b));
    EXPECT_EQ(a.Amount, 3);
    EXPECT_EQ(b.Amount, 5);
    EXPECT_TRUE(a.AddItem(InstancedEnchantItem(Stat::Str, 4)));
    EXPECT_EQ(a.Amount, 7);
}

TEST(OwnedEnchant, EnchantsWithoutIdEqualOnlyThemselves) {
    // Both records are read without a UniqueId and agree in stat and amount. They must still count
    // as different enchants, or one could be taken for the other; an object compared with itself
    // stays equal.
    const auto a = engine::RecordJson::FromJson<InstancedEnchantItem>(R"({"Stat":1,"Amount":2})");
    const auto b = engine::RecordJson::FromJson<InstancedEnchantItem>(R"({"Stat":1,"Amount":2})");
    ASSERT_TRUE(a && b);
    EXPECT_FALSE(*a == *b);
    EXPECT_FALSE(a->Equals(*b));
    EXPECT_TRUE(*a == *a);
    const InstancedEnchantItem fresh(Stat::Dex, 1);
    // An enchant built from a stat and an amount gets its own id, 36 characters long, and two
    // built alike get different ones. The default constructor leaves the id empty.
    EXPECT_EQ(fresh.UniqueId.size(), 36u);
    EXPECT_NE(fresh.UniqueId, InstancedEnchantItem(Stat::Dex, 1).UniqueId);
    EXPECT_EQ(engine::RecordJson::ToJson(InstancedEnchantItem()), R"({"UniqueId":"","Stat":0,"Amount":0})");
}

TEST(EnchantWeights, FileFormReadsTheEnchantRatingsKey) {
    const auto config = engine::RecordJson::FromJson<EnchantWeightConfig>(
        R"({"DropTypeRatings":[{"TableType":1,"enchantRatings":[{"EnchantStat":1,"Quantity":5}]},
                               {"TableType":1,"enchantRatings":[{"EnchantStat":4,"Quantity":9}]},
                               {"TableType":2}]})");
    ASSERT_TRUE(config);
    const auto& dict = config->RatingDict();
    // Three rows give two entries because table type 1 occurs twice. Its first row wins, so Str
    // with 5 is kept and the row with 9 is ignored. Type 2 has no ratings and still gets an entry,
    // with an empty list.
    ASSERT_EQ(dict.size(), 2u);
    ASSERT_EQ(dict.at(DropTableType::StrAndCon).size(), 1u);
    EXPECT_EQ(dict.at(DropTableType::StrAndCon)[0].EnchantStat, Stat::Str);
    EXPECT_TRUE(dict.at(DropTableType::DexEtc).empty());
    EXPECT_NE(
        engine::RecordJson::ToJson(*config).find(R"("enchantRatings":[{"EnchantStat":1,"Quantity":5}])"),
        std::string::npos);
}

TEST(EnchantWeights, TheMapIsKeptOnceItHoldsEntries) {
    EnchantWeightConfig config;
    // Reading the empty config must not fix an empty map for good: the row added next still shows
    // up. Once the map holds an entry it is kept, so the later Dex row goes unseen. Rows therefore
    // have to be complete before the first read that finds any.
    EXPECT_TRUE(config.RatingDict().empty());
    config.DropTypeRatings.push_back({DropTableType::IntEtc, {{Stat::Int, 2}}});
    EXPECT_EQ(config.RatingDict().size(), 1u);
    config.DropTypeRatings.push_back({DropTableType::DexEtc, {{Stat::Dex, 2}}});
    EXPECT_EQ(config.RatingDict().size(), 1u);
}

TEST(GearConfigCheck, ReportsMissingAndDoubledRowsOnce) {
    VersionConfig version;
    // Stat and power rows are filled in completely first, so the only faults are the ones planted
    // below.
    for (const Stat stat : AllStats) {
        version.GearLevelingConfig.StatConfigs.push_back({stat, 1, 1, 1});
    }
    version.GearLevelingConfig.StatConfigs.push_back({Stat::Str, 9, 9, 9});
    for (const auto& rarity : RarityNames) {
        version.PowerRatingConfig.GearRarityModifiers.push_back({rarity.Value, 1.0f});
    }
    DropConfig drop;
    // One of six rarities is given, which leaves five to be reported, and dropping the last
    // enchant row leaves Level10 missing.
    drop.GearRarity.rarityStatModifiers = {{Rarity::Common, 1.0f}};
    drop.EnchantProbability = Table(1, 1, 1.0f);
    drop.EnchantProbability.enchantProbabilityLevels.pop_back();
    const auto problems = CheckGearConfigRows(&version, &drop);
    // The lists are compared in order: version problems come before drop problems, and the
    // rarities follow their own sequence.
    const std::vector<std::string> expected{
        "GearLevelingConfig.StatConfigs has 2 rows for Str; the first counts",
        "DropConfig.GearRarity has no row for Uncommon",
        "DropConfig.GearRarity has no row for Rare",
        "DropConfig.GearRarity has no row for Epic",
        "DropConfig.GearRarity has no row for Legendary",
        "DropConfig.GearRarity has no row for Inconceivable",
        "DropConfig.EnchantProbability has no row for Level10",
    };
    EXPECT_EQ(problems, expected);
}

TEST(GearConfigCheck, ThePackagedConfigsAreWhole) {
    const auto version = engine::RecordJson::FromJson<VersionConfig>(
        engine::Files::ReadText(std::string(VR_ASSETS_DIR) + "/v/v1/Conf/v/1/VersionConfig.json"));
    const auto drop = engine::RecordJson::FromJson<DropConfig>(
        engine::Files::ReadText(std::string(VR_ASSETS_DIR) + "/v/v1/Conf/d/1/DropConfig.json"));
    // Both files must have been read before they are dereferenced below.
    ASSERT_TRUE(version && drop);
    EXPECT_EQ(CheckGearConfigRows(&*version, &*drop), std::vector<std::string>{});
}

}  // namespace
}  // namespace vr

namespace vr {
namespace {

TEST(GearConfigChecker, ChecksOnEveryCoreDataLoad) {
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder(engine.Assets(), aliases);
    engine.LoadScene();
    engine::Node& node = engine.GetScene().CreateRoot("GearConfigChecker");
    // The node is inactive while the component is added and bound, so its event and config
    // references are in place when it becomes active.
    node.SetActive(false);
    auto& checker = node.AddComponent<GearConfigChecker>();
    checker.Bind(binder);
    node.SetActive(true);
    // An empty drop config lacks 6 rarity rows and 10 enchant levels, which makes the 16 problems
    // expected below.
    checker.SO_DropConfig->Value = std::make_shared<DropConfig>();
    engine::Log::Capture log;
    checker.SE_CoreGameDataLoaded->Raise();
    EXPECT_EQ(checker.Problems().size(), 16u);
    EXPECT_TRUE(log.Contains("DropConfig.EnchantProbability has no row for Level1"));
    // Without a drop config the same event must leave an empty list, so Problems describes the
    // latest load and does not pile up.
    checker.SO_DropConfig->Value.reset();
    checker.SE_CoreGameDataLoaded->Raise();
    EXPECT_TRUE(checker.Problems().empty());
    // Takes the node down while the engine, the aliases and the binder still exist.
    engine.GetScene().Clear();
}

}  // namespace
}  // namespace vr
