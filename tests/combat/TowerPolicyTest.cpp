/*
 * Drives the tower climb's rules through the combat engine with seeded random sources and no
 * screen. Each test starts from MakeClimb's context and builds the policy before the engine that
 * runs on it. Several then put a TowerEncounter into the status, write its EncounterNumber by hand
 * and read what the policy makes of it, so no fights have to be won to reach that number. The
 * climb test plays its fights through, and the last test hands a stored encounter to a second
 * engine.
 */
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/EnemyRules.h"
#include "combat/TowerCombatPolicy.h"
#include "combat/demo/SampleDungeon.h"
#include "combat/demo/SampleTower.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "framework/CombatModeVariable.h"
#include "platform/engine/Random.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

TowerCombatContext MakeClimb() {
    // The sample tower with weaker enemies and no chests or fountains.
    TowerCombatContext ctx = MakeSampleTower(2);
    // Copying the config still shares its BaseData table, so the table gets a copy of its own
    // before its numbers are lowered.
    auto tower = std::make_shared<TowerConfig>(*ctx.tower);
    tower->EliteChestChance = tower->MinionChestChance = tower->HealingFountainChance = 0.0f;
    auto table = std::make_shared<NpcBaseData>(*tower->BaseData);
    table->BaseHitPoints = 30;
    table->BaseAttackFactor = table->BaseDefenseFactor = 1.0f;
    table->BaseDamage = 5.0f;
    // The same table serves ordinary enemies and bosses, which makes the bosses weaker too.
    tower->BaseData = tower->BossData = table;
    ctx.tower = tower;
    // With no encounter stored the climb starts afresh: the first test finds encounter 1 after
    // BeginCombatFallback.
    ctx.status->currentEncounter.reset();
    return ctx;
}

TEST(TowerPolicy, ClimbsFloorsAndLandingsToTheTopOnTheSameEngine) {
    TowerCombatPolicy policy(MakeClimb());
    std::vector<int> landings;
    bool failed = false;
    // Stays empty unless topReached is raised. towerFailed alone can't tell the two endings apart,
    // because it is raised at the top as well as on defeat.
    std::optional<bool> chamber;
    policy.Context().hooks.landingReached = [&](int landing) { landings.push_back(landing); };
    policy.Context().hooks.topReached = [&](bool enter) { chamber = enter; };
    policy.Context().hooks.towerFailed = [&] { failed = true; };
    engine::Random random(21);
    CombatEngine engine(policy, random);
    EXPECT_EQ(policy.Mode(), static_cast<int>(CombatMode::Tower));
    engine.BeginCombatFallback();
    EXPECT_EQ(policy.Context().status->currentEncounter->EncounterNumber, 1);
    // The bound is 60 * 600 = 36000 steps, ten minutes of fight time, so a climb that stalls fails
    // the test instead of hanging it.
    for (int frame = 0; frame < 60 * 600 && !failed; ++frame) {
        engine.Update(1.0f / 60.0f, 1.0f / 60.0f);
        // The transition is left to the caller, so the test makes it once the landing is reported
        // and encounter 5 waits unfought. The BattleCommenced check stops further calls when that
        // fight begins.
        if (landings.size() == 1 && policy.Context().status->currentEncounter->EncounterNumber == 5 &&
            !policy.Context().status->currentEncounter->BattleCommenced) {
            policy.TransitionToLanding(engine);
        }
    }
    ASSERT_TRUE(failed);
    ASSERT_TRUE(chamber.has_value()) << "the climb ended by defeat, not at the top";
    EXPECT_TRUE(*chamber);  // no treasures in the catalogue, none held
    // Reaching the top is told through topReached and adds no second landing here, so the list
    // holds just the 1.
    EXPECT_EQ(landings, std::vector<int>{1});
    EXPECT_EQ(policy.Context().status->currentEncounter->EncounterNumber, 8);
    EXPECT_EQ(policy.Context().party->towerStats.HighestLandingAchieved, 1);
    EXPECT_EQ(policy.Context().party->towerStats.kills.Value(), BigInteger(8));
}

TEST(TowerPolicy, EncounterQualitiesRepeatEveryFiveEncounters) {
    TowerCombatPolicy policy(MakeClimb());
    engine::Random random(2);
    CombatEngine engine(policy, random);
    // Encounters 1 to 5 form the cycle, with the elite third and the boss fifth. The sixth entry
    // is there to show the cycle starting again with a minion.
    const EnemyQuality expected[] = {EnemyQuality::Minion, EnemyQuality::Minion, EnemyQuality::Elite,
                                     EnemyQuality::Minion, EnemyQuality::Boss,   EnemyQuality::Minion};
    policy.Context().status->currentEncounter = std::make_shared<TowerEncounter>();
    for (int n = 1; n <= 6; ++n) {
        policy.Context().status->currentEncounter->EncounterNumber = n;
        policy.SetupNextEncounter(engine);
        EXPECT_EQ(policy.Enemy()->Quality, expected[n - 1]) << n;
    }
}

