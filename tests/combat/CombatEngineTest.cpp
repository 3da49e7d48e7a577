/*
 * Runs fights in the sample dungeon and checks damage, turn order, HP limits, room changes,
 * potions, resuming and the ways a run ends. Fight joins a policy, which holds the run's records
 * and works out damage, with a seeded random source and an engine, which keeps time and attack
 * counts. Tests usually enter with BeginCombatFallback to set up an encounter, then step Update
 * frame by frame or call one engine step directly. Results come back through the context's hooks
 * and OnStrike, so these must be set before the step that fires them.
 */
#include "buffs/records/CharacterBoost.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/DungeonCombatPolicy.h"
#include "combat/EnemyRules.h"
#include "combat/demo/SampleDungeon.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/Dungeonality.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"
#include "progression/records/InstancedMove.h"
#include "progression/records/PartyMove.h"
#include "combat/records/NpcBaseData.h"
#include "dungeons/records/DungeonBaseData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vr {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Stuns on each call, without a random draw, so a test on turn order does not depend on the seed.
// Setting power to null says that no particular power caused it.
class StunAlways : public ICombatSpecials {
public:
    bool CalculateStun(PlayerCharacter&, Power& power) override {
        power = nullptr;
        return true;
    }
};

// Returns a fixed multiplier of 1.5, which a float holds exactly, so any error in a result comes
// from the big number arithmetic.
class CritTimesOneAndHalf : public ICombatSpecials {
public:
    bool CalculateCrit(PlayerCharacter&, float& damMod, Power& power) override {
        damMod = 1.5f;
        power = nullptr;
        return true;
    }
};

// The callbacks capture this, so a Fight must not be copied or moved after it is built. A test may
// replace a hook, but then the completed or failed flag that the hook was setting no longer
// changes, and Frames won't stop on it.
struct Fight {
    explicit Fight(int rooms = 3, std::uint64_t seed = 11,
                   ICombatSpecials& specials = ICombatSpecials::None())
        : policy(MakeSampleDungeon(rooms)), random(seed), engine(policy, random, specials) {
        engine.OnStrike = [this](const StrikeRecord& r) { strikes.push_back(r); };
        policy.Context().hooks.currentDungeonCompleted = [this] { completed = true; };
        policy.Context().hooks.dungeonFailed = [this] { failed = true; };
    }
    // The count is an upper limit, since stepping stops as soon as the run has completed or
    // failed. That is why a test can pass 100000 frames to mean "until it ends".
    void Frames(int count) {
        for (int i = 0; i < count && !completed && !failed; ++i) {
            engine.Update(kStep, kStep);
        }
    }
    InstancedDungeon& Run() { return static_cast<InstancedDungeon&>(*policy.Context().run); }
    DungeonPartyMember& Member(std::size_t i) { return *Run().dungeonPartyMembers[i]; }
    // Returns a reference into the member's stats, so a test can write HP directly. In combat it
    // is combatValue that goes down; current and max keep the values it is compared with and
    // restored to.
    BaseStat& Hp(std::size_t i) {
        for (BaseStat& s : Member(i).stats) {
            if (s.Stat == Stat::HP) {
                return s;
            }
        }
        throw std::logic_error("no HP");
    }
    // The move is put in after the policy was built, when availability has already been looked at.
    // Both flags are therefore set by hand, so that the policy treats the move as available
    // without checking the party's moves. The cast is needed because the dungeon holds its boss as
    // const.
    void GiveBossMove(PartyMoveEffectType type, float modifier, int interval) {
        auto move = std::make_shared<PartyMove>();
        move->IdKey = "Move";
        move->EffectType = type;
        move->Modifier = modifier;
        move->Interval = interval;
        std::const_pointer_cast<DungeonBoss>(policy.Context().dungeon->Boss)->PartyMove = move;
        policy.partyMoveAvailable = true;
        policy.partyMoveAvailSetForBoss = true;
    }

    // The order of these members matters: they are built from top to bottom, and the engine is
    // constructed from the policy and the random source above it.
    DungeonCombatPolicy policy;
    engine::Random random;
    CombatEngine engine;
    std::vector<StrikeRecord> strikes;
    bool completed = false;
    bool failed = false;
};

// The party's strike damage at a given party attack count, with a fresh
// source of the same seed so both sides of a comparison draw alike.
BigDecimal StrikeAt(Fight& fight, int count, std::uint64_t seed = 5) {
    fight.random.Seed(seed);
    fight.engine.partyAttackCount = count;
    return fight.policy.PartyStrikeDamage(fight.engine, *fight.engine.Leader());
}

