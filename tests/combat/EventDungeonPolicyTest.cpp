/*
 * Runs the event version of a dungeon on the same combat engine as the normal one and checks what
 * they share and where they differ. A context holds the run, the party and the hooks; a policy is
 * built on it, and the engine drives that policy once BeginCombatFallback has set up the first
 * enemy. The tests then step Update frame by frame until a hook fires or the run reaches a wanted
 * state. Seeded random sources make fights repeatable, so two modes, or a saved and a resumed run,
 * can be compared.
 */
#include "buffs/records/CharacterBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/DungeonCombatPolicy.h"
#include "combat/EnemyRules.h"
#include "combat/demo/SampleDungeon.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonRunState.h"
#include "events/records/PlayerEvent.h"
#include "framework/CombatModeVariable.h"
#include "platform/engine/Random.h"
#include "platform/engine/RecordJson.h"
#include "dungeons/records/InstancedDungeon.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vr {
namespace {

// Replaces any boosts the character had with this single one. Its effect is amount times level, so
// 0.5 at level 2 adds 1.0.
void GiveInactiveAttackBoost(PlayerCharacter& character, float amount, int level) {
    auto definition = std::make_shared<CharacterBoost>();
    definition->BoostType = BoostType::InactiveDungeonAF;
    definition->Amount = amount;
    auto boost = std::make_shared<PlayerCharacterBoost>();
    boost->Boost = definition;
    boost->CurrentLevel = level;
    character.Boosts = std::make_shared<PlayerCharacterBoosts>();
    character.Boosts->items.push_back(boost);
}

TEST(EventDungeonPolicy, RunsOnTheSameEngineWithTheEventsOwnRules) {
    DungeonCombatContext ctx = MakeSampleDungeon(2);
    auto record = std::make_shared<PlayerEventDungeon>();
    // The hook holds the shared record by value, so each call returns the same object and the test
    // can read what the policy wrote to it.
    ctx.eventRecord = [record] { return record; };
    ctx.partyInfo = nullptr;
    GiveInactiveAttackBoost(*ctx.party->members[1], 0.5f, 2);
    DungeonCombatPolicy dungeon(ctx);
    EventDungeonCombatPolicy event(ctx);
    EXPECT_EQ(event.Mode(), static_cast<int>(CombatMode::EventVaultreach));
    // The dungeon counts the inactive member's boost (1.0); the event does not.
    EXPECT_FLOAT_EQ(dungeon.PartyAFModifier() - event.PartyAFModifier(), 1.0f);

    bool over = false;
    // Either ending stops the loop, so a wrong outcome shows up in the record checks below and not
    // as a timeout.
    event.Context().hooks.currentDungeonCompleted = [&] { over = true; };
    event.Context().hooks.dungeonFailed = [&] { over = true; };
    // One hit point per member against a billion on the enemy forces a defeat in the first room.
    for (auto& member : event.Context().run->dungeonPartyMembers) {
        for (BaseStat& stat : member->stats) {
            if (stat.Stat == Stat::HP) {
                stat.combatValue = 1;
            }
        }
    }
    engine::Random random(8);
    CombatEngine engine(event, random);
    engine.BeginCombatFallback();
    // The enemy exists only after BeginCombatFallback, so its hit points cannot be set any
    // earlier.
    OpponentHPStat(*event.Enemy()).current = 1000000000;
    for (int frame = 0; frame < 60 * 60 && !over; ++frame) {
        engine.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    ASSERT_TRUE(over);
    // The record counts rooms from 1, while CurrentRoomIndex counts from 0, so a defeat in the
    // first room is stored as 1.
    EXPECT_EQ(record->LastRoomFailedIn, 1);
    EXPECT_EQ(record->HighestRoomReached, 1);
}

constexpr float kStep = 1.0f / 60.0f;

// Builds a new record on each call, so fights that are to be compared must each get their own
// context. The run id is what the elite drop hook later reports.
DungeonCombatContext MakeEventRun(int rooms) {
    DungeonCombatContext ctx = MakeSampleDungeon(rooms);
    auto record = std::make_shared<PlayerEventDungeon>();
    ctx.eventRecord = [record] { return record; };
    ctx.partyInfo = nullptr;
    ctx.runId = "SpringEventDungeon";
    return ctx;
}

// One line per strike and per room set up, then the outcome: what the seeded
// source decided, so two modes can be compared draw for draw.
template <class Policy>
std::vector<std::string> FightLines(DungeonCombatContext ctx, std::uint64_t seed) {
    std::vector<std::string> lines;
    bool over = false;
    // The hooks are set before the policy is built from the context. They refer to locals of this
    // function, which is sound because policy and engine end with it.
    ctx.hooks.currentDungeonCompleted = [&] {
        lines.push_back("complete");
        over = true;
    };
    ctx.hooks.dungeonFailed = [&] {
        lines.push_back("failed");
        over = true;
    };
    Policy policy(ctx);
    engine::Random random(seed);
    CombatEngine engine(policy, random);
    // Starting at -1 makes the first strike count as a new room, so room 0 gets its line too. A
    // room line is written at the first strike in that room, not when the room is set up.
    int room = -1;
    engine.OnStrike = [&](const StrikeRecord& strike) {
        if (policy.Context().run->CurrentRoomIndex != room) {
            room = policy.Context().run->CurrentRoomIndex;
            const auto& encounter = policy.Context().run->currentEncounter;
            lines.push_back("room " + std::to_string(room) + " " + (encounter ? encounter->Room.IdKey : "") +
                            " " + (policy.Enemy() ? policy.Enemy()->ChosenNpcId : ""));
        }
        lines.push_back(SampleStrikeLine(strike, room + 1));
    };
    engine.BeginCombatFallback();
    // The limit, about 55 minutes of fight time, keeps a stalled fight from hanging the test. The
    // result then simply lacks its outcome line.
    for (int frame = 0; frame < 200000 && !over; ++frame) {
        engine.Update(kStep, kStep);
    }
    return lines;
}

TEST(EventDungeonPolicy, DrawsInTheDungeonsOrder) {
    // Without inactive attack boosts both modes strike alike, so every enemy,
    // room name, defender and luck roll must come out the same.
    for (const std::uint64_t seed : {3u, 42u, 77u}) {
        const auto dungeon = FightLines<DungeonCombatPolicy>(MakeEventRun(4), seed);
        const auto event = FightLines<EventDungeonCombatPolicy>(MakeEventRun(4), seed);
        // Two empty lists would also be equal, so this first makes sure that a real fight took
        // place.
        ASSERT_GT(dungeon.size(), 10u);
        EXPECT_EQ(event, dungeon) << "seed " << seed;
    }
}

TEST(EventDungeonPolicy, AWonEliteAsksForTheEventsDropAndSetsUpTheBossRoom) {
    DungeonCombatContext ctx = MakeEventRun(2);
    int drops = 0;
    std::string dropId;
    int dropTier = -1;
    // The tier and count start at values a proper call cannot leave behind, so a hook that never
    // fires is noticed.
    ctx.hooks.eliteDropRequested = [&](const DungeonBaseData&, int tier, const std::string& id) {
        ++drops;
        dropTier = tier;
        dropId = id;
    };
    EventDungeonCombatPolicy policy(ctx);
    engine::Random random(5);
    CombatEngine engine(policy, random);
    engine.BeginCombatFallback();
    ASSERT_EQ(policy.Enemy()->Quality, EnemyQuality::Elite);
    std::vector<CombatMember> roster = policy.Roster();
    ASSERT_GE(roster.size(), 2u);
    // Roster entries point at the members' factors, so values set on this local copy reach the run
    // itself.
    for (CombatMember& member : roster) {
        member.factors->currentSpecialsAFBuff.SetValue(BigDecimal(3));
        member.factors->currentSpecialsDFBuff.SetValue(BigDecimal(4));
    }
    OpponentHPStat(*policy.Enemy()).current = 1;
    // Stops as soon as the next room is set up, before the boss fight can alter the values checked
    // below.
    while (policy.Context().run->CurrentRoomIndex == 0 && !engine.RunEnding()) {
        engine.Update(kStep, kStep);
    }
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(dropId, "SpringEventDungeon");
    EXPECT_EQ(dropTier, policy.Context().dungeon->TierNumber);
    ASSERT_NE(policy.Context().run->currentEncounter, nullptr);
    EXPECT_EQ(policy.Context().run->currentEncounter->Room.IdKey, "Boss");
    EXPECT_EQ(policy.Enemy()->Quality, EnemyQuality::Boss);
    roster = policy.Roster();
    for (const CombatMember& member : roster) {
        // Moving to the next room clears the special buffs of the leader only: the leader drops to
        // 0, the others keep 3 and 4.
        const int expected = member.IsLeader() ? 0 : 1;
        EXPECT_EQ(member.factors->currentSpecialsAFBuff.Value().CompareTo(BigDecimal(3 * expected)), 0);
        EXPECT_EQ(member.factors->currentSpecialsDFBuff.Value().CompareTo(BigDecimal(4 * expected)), 0);
    }
}

// Update takes scaled time first and real time second. The test feeds them separately to show
// which of the two the delay after the final win follows.
TEST(EventDungeonPolicy, TheLastWinCompletesOneRealSecondLaterWithoutAFailureRecord) {
    DungeonCombatContext ctx = MakeEventRun(1);
    int completed = 0;
    int failed = 0;
    ctx.hooks.currentDungeonCompleted = [&] { ++completed; };
    ctx.hooks.dungeonFailed = [&] { ++failed; };
    EventDungeonCombatPolicy policy(ctx);
    engine::Random random(9);
    CombatEngine engine(policy, random);
    engine.BeginCombatFallback();
    OpponentHPStat(*policy.Enemy()).current = 1;
    while (!engine.RunEnding()) {
        engine.Update(kStep, kStep);
    }
    // Scaled time alone does not report it; a real second does.
    for (int frame = 0; frame < 600; ++frame) {
        engine.Update(kStep, 0.0f);
    }
    EXPECT_EQ(completed, 0);
    // 59 frames are about 0.98 real seconds, just short of the delay. Three more bring it to about
    // 1.03, which leaves a little room for float rounding.
    for (int frame = 0; frame < 59; ++frame) {
        engine.Update(0.0f, kStep);
    }
    EXPECT_EQ(completed, 0);
    for (int frame = 0; frame < 3; ++frame) {
        engine.Update(0.0f, kStep);
    }
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(failed, 0);
    // A won run leaves the failure field at 0, and the finished encounter is cleared so that it
    // cannot be resumed.
    EXPECT_EQ(ctx.eventRecord()->LastRoomFailedIn, 0);
    EXPECT_EQ(policy.Context().run->currentEncounter, nullptr);
}

TEST(EventDungeonPolicy, AResumedEncounterKeepsTheEnemyAndTheMembersHp) {
    DungeonCombatContext ctx = MakeEventRun(4);
    EventDungeonCombatPolicy first(ctx);
    engine::Random random(21);
    CombatEngine engine(first, random);
    int strikes = 0;
    engine.OnStrike = [&](const StrikeRecord&) { ++strikes; };
    engine.BeginCombatFallback();
    // Plays into the second room and for at least eight strikes, so the saved state differs from a
    // fresh one. The check after the loop rules out a run that ended too early.
    while (!engine.RunEnding() && (first.Context().run->CurrentRoomIndex < 1 || strikes < 8)) {
        engine.Update(kStep, kStep);
    }
    ASSERT_FALSE(engine.RunEnding());
    engine.Halt();
    // The JSON must be written from the concrete type, so the cast depends on the sample context
    // really holding an InstancedDungeon.
    auto& run = static_cast<InstancedDungeon&>(*first.Context().run);
    auto restored = engine::RecordJson::FromJson<InstancedDungeon>(engine::RecordJson::ToJson(run, false));
    ASSERT_TRUE(restored);
    // Nothing updates the run between the JSON copy and these reads, so both describe the same
    // moment.
    const std::int64_t enemyHp = OpponentHPStat(*first.Enemy()).current;
    const std::string enemyId = first.Enemy()->ChosenNpcId;
    std::vector<std::int64_t> memberHp;
    for (const CombatMember& member : first.Roster()) {
        memberHp.push_back(member.HpStat()->combatValue);
    }

    // Copies the context but swaps in the restored run, so the second policy cannot read hit
    // points from the first one's live run.
    DungeonCombatContext again = first.Context();
    again.run = std::make_shared<InstancedDungeon>(*restored);
    EventDungeonCombatPolicy second(again);
    // A different seed makes sure that a matching enemy comes from the saved encounter and not
    // from repeating the same draws.
    engine::Random other(4);
    CombatEngine resumed(second, other);
    resumed.BeginCombatFallback();
    ASSERT_NE(second.Enemy(), nullptr);
    EXPECT_EQ(again.run->CurrentRoomIndex, run.CurrentRoomIndex);
    EXPECT_EQ(second.Enemy()->ChosenNpcId, enemyId);
    EXPECT_EQ(OpponentHPStat(*second.Enemy()).current, enemyHp);
    const std::vector<CombatMember> roster = second.Roster();
    ASSERT_EQ(roster.size(), memberHp.size());
    // Members are compared by position, so the restored run must also keep the roster in its
    // order.
    for (std::size_t i = 0; i < roster.size(); ++i) {
        EXPECT_EQ(roster[i].HpStat()->combatValue, memberHp[i]) << i;
    }
}

}  // namespace
}  // namespace vr
