/*
 * Checks the questing combat policy, partly in whole fights and partly by calling its damage and
 * regeneration methods directly. In a fight the engine advances in frames of 1/60 s and works
 * through the policy, which reads the QuestWorld and reports wins, defeats and drops back into it
 * through the hooks. The tests then compare those records and the progress with counts worked out
 * from the branch. The generators get fixed seeds, so strikes can be compared between runs.
 */
#include "questing/QuestingCombatPolicy.h"

#include "QuestFixture.h"
#include "combat/CombatEngine.h"
#include "combat/EnemyRules.h"
#include "common/AnalyticsManager.h"
#include "platform/engine/AnalyticsSink.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <variant>

namespace vr {
namespace {

using test::QuestWorld;

// Runs the fight on the engine alone (no board, no animations: the
// fallbacks complete every strike) until the wins are reached.
void FightUntil(QuestWorld& world, CombatEngine& engine, int wins) {
    engine.BeginCombatFallback();
    // The cap is ten minutes of fight time, so a stalled fight ends here and fails the caller's
    // checks instead of hanging. A defeat ends the loop as well, so callers check the number of
    // wins or defeats afterwards.
    for (int frame = 0; frame < 60 * 60 * 10 && world.wins < wins && world.defeats == 0; ++frame) {
        engine.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
}

// The order of the members matters: they are built from top to bottom, the policy needs the
// world's lambdas, and the engine needs the policy and the generator. They are destroyed in
// reverse, so the engine goes first.
struct Fight {
    QuestWorld world;
    QuestingCombatPolicy policy{world.Context(), world.Hooks()};
    engine::Random random{11};
    CombatEngine engine{policy, random};
};

TEST(QuestingPolicy, ThreeWinsEndTheFirstQuestWithARandomDropOfTwoOrThree) {
    Fight f;
    FightUntil(f.world, f.engine, 3);
    ASSERT_EQ(f.world.wins, 3);
    ASSERT_EQ(f.world.drops.size(), 1u);
    EXPECT_EQ(f.world.drops[0].DropTable->IdKey, "DT_Quest");
    EXPECT_GE(f.world.drops[0].DropQuantity, 2);
    EXPECT_LE(f.world.drops[0].DropQuantity, 3);
    EXPECT_EQ(f.world.drops[0].Tier, 1);
    EXPECT_EQ(f.world.drops[0].SourceInfo.SourceType, DropSource::Quest);
    // The third win was at encounter index 2, the last of the quest, so the encounter returns to 0
    // and the quest moves up by one.
    EXPECT_EQ(f.world.progress->CurrentQuestIndex, 1);
    EXPECT_EQ(f.world.progress->CurrentEncounterIndex, 0);
    EXPECT_EQ(f.world.progress->HighestCompletedQuestIndex, 1);
}

TEST(QuestingPolicy, QuestsLinesAndTiersCompleteWithTheirDrops) {
    Fight f;
    f.world.AddAuthored(0, 0, 1);  // the end of tier 1
    f.world.AddAuthored(0, 1, 1);  // the end of line 1
    // 3 encounters × 2 quests × 2 lines = 12 wins, exactly one tier.
    FightUntil(f.world, f.engine, 12);
    ASSERT_EQ(f.world.wins, 12);
    // Quest 1 random, line 1 authored, quest 1 of line 2 random, tier end: authored and the random line drop.
    ASSERT_EQ(f.world.authoredAsked.size(), 2u);
    // Ids count from 1 while the progress counts from 0, so finishing line index 0 asks for QL1.
    EXPECT_EQ(f.world.authoredAsked[0].first, "Q0_QL1_QLT1");
    EXPECT_EQ(f.world.authoredAsked[0].second, AuthoredDropKind::QuestLine);
    EXPECT_EQ(f.world.authoredAsked[1].first, "Q0_QL0_QLT1");
    EXPECT_EQ(f.world.authoredAsked[1].second, AuthoredDropKind::QuestLineTier);
    ASSERT_EQ(f.world.drops.size(), 3u);
    EXPECT_EQ(f.world.drops[2].DropTable->IdKey, "DT_Line");
    EXPECT_EQ(f.world.drops[2].DropQuantity, 3);
    EXPECT_EQ(f.world.drops[2].Tier, 2) << "the tier's line drop is rolled at the new tier";
    // The hook receives the tier that begins, not the one just finished.
    EXPECT_EQ(f.world.tiers, std::vector<std::int32_t>{2});
    const QuestBranchProgress& p = *f.world.progress;
    EXPECT_EQ(p.CurrentQuestLineTier, 2);
    EXPECT_EQ(p.CurrentQuestLineIndex + p.CurrentQuestIndex + p.CurrentEncounterIndex, 0);
    EXPECT_EQ(p.HighestCompletedQuestLineTier, 2);
}

TEST(QuestingPolicy, OnlyTheFirstQuestOfTheFirstLineInTierOneReachesTheEngineAnalytics) {
    engine::AnalyticsSink engineAnalytics;
    AnalyticsManager::Connect(nullptr, &engineAnalytics);
    Fight f;
    // Three quests per line let six wins finish two quests inside the first line. With two quests,
    // the sixth win would end the line instead.
    f.world.branch = test::MakeBranch(3, 3, 2);
    FightUntil(f.world, f.engine, 6);
    // The manager was given a pointer to the local sink, so it is disconnected before the sink
    // goes away. This comes ahead of the first ASSERT, which could leave the test early.
    AnalyticsManager::Connect(nullptr, nullptr);
    ASSERT_EQ(f.world.wins, 6);
    std::vector<engine::AnalyticsEvent> completions;
    for (const engine::AnalyticsEvent& event : engineAnalytics.Recent()) {
        if (event.name == "QuestComplete") {
            completions.push_back(event);
        }
    }
    ASSERT_EQ(completions.size(), 1u) << "the second quest's end goes to the cloud analytics only";
    ASSERT_TRUE(completions[0].hasParameters);
    bool questOne = false;
    for (const auto& [name, value] : completions[0].parameters) {
        const bool one = std::visit(
            [](const auto& x) {
                // The parameter values are a variant. Types that are not numbers take the other
                // branch, because comparing them with 1 might not compile.
                if constexpr (std::is_arithmetic_v<std::decay_t<decltype(x)>>) {
                    return x == 1;
                } else {
                    return false;
                }
            },
            value);
        questOne = questOne || (name == "Quest" && one);
    }
    EXPECT_TRUE(questOne);
}

TEST(QuestingPolicy, AnEarnedAuthoredDropIsNotAskedForAgainAndTheRandomDropPays) {
    Fight f;
    f.world.AddAuthored(1, 1, 1);
    // This text has to equal the id built from the numbers 1, 1, 1 above, since the id is what
    // marks a drop as already earned.
    f.world.pc->EarnedQuestingRewards().push_back("Q1_QL1_QLT1");
    FightUntil(f.world, f.engine, 3);
    EXPECT_TRUE(f.world.authoredAsked.empty());
    EXPECT_EQ(f.world.drops.size(), 1u);
}

TEST(QuestingPolicy, ADefeatRestartsOnlyTheQuestAtItsFirstEncounter) {
    Fight f;
    // 5 hit points and damage 1, against enemies from a table with 100 hit points, make sure the
    // hero loses.
    f.world.pc = test::MakeHero(5, 1);
    f.world.branch = test::MakeBranch(5, 4, 3);
    // The context hands out this same progress object, so changes the policy makes during the
    // fight show through the reference.
    QuestBranchProgress& p = *f.world.progress;
    p.CurrentQuestLineTier = 2;
    p.CurrentQuestLineIndex = 1;
    p.CurrentQuestIndex = 2;
    p.CurrentEncounterIndex = 3;
    // The highest position starts equal to the current one, so the check at the end can tell that
    // the encounter was reset in one and kept in the other.
    p.HighestCompletedQuestLineTier = 2;
    p.HighestCompletedQuestLineIndex = 1;
    p.HighestCompletedQuestIndex = 2;
    p.HighestCompletedEncounterIndex = 3;
    for (const auto& category : f.world.categories) {
        // The base damage of 2 times 50 is far above the hero's 5 hit points.
        category->BaseDamageModifier = 50.0f;
    }
    FightUntil(f.world, f.engine, 1);
    ASSERT_EQ(f.world.defeats, 1);
    EXPECT_EQ(p.CurrentEncounterIndex, 0);
    EXPECT_EQ(p.CurrentQuestIndex, 2);
    EXPECT_EQ(p.CurrentQuestLineIndex, 1);
    EXPECT_EQ(p.CurrentQuestLineTier, 2);
    EXPECT_EQ(p.HighestCompletedEncounterIndex, 3) << "the highest position is never lowered";
    EXPECT_TRUE(f.world.drops.empty());
}

// After each defeat the screen refills the character and restarts 1.25 s
// later, then the countdown starts combat; each restart faces a fresh enemy
// of the quest's first encounter, never the one that won.
TEST(QuestingPolicy, EveryRestartAfterADefeatSetsUpANewEncounterAtTheQuestsStart) {
    Fight f;
    f.world.pc = test::MakeHero(5, 1);
    f.world.branch = test::MakeBranch(3, 2, 2);
    // The start is the last encounter of the line's last quest, so the first enemy is a Boss. The
    // Minions that follow can then only come from the restarted quest.
    f.world.progress->CurrentQuestIndex = 1;
    f.world.progress->CurrentEncounterIndex = 2;  // the line's boss
    for (const auto& category : f.world.categories) {
        category->BaseDamageModifier = 50.0f;
    }
    // Health and progress change as the fight goes on, so they are recorded at the moment the
    // enemy appears. Holding the pointer keeps each past enemy alive; otherwise a new one could
    // get the same address and look like the old one.
    struct Faced {
        std::shared_ptr<InstancedNpcCharacter> enemy;
        EnemyQuality quality;
        bool fullHealth;
        std::int32_t encounter;
    };
    std::vector<Faced> faced;
    f.policy.Hooks().enemyChanged = [&](std::shared_ptr<InstancedNpcCharacter> enemy) {
        // A failed ASSERT here leaves only the lambda, not the test, but it does prevent the null
        // from being read below.
        ASSERT_NE(enemy, nullptr);
        const BaseStat& hp = OpponentHPStat(*enemy);
        faced.push_back({enemy, enemy->Quality, hp.current == hp.max && hp.current > 0,
                         f.world.progress->CurrentEncounterIndex});
    };
    // This replaces the world's own hook, so it has to keep the count that ends the loop below.
    f.policy.Hooks().defeated = [&] {
        ++f.world.defeats;
        for (BaseStat& stat : f.world.pc->computedStats) {
            if (stat.Stat == Stat::HP) {
                // combatValue is the health used in the fight. It is refilled here so that the
                // next fight doesn't begin with a beaten hero.
                stat.combatValue = stat.ComputedCurrent();
            }
        }
        // The second timer is started from the first one's callback under the same key, so they
        // run one after the other: 1.25 + 3.5 = 4.75 s from the defeat to the next combat.
        f.engine.Timers().Start(CombatTimers::Key::Transition, 1.25, false, [&] {
            f.engine.BeginCombatFallback();
            f.engine.Timers().Start(CombatTimers::Key::Transition, 3.5, false, [&] { f.engine.BeginCombat(); });
        });
    };
    f.engine.BeginCombatFallback();
    f.engine.BeginCombat();
    // At most 120 s of fight time; the three waits between four defeats take 14.25 s of it.
    for (int frame = 0; frame < 60 * 120 && f.world.defeats < 4; ++frame) {
        f.engine.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    ASSERT_EQ(f.world.defeats, 4);
    ASSERT_GE(faced.size(), 4u) << "a restart set up no encounter";
    EXPECT_EQ(faced[0].quality, EnemyQuality::Boss);
    // Starts at 1 because each enemy is compared with the one before it; entry 0 is the Boss of
    // the first fight.
    for (std::size_t i = 1; i < faced.size(); ++i) {
        SCOPED_TRACE("restart " + std::to_string(i));
        EXPECT_NE(faced[i].enemy, faced[i - 1].enemy) << "the enemy that won is fought again";
        EXPECT_TRUE(faced[i].fullHealth);
        EXPECT_EQ(faced[i].encounter, 0);
        EXPECT_EQ(faced[i].quality, EnemyQuality::Minion);
    }
    EXPECT_EQ(f.world.progress->CurrentQuestIndex, 1) << "the quest stays";
}

TEST(QuestingPolicy, TheCharacterStrikesFirstOneSecondAfterTheEncounterBegins) {
    Fight f;
    std::vector<float> strikes;
    float now = 0.0f;
    // Hero strikes are stored as positive times and enemy strikes as negative ones, so a single
    // list shows who struck first: an enemy strike in front would fail the check for more than 1.
    f.policy.Hooks().characterStrikes = [&] { strikes.push_back(now); };
    f.policy.Hooks().enemyStrikes = [&] { strikes.push_back(-now); };
    f.engine.BeginCombatFallback();
    f.engine.BeginCombat();
    // 70 frames are about 1.17 s, enough for the first strike but too short for a second one. The
    // upper limit of 1.05 s leaves three frames of slack.
    for (int frame = 0; frame < 70; ++frame) {
        now += 1.0f / 60.0f;
        f.engine.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_GT(strikes[0], 1.0f);
    EXPECT_LT(strikes[0], 1.05f);
}

// A fixed enemy for the damage formulas: its defence factor of 2 halves the hero's strike, and its
// Dam of 3 is what it strikes back with.
std::shared_ptr<InstancedNpcCharacter> Dummy(std::int64_t hp) {
    auto enemy = std::make_shared<InstancedNpcCharacter>();
    enemy->baseStats = {BaseStat(Stat::HP, hp, hp), BaseStat(Stat::Dam, 3, 3)};
    enemy->AttackFactor.SetValue(BigDecimal(1));
    enemy->DefenseFactor.SetValue(BigDecimal(2));
    return enemy;
}

// Each call builds a new policy, engine and generator, so two calls with the same seed meet the
// same random numbers and differ only in the gauge.
std::int64_t Strike(QuestWorld& world, float percentFull, std::uint64_t seed) {
    world.tap->PercentFull = percentFull;
    auto config = std::make_shared<TagGaugeConfig>();
    // A boost of 1 adds the whole damage once more when the gauge is full.
    config->MaxDAMBoost = 1.0f;
    world.tap->Config = config;
    QuestingCombatPolicy policy(world.Context(), world.Hooks());
    // The enemy has to be in place before CalculateDPT, because its factors enter the result.
    policy.SetEnemyForTest(Dummy(1000000));
    policy.CalculateDPT();
    engine::Random random(seed);
    CombatEngine engine(policy, random);
    return SaturatingToInt64(policy.PartyStrikeDamage(engine, policy.Roster()[0]));
}

TEST(QuestingPolicy, TheTapGaugeRaisesTheStrikeInProportionToItsFill) {
    QuestWorld world;
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        const std::int64_t plain = Strike(world, 0.0f, seed);
        EXPECT_EQ(Strike(world, 1.0f, seed), 2 * plain) << seed;
        // The halves come out exact because the plain strike is an even number, 100 or, with the
        // crit boost, 200.
        EXPECT_EQ(Strike(world, 0.5f, seed), plain + plain / 2) << seed;
    }
    EXPECT_EQ(Strike(world, 0.0f, 1), 100) << "AF 1 / enemy DF 2 × Dam 200";
}

TEST(QuestingPolicy, DamageValuesAndTheirFloors) {
    QuestWorld world;
    world.pc = test::MakeHero(100, 0);
    // Index 2 is Con in MakeHero's list. At 50 it exceeds the enemy's damage, while Dam 0 leaves
    // the hero with none of his own.
    world.pc->computedStats[2] = BaseStat(Stat::Con, 50, 50, 50);
    QuestingCombatPolicy policy(world.Context(), world.Hooks());
    policy.SetEnemyForTest(Dummy(10));
    policy.CalculateDPT();
    EXPECT_EQ(policy.activePlayerCharacterDPT(), BigDecimal());
    // 1 / 1 × 3 - 50 = -47: this value is not held at 0.
    EXPECT_EQ(policy.opponentDPT(), BigDecimal(3 - 50)) << "enemy AF / the character's DF × Dam − its Con";
    engine::Random random(4);
    CombatEngine engine(policy, random);
    // The policy itself raises the hero's strike to 1. The enemy's strike below stays under 1, and
    // the floor is left to the engine.
    EXPECT_EQ(SaturatingToInt64(policy.PartyStrikeDamage(engine, policy.Roster()[0])), 1);
    EXPECT_LT(policy.EnemyStrikeDamage(engine, policy.Roster()[0]), 1) << "the engine deals at least 1";
}

TEST(QuestingPolicy, CritBoostDoublesAboutOneStrikeInAHundred) {
    QuestWorld world;
    int doubled = 0;
    // Each seed gives one strike, 100 normally and 200 when doubled. About 40 of the 4000 are
    // expected, and the tolerance accepts roughly 20 to 60.
    for (std::uint64_t seed = 1; seed <= 4000; ++seed) {
        doubled += Strike(world, 0.0f, seed) == 200 ? 1 : 0;
    }
    EXPECT_NEAR(doubled / 4000.0, 0.01, 0.005);
}

TEST(QuestingPolicy, RegenerationIsTheRoundedUpFactorUpToFullHealth) {
    QuestWorld world;
    world.regenFactor = 2.3f;
    QuestingCombatPolicy policy(world.Context(), world.Hooks());
    // The policy reads the character again on each call, so changes made through this reference
    // count without building a new policy.
    BaseStat& hp = world.pc->computedStats[0];
    hp.combatValue = 480;
    hp.current = hp.max = 500;
    // 2.3 rounds up to 3, and 20 points are missing, so all 3 are given. At 499 only one point is
    // missing and the amount is cut to 1.
    EXPECT_EQ(policy.RegenAmount(policy.Roster()[0]), 3);
    hp.combatValue = 499;
    EXPECT_EQ(policy.RegenAmount(policy.Roster()[0]), 1);
    world.regenFactor = 0.0f;
    EXPECT_EQ(policy.RegenAmount(policy.Roster()[0]), 0);
}

TEST(QuestingPolicy, OutsideQuestingNoEncounterIsSetUp) {
    Fight f;
    // The policy asks for this flag when it is called, so clearing it after construction is
    // enough.
    f.world.questing = false;
    f.policy.SetupNextEncounter(f.engine);
    EXPECT_EQ(f.policy.Enemy(), nullptr);
}

}  // namespace
}  // namespace vr