// A run's last line tells how it ended, so a run that stopped halfway is caught too. The
// comparison with seed 43 makes sure that the seed really reaches the fight; a demo that ignored
// it would pass the first comparison.
TEST(CombatEngine, SameSeedGivesTheSameStrikeLines) {
    const auto first = RunSampleDungeon(42);
    const auto second = RunSampleDungeon(42);
    ASSERT_GT(first.size(), 5u);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first.back() == "complete" || first.back().rfind("failed", 0) == 0) << first.back();
    EXPECT_NE(first, RunSampleDungeon(43));
}

TEST(CombatEngine, OneRoomRunIsTheBossAndCompletes) {
    Fight fight(1);
    fight.engine.BeginCombatFallback();
    ASSERT_NE(fight.policy.Enemy(), nullptr);
    EXPECT_EQ(fight.policy.Enemy()->Quality, EnemyQuality::Boss);
    EXPECT_EQ(fight.Run().currentEncounter->Room.IdKey, "Boss");
    fight.Frames(100000);
    EXPECT_TRUE(fight.completed);
}

// Steps a frame at a time to catch the moment when the room index leaves 0 and the boss is set up.
// The drop must be requested exactly once, for the elite and not again for the boss, whether the
// party then wins or loses.
TEST(CombatEngine, TwoRoomRunIsAnEliteThenTheBoss) {
    Fight fight(2);
    int elites = 0;
    fight.policy.Context().hooks.eliteDropRequested = [&](const DungeonBaseData&, int,
                                                          const std::string& id) {
        ++elites;
        EXPECT_EQ(id, "SampleDungeon");
    };
    fight.engine.BeginCombatFallback();
    EXPECT_EQ(fight.policy.Enemy()->Quality, EnemyQuality::Elite);
    while (!fight.completed && !fight.failed && fight.Run().CurrentRoomIndex == 0) {
        fight.Frames(1);
    }
    if (!fight.failed) {
        EXPECT_EQ(fight.policy.Enemy()->Quality, EnemyQuality::Boss);
    }
    fight.Frames(100000);
    EXPECT_TRUE(fight.completed || fight.failed);
    EXPECT_EQ(elites, 1);
}

// The footer's room line moves on this announcement; the last room's win
// completes the run instead.
TEST(CombatEngine, EachWonRoomButTheLastIsAnnouncedAfterTheNextIsSetUp) {
    // Seed 4 is chosen because the party has to win for the list to be complete. The hook reads
    // the index after the move to the next room, so three rooms announce 1 and 2, and a current
    // encounter must already exist at that point.
    Fight fight(3, 4);
    std::vector<std::int32_t> announcedAt;
    fight.policy.Context().hooks.encounterComplete = [&] {
        announcedAt.push_back(fight.Run().CurrentRoomIndex);
        EXPECT_NE(fight.Run().currentEncounter, nullptr);
    };
    fight.engine.BeginCombatFallback();
    fight.Frames(200000);
    ASSERT_TRUE(fight.completed) << "the sample party wins with this seed";
    EXPECT_EQ(announcedAt, (std::vector<std::int32_t>{1, 2}));
}

TEST(CombatEngine, AStunnedEnemyLetsThePartyStrikeTwiceInARow) {
    StunAlways stun;
    Fight fight(3, 11, stun);
    fight.engine.BeginCombatFallback();
    // A billion HP keeps this enemy alive for the whole ten seconds. If it died, the walk to the
    // next room would come between the strikes being checked.
    OpponentHPStat(*fight.policy.Enemy()).current = 1000000000;
    fight.Frames(60 * 10);
    ASSERT_GE(fight.strikes.size(), 4u);
    EXPECT_TRUE(fight.strikes[0].party);
    EXPECT_TRUE(fight.strikes[1].party);
    for (const StrikeRecord& r : fight.strikes) {
        EXPECT_TRUE(r.party) << "a stunned enemy never strikes";
    }
}

// Two fights with equal seeds differ only in the boss move. At counts 0 and 2 the damage must be
// equal, and at count 1 it must be exactly three times as large.
TEST(CombatEngine, FirstAttackMoveActsAtCountOne) {
    Fight plain;
    plain.engine.BeginCombatFallback();
    Fight moved;
    moved.engine.BeginCombatFallback();
    moved.GiveBossMove(PartyMoveEffectType::PartyFirstAttackDamMod, 3.0f, 0);
    for (int count : {0, 1, 2}) {
        const BigDecimal base = StrikeAt(plain, count);
        const BigDecimal withMove = StrikeAt(moved, count);
        EXPECT_EQ(withMove.CompareTo(count == 1 ? base * BigDecimal(3) : base), 0) << count;
    }
}

