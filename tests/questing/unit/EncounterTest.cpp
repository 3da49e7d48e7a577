/*
 * Checks how an encounter picks its enemy: which category is drawn, which quality the position
 * gives and how far the stats grow. The static rules are called directly with values worked out by
 * hand, while the draw is checked by counting. Draws builds many encounters from one seeded
 * generator, and the tests look at which category positions came up and how often.
 */
#include "questing/Encounter.h"

#include "QuestFixture.h"
#include "combat/EnemyRules.h"
#include "common/CheckedMath.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace vr {
namespace {

using test::MakeBranch;
using test::MakeCategory;

// The id carries the position ("C0", "C1" and so on), and Draws reads it back from the drawn
// enemy, so the one-letter prefix must stay one letter long.
std::vector<std::shared_ptr<NpcCategory>> Categories(int count) {
    std::vector<std::shared_ptr<NpcCategory>> list;
    for (int i = 0; i < count; ++i) {
        list.push_back(MakeCategory("C" + std::to_string(i)));
    }
    return list;
}

// How often each category position is drawn at a tier.
std::map<int, int> Draws(int categoryCount, int tier, int runs) {
    const auto categories = Categories(categoryCount);
    const auto branch = MakeBranch(5, 4, 3);
    // One generator serves all the runs; seeding it inside the loop would repeat the same draw
    // each time.
    engine::Random random(7);
    std::map<int, int> counts;
    for (int i = 0; i < runs; ++i) {
        EncounterPosition position;
        position.questLineTier = tier;
        Encounter e(*branch, categories, position, random);
        // substr(1) drops the prefix, so "C7" counts under 7. A position that is never drawn gets
        // no entry, and a later at() on it throws.
        counts[std::stoi(e.ChosenEnemy->NpcCategoryId.substr(1))]++;
    }
    return counts;
}

TEST(Encounter, ChunkIntoCutsGroupsOfTheRoundedUpSize) {
    const std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The group size is 10 / 4 rounded up, so 3, which gives groups of 3, 3, 3 and 1.
    const auto groups = Encounter::ChunkInto(ten, 4);
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0], (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(groups[3], (std::vector<int>{9}));
    // 5 / 4 rounds up to 2, giving 2, 2 and 1: there can be fewer groups than asked for.
    EXPECT_EQ(Encounter::ChunkInto(std::vector<int>{0, 1, 2, 3, 4}, 4).size(), 3u);
    EXPECT_TRUE(Encounter::ChunkInto(std::vector<int>{}, 4).empty());
}

TEST(Encounter, EarlyTiersDrawFromAWindowThatSlidesWithTheTier) {
    struct Case {
        int categories;
        int tier;
        std::set<int> positions;
    };
    // The window is three positions wide and starts at tier - 1: tier 7 of ten gives 6 to 8. Four
    // categories also get three positions at tier 1, although their groups hold one each.
    const Case cases[] = {{10, 1, {0, 1, 2}}, {10, 7, {6, 7, 8}}, {4, 1, {0, 1, 2}}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (const auto& [position, count] : Draws(c.categories, c.tier, 300)) {
            seen.insert(position);
        }
        EXPECT_EQ(seen, c.positions) << c.categories << " categories, tier " << c.tier;
    }
}

TEST(Encounter, PastTheLastWindowEveryGroupIsEquallyLikely) {
    // Ten categories at tier 8: groups 0-2, 3-5, 6-8 and 9; position 9 a quarter of the time.
    const auto ten = Draws(10, 8, 8000);
    EXPECT_NEAR(ten.at(9) / 8000.0, 0.25, 0.02);
    // Position 4 shares its group with 3 and 5, so it gets a third of a quarter.
    EXPECT_NEAR(ten.at(4) / 8000.0, 1.0 / 12.0, 0.015);
    // Five categories: groups 0-1, 2-3 and 4; position 4 a third of the time.
    const auto five = Draws(5, 3, 6000);
    EXPECT_NEAR(five.at(4) / 6000.0, 1.0 / 3.0, 0.025);
    // Four categories from tier 2 on: one each.
    const auto four = Draws(4, 2, 4000);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(four.at(i) / 4000.0, 0.25, 0.025) << i;
    }
}

TEST(Encounter, QualityFollowsThePositionInTheQuest) {
    const auto branch = MakeBranch(5, 4, 3);
    EXPECT_EQ(Encounter::QualityAt(*branch, 0, 3), EnemyQuality::Minion);
    // With five encounters per quest, index 4 is the last one. It is an Elite in an ordinary quest
    // and a Boss in the last of the four quests, index 3.
    EXPECT_EQ(Encounter::QualityAt(*branch, 2, 4), EnemyQuality::Elite);
    EXPECT_EQ(Encounter::QualityAt(*branch, 3, 4), EnemyQuality::Boss);
    engine::Random random(1);
    EncounterPosition last;
    last.questIndex = 3;
    last.encounterIndex = 4;
    EXPECT_EQ(Encounter(*branch, Categories(4), last, random).ChosenEnemy->Quality, EnemyQuality::Boss);
}

TEST(Encounter, TheEnemyGrowsWithQuestAndLineIndexRoundedToEven) {
    EncounterPosition p;
    p.questDifficultyMod = 0.5f;
    p.questLineDiffMod = 0.25f;
    p.questIndex = 3;
    EXPECT_FLOAT_EQ(Encounter::GrowthFactor(p), 1.0f);
    p.questIndex = 4;
    p.questLineIndex = 6;
    EXPECT_FLOAT_EQ(Encounter::GrowthFactor(p), 1.875f);
    p.questDifficultyMod = 0.0f;
    p.questLineDiffMod = -2.0f;
    EXPECT_FLOAT_EQ(Encounter::GrowthFactor(p), 1.0f) << "a mod of 0 or below never adds growth";

    InstancedNpcCharacter enemy;
    enemy.baseStats = {BaseStat(Stat::HP, 100, 100), BaseStat(Stat::Dam, 4, 4)};
    enemy.AttackFactor.SetValue(BigDecimal(2));
    Encounter::Grow(enemy, 1.875f);
    // 100 × 1.875 = 187.5, whose even neighbour is 188. The maximum and the current value grow
    // together, so the enemy still starts at full health.
    EXPECT_EQ(enemy.baseStats[0].max, 188);
    EXPECT_EQ(enemy.baseStats[0].current, 188);
    EXPECT_EQ(enemy.baseStats[1].current, 8);  // 7.5 to the even neighbour
    // The attack factor is not rounded: 2 × 1.875 stays 3.75.
    EXPECT_EQ(enemy.AttackFactor.Value(), BigDecimal(3.75));

    InstancedNpcCharacter huge;
    // Four times half the range would overflow, so the result has to stop at the largest value and
    // not wrap to a negative one.
    huge.baseStats = {BaseStat(Stat::HP, kMaxInt64 / 2, kMaxInt64 / 2)};
    Encounter::Grow(huge, 4.0f);
    EXPECT_EQ(huge.baseStats[0].max, kMaxInt64);
    EXPECT_EQ(huge.baseStats[0].current, kMaxInt64);
}

TEST(Encounter, NoCategoriesMakeNoEnemy) {
    engine::Random random(1);
    EXPECT_EQ(Encounter(*MakeBranch(5, 4, 3), {}, EncounterPosition{}, random).ChosenEnemy, nullptr);
}

}  // namespace
}  // namespace vr