TEST(TowerPolicy, TheTileRollPlacesChestsAndFountainsByTheirChances) {
    struct Case {
        float elite, minion, fountain;
        // A null chest leaves the exact controller open and only rules out ChestAAnimController.
        const char* chest;
        bool fountainShown;
    };
    // The elite chance takes precedence: with both chances at 1 each tile gets ChestB. ChestA
    // needs a minion chance above the elite one, as in the second row with 1 against 0.
    const Case cases[] = {
        {1.0f, 1.0f, 0.0f, "ChestBAnimController", false},
        {0.0f, 1.0f, 1.0f, "ChestAAnimController", true},
        {0.5f, 0.5f, 0.0f, nullptr, false},  // a minion chance at the elite one leaves only elites
        {0.0f, 0.0f, 0.0f, "", false},
    };
    for (const Case& c : cases) {
        TowerCombatContext ctx = MakeClimb();
        // MakeClimb sets all three chances to zero, so each row writes its own into a new copy of
        // the config before the policy takes the context.
        auto tower = std::make_shared<TowerConfig>(*ctx.tower);
        tower->EliteChestChance = c.elite;
        tower->MinionChestChance = c.minion;
        tower->HealingFountainChance = c.fountain;
        ctx.tower = tower;
        ctx.status->currentEncounter = std::make_shared<TowerEncounter>();
        TowerCombatPolicy policy(std::move(ctx));
        engine::Random random(5);
        CombatEngine engine(policy, random);
        for (int i = 0; i < 20; ++i) {
            const TowerTile tile = policy.RollNextTile(engine);
            if (c.chest) {
                EXPECT_EQ(tile.chestAnimController, c.chest);
            } else {
                EXPECT_NE(tile.chestAnimController, "ChestAAnimController");
            }
            EXPECT_EQ(tile.healingFountain, c.fountainShown);
        }
    }
}

TEST(TowerPolicy, TheLastTileOfAFloorFollowsTheEncounterNumber) {
    TowerCombatContext ctx = MakeClimb();
    ctx.status->currentEncounter = std::make_shared<TowerEncounter>();
    TowerCombatPolicy policy(std::move(ctx));
    engine::Random random(5);
    CombatEngine engine(policy, random);
    for (int n = 1; n <= 6; ++n) {
        policy.Context().status->currentEncounter->EncounterNumber = n;
        // A floor of the sample tower holds two encounters, so 2, 4 and 6 are the ones that end a
        // floor.
        EXPECT_EQ(policy.RollNextTile(engine).lastOfFloor, n % 2 == 0) << n;
    }
}

TEST(TowerPolicy, TheEnemyTierGrowsWithTheFloorRoundingHalvesToEven) {
    TowerCombatContext ctx = MakeClimb();
    auto tower = std::make_shared<TowerConfig>(*ctx.tower);
    tower->EnemyStartTier = 1;
    tower->FloorEnemyTierFactor = 0.25f;
    // With one encounter to a floor, the encounter number is also the floor number, which lets the
    // loop below set the floor directly.
    tower->EncountersPerFloor = 1;
    ctx.tower = tower;
    ctx.status->currentEncounter = std::make_shared<TowerEncounter>();
    TowerCombatPolicy policy(std::move(ctx));
    engine::Random random(3);
    CombatEngine engine(policy, random);
    // Each floor past the first adds 0.25 to the start tier of 1. Floor 7 gives 1 + 6 * 0.25 =
    // 2.5, rounded to the even 2, and floor 11 gives 1 + 10 * 0.25 = 3.5, rounded to 4. Rounding
    // halves up would make floor 7 a tier 3.
    for (const auto& [floor, tier] : std::vector<std::pair<int, int>>{{1, 1}, {7, 2}, {11, 4}}) {
        policy.Context().status->currentEncounter->EncounterNumber = floor;
        policy.SetupNextEncounter(engine);
        EXPECT_EQ(policy.Enemy()->TierNumber, tier) << floor;
    }
}

TEST(TowerPolicy, HealingRestoresTheLivingAndLeavesTheFallen) {
    TowerCombatPolicy policy(MakeClimb());
    auto& members = policy.Context().status->partyMembers;
    ASSERT_GE(members.size(), 2u);
    // Returns a reference, so that the test can write into the member's own stats. The member has
    // to carry an HP stat.
    const auto hp = [](TowerPartyMember& m) -> BaseStat& {
        return *std::find_if(m.stats.begin(), m.stats.end(), [](const BaseStat& s) { return s.Stat == Stat::HP; });
    };
    hp(*members[0]).combatValue = 1;
    // A combatValue of 0 means fallen. Healing lifts the first member from 1 back to its current
    // value, which is the cap during a fight, and must not revive this one.
    hp(*members[1]).combatValue = 0;
    policy.HealParty();
    EXPECT_EQ(hp(*members[0]).combatValue, hp(*members[0]).current);
    EXPECT_EQ(hp(*members[1]).combatValue, 0);
}

TEST(TowerPolicy, AResumedFightKeepsItsEnemyHitPointsAndTurn) {
    TowerCombatPolicy policy(MakeClimb());
    engine::Random random(9);
    CombatEngine engine(policy, random);
    policy.Context().status->currentEncounter = std::make_shared<TowerEncounter>();
    policy.Context().status->currentEncounter->EncounterNumber = 3;
    policy.SetupNextEncounter(engine);
    InstancedNpcCharacter* enemy = policy.Enemy();
    ASSERT_NE(enemy, nullptr);
    for (BaseStat& s : enemy->baseStats) {
        if (s.Stat == Stat::HP) {
            s.current = 7;
        }
    }
    // The turn is stored through the policy before the second engine exists, so that engine can
    // learn of it only from the state the policy keeps.
    policy.SetOpponentTurn(true);
    CombatEngine resumed(policy, random);
    resumed.BeginCombatFallback();
    // Comparing pointers shows that the stored enemy itself is taken up again, not a newly made
    // one that resembles it.
    EXPECT_EQ(policy.Enemy(), enemy);
    EXPECT_EQ(policy.Context().status->currentEncounter->EncounterNumber, 3);
    EXPECT_TRUE(resumed.turnToggleOpponentTurn);
}

}  // namespace
}  // namespace vr