// An interval of 3 acts where the count divides evenly, which includes 0: attacks 0, 3 and 6. A
// remainder by zero is undefined in C++, so an interval of 0 has to be caught before the division;
// it and negative values then act on each attack.
TEST(CombatEngine, IntervalMoveActsOnMultiplesAndAnIntervalOfZeroOnEveryAttack) {
    struct Case {
        int interval;
        std::vector<int> acting;
    };
    for (const Case& c : {Case{3, {0, 3, 6}}, Case{0, {0, 1, 2, 3, 4, 5, 6, 7}},
                          Case{-2, {0, 1, 2, 3, 4, 5, 6, 7}}}) {
        Fight plain;
        plain.engine.BeginCombatFallback();
        Fight moved;
        moved.engine.BeginCombatFallback();
        moved.GiveBossMove(PartyMoveEffectType::PartyDAMModInterval, 2.0f, c.interval);
        for (int count = 0; count < 8; ++count) {
            const bool acts = std::find(c.acting.begin(), c.acting.end(), count) != c.acting.end();
            const BigDecimal base = StrikeAt(plain, count);
            EXPECT_EQ(StrikeAt(moved, count).CompareTo(acts ? base * BigDecimal(2) : base), 0)
                << "interval " << c.interval << " count " << count;
        }
    }
}

// Clearing the luck ranges takes that variation out of the damage, which leaves two possible
// values, the base and its double. One percent of 20000 strikes is 200, with a standard deviation
// of about 14, so the limits of 140 and 260 lie more than four deviations away. The last check
// makes sure that there is no third value.
TEST(CombatEngine, TheCritBoostDoublesAboutOneStrikeInAHundred) {
    Fight fight;
    fight.policy.Context().config.LuckDamageFactor.factorRanges.clear();
    fight.engine.BeginCombatFallback();
    fight.random.Seed(99);
    const auto leader = *fight.engine.Leader();
    BigDecimal smallest;
    std::vector<BigDecimal> damages;
    for (int i = 0; i < 20000; ++i) {
        damages.push_back(fight.policy.PartyStrikeDamage(fight.engine, leader));
    }
    smallest = *std::min_element(damages.begin(), damages.end());
    const auto crits = std::count_if(damages.begin(), damages.end(), [&](const BigDecimal& d) {
        return d.CompareTo(smallest * BigDecimal(2)) == 0;
    });
    EXPECT_GT(crits, 140);
    EXPECT_LT(crits, 260);
    EXPECT_EQ(crits + std::count(damages.begin(), damages.end(), smallest), 20000);
}

// The exact product is 150000000000000000001.5, and the fraction is cut off. The number has 21
// digits, more than a double can hold, so a detour through double would lose the final 1.
TEST(CombatEngine, TheCritPowerMultipliesLargeDamageExactly) {
    CritTimesOneAndHalf crit;
    Fight fight(3, 11, crit);
    const BigDecimal large = BigDecimal::Parse("100000000000000000001");
    PlayerCharacter leader;
    EXPECT_EQ(
        fight.engine.ApplyCritPower(leader, large).CompareTo(BigDecimal::Parse("150000000000000000001")), 0);
}

// Damage is worked out as a big number and has to be fitted into 64 bits. The recorded damage
// stops at the maximum, but HP is reduced by the full amount: 100 HP minus the capped damage would
// end 101 above the minimum, whereas the check expects the minimum itself.
TEST(CombatEngine, EnemyHpSaturatesInsteadOfThrowing) {
    Fight fight;
    fight.engine.BeginCombatFallback();
    EXPECT_EQ(SaturatingSubtract(5, BigDecimal(1e30)), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(SaturatingSubtract(std::numeric_limits<std::int64_t>::min(), BigDecimal(1)),
              std::numeric_limits<std::int64_t>::min());
    fight.Member(0).Character->Attack.SetValue(BigDecimal(1e40));
    EXPECT_NO_THROW(fight.Frames(60 * 5));
    ASSERT_FALSE(fight.strikes.empty());
    EXPECT_TRUE(fight.strikes[0].party);
    EXPECT_EQ(fight.strikes[0].damage, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(fight.strikes[0].targetHpAfter, std::numeric_limits<std::int64_t>::min());
}

// A big number has no form for NaN or infinity, so the conversion settles both first: NaN becomes
// 0, and infinity becomes the largest finite float.
TEST(CombatEngine, NonFiniteFactorsAreClampedBeforeBigNumbers) {
    EXPECT_EQ(ToBigDecimal(std::nanf("")).CompareTo(BigDecimal()), 0);
    EXPECT_EQ(ToBigDecimal(std::numeric_limits<float>::infinity())
                  .CompareTo(BigDecimal(static_cast<double>(std::numeric_limits<float>::max()))),
              0);
}

// Pressing the button and the potion's effect are two steps. The press only calls a hook: buy when
// there are no stacks, use when there are some. HP changes later, in OnConsumablePotionUsed. The
// member at 0 HP is dead and must stay at 0, while those at 5 and 70 go back to full.
TEST(CombatEngine, HealPotionRestoresTheLivingAndAButtonWithoutPotionDoesNothing) {
    Fight fight;
    fight.engine.BeginCombatFallback();
    fight.Hp(0).combatValue = 5;
    fight.Hp(1).combatValue = 0;
    fight.Hp(2).combatValue = 70;
    auto heal = std::make_shared<Potion>();
    heal->PotionType = PotionTypes::CombatHeal;
    heal->DungeonExclusive = true;
    InstancedPotion potion;
    potion.Item = heal;
    potion.Inventory = std::make_shared<InventoryPotion>();
    int used = 0;
    int bought = 0;
    fight.policy.Context().hooks.useConsumablePotion = [&](const InstancedPotion&) { ++used; };
    fight.policy.Context().hooks.buyPotion = [&](const InstancedPotion&) { ++bought; };

    fight.engine.OnPotionButtonSelected(nullptr);
    fight.engine.OnPotionButtonSelected(&potion);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(bought, 1);
    potion.Inventory->Stacks = 2;
    fight.engine.OnPotionButtonSelected(&potion);
    EXPECT_EQ(used, 1);

    fight.engine.OnConsumablePotionUsed(potion);
    EXPECT_EQ(fight.Hp(0).combatValue, fight.Hp(0).current);
    EXPECT_EQ(fight.Hp(1).combatValue, 0);
    EXPECT_EQ(fight.Hp(2).combatValue, fight.Hp(2).current);
}

// Turns are whole numbers, so 3.9 gives 3 and is not rounded to 4. The effect works even though no
// encounter was set up.
TEST(CombatEngine, RageAddsTheTruncatedQuantity) {
    Fight fight;
    auto rage = std::make_shared<Potion>();
    rage->PotionType = PotionTypes::CombatDAM;
    rage->Quantity = 3.9f;
    InstancedPotion potion;
    potion.Item = rage;
    fight.engine.OnConsumablePotionUsed(potion);
    EXPECT_EQ(fight.engine.RageActiveTurns, 3);
}

// The leader has 1 HP and the others a million, so the first blow that picks the leader kills it
// and nobody else can die before. Damage arrives in OnEnemyAttackLanded, so both calls are needed
// for each blow. Afterwards the old mark must be gone and exactly one new one set.
TEST(CombatEngine, WhenTheLeaderDiesALivingMemberLeads) {
    Fight fight;
    fight.engine.BeginCombatFallback();
    fight.engine.BeginCombat();
    for (std::size_t i = 1; i < 3; ++i) {
        fight.Hp(i).combatValue = 1000000;
    }
    fight.Hp(0).combatValue = 1;
    fight.Member(0).isLeader = true;
    // Strike until the enemy picks the leader.
    for (int tries = 0; tries < 200 && fight.Hp(0).combatValue > 0; ++tries) {
        fight.engine.turnToggleOpponentTurn = true;
        fight.engine.ExecuteNPCAttack();
        fight.engine.OnEnemyAttackLanded();
    }
    ASSERT_EQ(fight.Hp(0).combatValue, 0);
    EXPECT_FALSE(fight.Member(0).isLeader);
    const auto leader = fight.engine.Leader();
    ASSERT_TRUE(leader);
    EXPECT_NE(leader->idKey, "Aria");
    EXPECT_TRUE(leader->IsAlive());
    EXPECT_EQ(std::count_if(fight.Run().dungeonPartyMembers.begin(), fight.Run().dungeonPartyMembers.end(),
                            [](const auto& m) { return m->isLeader; }),
              1);
}

TEST(CombatEngine, NoMarkedLeaderMeansTheFirstLivingMemberLeads) {
    Fight fight;
    fight.Member(0).isLeader = false;
    fight.Hp(0).combatValue = 0;
    EXPECT_EQ(fight.engine.Leader()->idKey, "Bram");
}

// Member 1 lost its character but kept its key, so building the roster finds it in the party and
// stores it back in the run. Member 2 has a key that nobody in the party has; it keeps its place
// in the roster but counts as dead, so the positions of the others don't shift.
TEST(CombatEngine, AMemberOutsideTheCurrentPartyIsBoundByKeyOrSitsOut) {
    Fight fight;
    fight.Member(1).Character = nullptr;
    fight.Member(2).Character = nullptr;
    fight.Member(2).IdKey = "Gone";
    const auto roster = fight.policy.Roster();
    EXPECT_EQ(fight.Member(1).Character, fight.policy.Context().party->members[1]);
    EXPECT_TRUE(roster[1].IsAlive());
    EXPECT_FALSE(roster[2].IsAlive());
}

TEST(CombatEngine, RegenerationBringsHpAboveItsMaximumBackToIt) {
    Fight fight;
    // Takes away the dungeon's trait, whose effect between rooms would change HP as well and hide
    // what regeneration does.
    std::const_pointer_cast<Dungeon>(fight.policy.Context().dungeon)->Dungeonality1 = nullptr;
    fight.engine.BeginCombatFallback();
    fight.engine.BeginCombat();
    fight.Hp(1).combatValue = fight.Hp(1).max + 50;
    fight.Hp(2).combatValue = fight.Hp(2).max - 1;
    fight.engine.OnEnemyDeathAnimCompleted();
    // The step waits its delay: until then a room's health effect stands.
    EXPECT_EQ(fight.Hp(1).combatValue, fight.Hp(1).max + 50);
    // Sixty frames are one second, long enough for the delayed step to run. It has to limit in
    // both directions: 50 too many is brought down to the maximum, and 1 too few is filled up
    // without passing it.
    fight.Frames(60);
    EXPECT_EQ(fight.Hp(1).combatValue, fight.Hp(1).max);
    EXPECT_EQ(fight.Hp(2).combatValue, fight.Hp(2).max);
}

TEST(CombatEngine, BetweenRoomDamageKeepsAMemberAtOneHp) {
    Fight fight;
    // Nobody in the party is what the trait needs: its damage applies.
    std::const_pointer_cast<Dungeonality>(fight.policy.Context().dungeon->Dungeonality1)->NeededClassId =
        "Bard";
    fight.engine.BeginCombatFallback();
    fight.Hp(0).combatValue = 1;
    fight.Hp(1).combatValue = 3;
    // Clearing the encounter makes the next setup a real change of rooms. With an encounter still
    // in place the run would count as resumed, and the effects between rooms would be skipped.
    fight.Run().CurrentRoomIndex = 0;
    fight.Run().currentEncounter = nullptr;
    fight.policy.SetupNextEncounter(fight.engine);
    EXPECT_EQ(fight.Hp(0).combatValue, 1);
    EXPECT_EQ(fight.Hp(1).combatValue, 3);
    EXPECT_EQ(fight.Hp(2).combatValue, 126);
}

// Plays until the party is past the first room and at least eight strikes have fallen, so that HP
// values differ from their starting ones. The run then goes through JSON into a second engine with
// another seed. Equal values must come from the saved record, since repeating the same draws can't
// explain them.
TEST(CombatEngine, ResumedEncounterKeepsEnemyHpAndSkipsBetweenRoomEffects) {
    Fight fight(4);
    fight.engine.BeginCombatFallback();
    while (!fight.completed && !fight.failed &&
           (fight.Run().CurrentRoomIndex < 1 || fight.strikes.size() < 8)) {
        fight.Frames(1);
    }
    ASSERT_FALSE(fight.completed || fight.failed);
    fight.engine.Halt();
    const std::string saved = engine::RecordJson::ToJson(fight.Run(), false);
    auto restored = engine::RecordJson::FromJson<InstancedDungeon>(saved);
    ASSERT_TRUE(restored);
    const std::int64_t enemyHp = OpponentHPStat(*fight.policy.Enemy()).current;
    std::vector<std::int64_t> memberHp;
    for (std::size_t i = 0; i < 3; ++i) {
        memberHp.push_back(fight.Hp(i).combatValue);
    }

    DungeonCombatContext ctx = fight.policy.Context();
    // The new run is a separate object, so the second engine can't change the first fight's values
    // while they are being compared.
    ctx.run = std::make_shared<InstancedDungeon>(*restored);
    DungeonCombatPolicy policy(ctx);
    engine::Random random(3);
    CombatEngine engine(policy, random);
    engine.BeginCombatFallback();
    ASSERT_NE(policy.Enemy(), nullptr);
    EXPECT_EQ(OpponentHPStat(*policy.Enemy()).current, enemyHp);
    EXPECT_EQ(policy.Enemy()->DefenseFactor.Value().CompareTo(fight.policy.Enemy()->DefenseFactor.Value()),
              0);
    for (std::size_t i = 0; i < 3; ++i) {
        for (const BaseStat& s : ctx.run->dungeonPartyMembers[i]->stats) {
            if (s.Stat == Stat::HP) {
                EXPECT_EQ(s.combatValue, memberHp[i]) << i;
            }
        }
    }
    EXPECT_EQ(ctx.run->CurrentRoomIndex, fight.Run().CurrentRoomIndex);
}

// The wait must be exceeded, not just reached: 0.5 seconds exactly gives no strike, and one more
// frame, about 0.517 in total, gives one. A change from > to >= would move the first strike.
TEST(CombatEngine, AnAccumulatedHalfSecondDoesNotYetStrike) {
    Fight fight;
    fight.engine.BeginCombatFallback();
    fight.engine.BeginCombat();
    fight.engine.Update(0.5f, 0.5f);
    EXPECT_TRUE(fight.strikes.empty());
    fight.engine.Update(kStep, kStep);
    EXPECT_EQ(fight.strikes.size(), 1u);
}

// The engine starts by itself if no countdown reports its end: 3.9 seconds are too few, 4.1 are
// enough. A countdown that ends late must leave the running fight as it is.
TEST(CombatEngine, AFightStartsAfterFourSecondsWithoutACountdown) {
    Fight fight;
    fight.engine.BeginCombatFallback();
    fight.engine.Update(3.9f, 3.9f);
    EXPECT_FALSE(fight.engine.combatStarted);
    fight.engine.Update(0.2f, 0.2f);
    EXPECT_TRUE(fight.engine.combatStarted);
    fight.engine.OnTimerStopped("DungeonCombatTimer");
    EXPECT_TRUE(fight.engine.combatStarted);
}

}  // namespace
}  // namespace vr

namespace vr {
namespace {

// With all members at 0 HP the enemy's attack has no target, and that ends the run. The fight
// stops at once, while modal and report wait about 120 frames. The tolerance of two frames allows
// for summing 1/60 as a float. If neither hook fired both frames would be equal at -1, which the
// second check catches.
TEST(CombatEngine, AFailedRunShowsTheModalAndReportsTwoSecondsLaterInOneFrame) {
    Fight fight;
    int modalFrame = -1;
    int failedFrame = -1;
    int frame = 0;
    fight.policy.Context().hooks.failedModal = [&] { modalFrame = frame; };
    fight.policy.Context().hooks.dungeonFailed = [&] { failedFrame = frame; };
    fight.engine.BeginCombatFallback();
    fight.engine.BeginCombat();
    for (std::size_t i = 0; i < 3; ++i) {
        fight.Hp(i).combatValue = 0;
    }
    fight.engine.ExecuteNPCAttack();
    EXPECT_FALSE(fight.engine.combatStarted);
    // Rooms are counted from 1 here, while CurrentRoomIndex starts at 0.
    EXPECT_EQ(fight.policy.Context().partyInfo->LastRoomFailedIn, 1);
    for (frame = 0; frame < 200 && failedFrame < 0; ++frame) {
        fight.engine.Update(kStep, kStep);
    }
    EXPECT_EQ(modalFrame, failedFrame);
    EXPECT_NEAR(failedFrame * kStep, 2.0, 2 * kStep);
}

}  // namespace
}  // namespace vr

namespace vr {
namespace {

// Zero is a multiple of any interval, so the first strike, at count 0, is halved in all three
// cases; the second, at count 1, only with an interval of 1. Both fights start from the same seed
// and make the same calls in step, so their draws match. An extra call on one side would break the
// comparison.
TEST(CombatEngine, ABossDamageMoveActsOnTheEnemysFirstStrikeWhateverItsInterval) {
    for (int interval : {1, 4, 7}) {
        Fight plain;
        plain.engine.BeginCombatFallback();
        Fight moved;
        moved.engine.BeginCombatFallback();
        moved.GiveBossMove(PartyMoveEffectType::BossDAMInterval, 0.5f, interval);
        for (int count : {0, 1}) {
            plain.engine.enemyAttackCount = count;
            moved.engine.enemyAttackCount = count;
            const auto defender = plain.policy.Roster()[0];
            const std::int64_t base = plain.policy.EnemyStrikeDamage(plain.engine, defender);
            const std::int64_t withMove =
                moved.policy.EnemyStrikeDamage(moved.engine, moved.policy.Roster()[0]);
            const bool acts = count % interval == 0;
            EXPECT_EQ(withMove, acts ? PartyRunPolicy::Round64(0.5f * static_cast<float>(base)) : base)
                << interval << " " << count;
        }
    }
}

// After the last win there is no current encounter, which looks much like a run waiting for its
// next room. On entry the engine must recognise that the run is over and report it, without
// setting up an encounter or striking.
TEST(CombatEngine, ARunStoppedAfterItsLastWinCompletesOnTheNextEntryWithoutAnExtraRoom) {
    Fight fight(2);
    fight.engine.BeginCombatFallback();
    // Stop the app between the last win and its report.
    while (!fight.completed && !fight.failed && !fight.engine.RunEnding()) {
        fight.Frames(1);
    }
    ASSERT_FALSE(fight.failed);
    ASSERT_FALSE(fight.completed);
    ASSERT_EQ(fight.Run().currentEncounter, nullptr);
    const std::string saved = engine::RecordJson::ToJson(fight.Run(), false);
    auto restored = engine::RecordJson::FromJson<InstancedDungeon>(saved);
    ASSERT_TRUE(restored);

    DungeonCombatContext ctx = fight.policy.Context();
    // The engine works on a copy, so restored keeps the saved room index for the comparison at the
    // end.
    ctx.run = std::make_shared<InstancedDungeon>(*restored);
    bool completed = false;
    ctx.hooks.currentDungeonCompleted = [&] { completed = true; };
    DungeonCombatPolicy policy(ctx);
    engine::Random random(3);
    CombatEngine engine(policy, random);
    int strikes = 0;
    engine.OnStrike = [&](const StrikeRecord&) { ++strikes; };
    engine.BeginCombatFallback();
    for (int frame = 0; frame < 600 && !completed; ++frame) {
        engine.Update(kStep, kStep);
    }
    EXPECT_TRUE(completed);
    EXPECT_EQ(strikes, 0);
    EXPECT_FALSE(policy.HasCommencedEncounter());
    EXPECT_EQ(ctx.run->CurrentRoomIndex, restored->CurrentRoomIndex);
}

// The end of a run is reported after a delay, and entering the screen again in that time must not
// reset it. Members start at 1 HP in the losing case, so the same loop reaches a defeat. Five
// seconds leave enough time for either report, and the room index must not move on.
TEST(CombatEngine, EnteringAgainWhileTheEndWaitsDoesNotCancelIt) {
    for (const bool win : {true, false}) {
        Fight fight(2);
        if (!win) {
            for (std::size_t i = 0; i < 3; ++i) {
                fight.Hp(i).combatValue = 1;
            }
        }
        fight.engine.BeginCombatFallback();
        while (!fight.completed && !fight.failed && !fight.engine.RunEnding()) {
            fight.Frames(1);
        }
        ASSERT_TRUE(fight.engine.RunEnding()) << win;
        const int room = fight.Run().CurrentRoomIndex;
        fight.engine.BeginCombatFallback();  // the screen is shown again
        fight.Frames(60 * 5);
        EXPECT_EQ(fight.completed, win);
        EXPECT_EQ(fight.failed, !win);
        EXPECT_EQ(fight.Run().CurrentRoomIndex, room) << win;
    }
}

// The warning comes from the constructor, so the capture has to start before the policy is made.
// The dungeon holds the same move object, so changing its interval to 2 is seen by the second
// policy, which must add no warning. The nested find looks for a second match after the first one.
TEST(CombatEngine, ANegativeIntervalIsReportedWhenTheFightIsMadeAndActsOnEveryAttack) {
    DungeonCombatContext ctx = MakeSampleDungeon(3);
    auto move = std::make_shared<PartyMove>();
    move->IdKey = "Sundering";
    move->EffectType = PartyMoveEffectType::BossDAMInterval;
    move->Modifier = 0.5f;
    move->Interval = -3;
    std::const_pointer_cast<DungeonBoss>(ctx.dungeon->Boss)->PartyMove = move;
    engine::Log::Capture log;
    DungeonCombatPolicy policy(ctx);
    EXPECT_TRUE(log.Contains("Party move Sundering has interval -3; it acts on every attack")) << log.Text();

    move->Interval = 2;
    DungeonCombatPolicy sound(ctx);
    const std::string text = log.Text();
    EXPECT_EQ(text.find("Party move", text.find("Party move") + 1), std::string::npos) << text;
}

// The member's current level, 2, is below the required 5, but the highest level it ever reached is
// 5 and that decides. The first check ties the policy to the rule in IsAvailableToParty, so that
// the fight and the moves page can't disagree.
TEST(CombatEngine, TheBossMoveCountsTheHighestLevelAMemberMoveReachedAsTheMovesPageDoes) {
    DungeonCombatContext ctx = MakeSampleDungeon(3);
    auto move = std::make_shared<PartyMove>();
    move->IdKey = "Sundering";
    move->RequiredMoveIds = {"Cleave"};
    move->MinMoveLevel = 5;
    std::const_pointer_cast<DungeonBoss>(ctx.dungeon->Boss)->PartyMove = move;
    ASSERT_TRUE(ctx.party && !ctx.party->members.empty());
    auto cleave = std::make_shared<InstancedMove>();
    cleave->MoveId = "Cleave";
    cleave->CurrentLevel = 2;
    cleave->HighestLevel = 5;
    ctx.party->members[0]->moves.push_back(cleave);
    DungeonCombatPolicy policy(ctx);
    EXPECT_EQ(policy.PartyMoveAvailable(), move->IsAvailableToParty(*ctx.party));
    EXPECT_TRUE(policy.PartyMoveAvailable()) << "a level reached once still counts after a level-up reset";
}

// The empty button has 3 stacks, so looking at the stacks alone would try to use it; the missing
// item has to be checked first. The stocked potion at the end is the counter-check: it shows that
// the hooks are connected and that the zeros above mean something.
TEST(CombatEngine, PotionButtonsWithoutAPotionDoNothing) {
    for (const PotionTypes type : {PotionTypes::CombatHeal, PotionTypes::CombatDAM}) {
        Fight fight;
        fight.engine.BeginCombatFallback();
        fight.Hp(0).combatValue = 5;
        int used = 0;
        int bought = 0;
        fight.policy.Context().hooks.useConsumablePotion = [&](const InstancedPotion&) { ++used; };
        fight.policy.Context().hooks.buyPotion = [&](const InstancedPotion&) { ++bought; };
        InstancedPotion noItem;  // a button whose potion is not in the catalogue
        noItem.Inventory = std::make_shared<InventoryPotion>();
        noItem.Inventory->Stacks = 3;

        fight.engine.OnPotionButtonSelected(nullptr);
        fight.engine.OnPotionButtonSelected(&noItem);
        fight.engine.OnConsumablePotionUsed(noItem);
        EXPECT_EQ(used, 0) << static_cast<int>(type);
        EXPECT_EQ(bought, 0) << static_cast<int>(type);
        EXPECT_EQ(fight.engine.RageActiveTurns, 0) << static_cast<int>(type);
        EXPECT_EQ(fight.Hp(0).combatValue, 5) << static_cast<int>(type);

        auto item = std::make_shared<Potion>();
        item->PotionType = type;
        item->DungeonExclusive = true;
        item->Quantity = 2.0f;
        InstancedPotion stocked;
        stocked.Item = item;
        stocked.Inventory = std::make_shared<InventoryPotion>();
        stocked.Inventory->Stacks = 1;
        fight.engine.OnPotionButtonSelected(&stocked);
        EXPECT_EQ(used, 1) << static_cast<int>(type);
        EXPECT_EQ(bought, 0) << static_cast<int>(type);
    }
}

// The table lists a modifier for minions only, so the elite room falls back to 1 and stays an
// elite. Two policies in turn read the same table, and the warning must still appear once in the
// whole log, so it is remembered beyond the life of one policy.
TEST(CombatEngine, ATableWithoutTheRoomsQualityIsReportedOnceAndKeepsTheQuality) {
    DungeonCombatContext ctx = MakeSampleDungeon(2);
    auto table = std::const_pointer_cast<NpcBaseData>(ctx.dungeon->BaseData->NpcData);
    table->IdKey = "HoleyNpcs";
    table->NpcQualities = {{EnemyQuality::Minion, 1.0f}};
    engine::Log::Capture log;
    int elites = 0;
    ctx.hooks.eliteDropRequested = [&](const DungeonBaseData&, int, const std::string&) { ++elites; };
    std::vector<std::int64_t> hp;
    for (int fight = 0; fight < 2; ++fight) {
        DungeonCombatPolicy policy(ctx);
        engine::Random random(7);
        CombatEngine engine(policy, random);
        engine.BeginCombatFallback();
        ASSERT_NE(policy.Enemy(), nullptr);
        // The room before the boss stays an elite, at a modifier of 1.
        EXPECT_EQ(policy.Enemy()->Quality, EnemyQuality::Elite);
        EXPECT_FLOAT_EQ(policy.Enemy()->QualityModifier, 1.0f);
        hp.push_back(OpponentHPStat(*policy.Enemy()).max);
        // With 1 HP left the enemy falls to the first blow, so the room is won well within the 600
        // frames and the elite's drop is requested.
        OpponentHPStat(*policy.Enemy()).current = 1;
        for (int frame = 0; frame < 600 && policy.Context().run->CurrentRoomIndex == 0; ++frame) {
            engine.Update(kStep, kStep);
        }
        // A fresh context starts the second fight in the first room again. It comes with its own
        // table and without the hook, so both have to be put back.
        ctx = MakeSampleDungeon(2);
        ctx.dungeon->BaseData->NpcData = table;
        ctx.hooks.eliteDropRequested = [&](const DungeonBaseData&, int, const std::string&) { ++elites; };
    }
    EXPECT_EQ(elites, 2);
    EXPECT_GT(hp[0], 0);
    const std::string line = "NPC table HoleyNpcs has no modifier for quality 1; using 1";
    const std::string text = log.Text();
    ASSERT_NE(text.find(line), std::string::npos) << text;
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << text;
}

}  // namespace
}  // namespace vr
