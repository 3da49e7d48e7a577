#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/EnemyRules.h"
#include "combat/TowerCombatPolicy.h"
#include "combat/demo/SampleDungeon.h"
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
    const DungeonCombatContext sample = MakeSampleDungeon(3);
    TowerCombatContext ctx;
    ctx.party = sample.party;
    ctx.activeCharacter = sample.activeCharacter;
    ctx.config = sample.config;
    auto table = std::make_shared<NpcBaseData>();
    table->IdKey = "TowerNpcs";
    table->BaseHitPoints = 30;
    table->BaseAttackFactor = 1.0f;
    table->BaseDefenseFactor = 1.0f;
    table->BaseDamage = 5.0f;
    table->BaseTierModifier = 1.1f;
    table->NpcQualities = {
        {EnemyQuality::Minion, 1.0f}, {EnemyQuality::Elite, 1.5f}, {EnemyQuality::Boss, 2.0f}};
    auto tower = std::make_shared<TowerConfig>();
    tower->EncountersPerFloor = 2;
    tower->FloorsPerLanding = 2;
    tower->EnemyStartTier = 1;
    tower->FloorEnemyTierFactor = 0.5f;
    tower->EncounterQualities = {EnemyQuality::Minion, EnemyQuality::Minion, EnemyQuality::Elite,
                                 EnemyQuality::Minion, EnemyQuality::Boss};
    tower->BaseData = table;
    tower->BossData = table;
    ctx.tower = tower;
    auto category = std::make_shared<NpcCategory>();
    category->IdKey = "Imps";
    category->HitPointsModifier = category->AttackFactorModifier = category->DefenseFactorModifier =
        category->BaseDamageModifier = 1.0f;
    auto imp = std::make_shared<NpcCharacter>();
    imp->IdKey = "Imp";
    category->Npcs = {imp};
    ctx.categories = {category};
    ctx.landingCount = 2;
    ctx.treasureCount = 0;
    ctx.status = std::make_shared<TowerCombatStatus>();
    for (std::size_t i = 0; i < sample.party->members.size(); ++i) {
        const auto& pc = sample.party->members[i];
        auto member = std::make_shared<TowerPartyMember>();
        member->Character = pc;
        member->IdKey = pc->KeyId;
        member->isActive = member->isLeader = i == 0;
        for (const BaseStat& s : pc->computedStats) {
            member->stats.emplace_back(s.Stat, s.current, s.current, s.current);
        }
        ctx.status->partyMembers.push_back(member);
    }
    return ctx;
}

TEST(TowerPolicy, ClimbsFloorsAndLandingsToTheTopOnTheSameEngine) {
    TowerCombatPolicy policy(MakeClimb());
    std::vector<int> landings;
    bool failed = false;
    std::optional<bool> chamber;
    policy.Context().hooks.landingReached = [&](int landing) { landings.push_back(landing); };
    policy.Context().hooks.topReached = [&](bool enter) { chamber = enter; };
    policy.Context().hooks.towerFailed = [&] { failed = true; };
    engine::Random random(21);
    CombatEngine engine(policy, random);
    EXPECT_EQ(policy.Mode(), static_cast<int>(CombatMode::Tower));
    engine.BeginCombatFallback();
    EXPECT_EQ(policy.Context().status->currentEncounter->EncounterNumber, 1);
    for (int frame = 0; frame < 60 * 600 && !failed; ++frame) {
        engine.Update(1.0f / 60.0f, 1.0f / 60.0f);
        if (landings.size() == 1 && policy.Context().status->currentEncounter->EncounterNumber == 5 &&
            !policy.Context().status->currentEncounter->BattleCommenced) {
            policy.TransitionToLanding(engine);
        }
    }
    ASSERT_TRUE(failed);
    ASSERT_TRUE(chamber.has_value()) << "the climb ended by defeat, not at the top";
    EXPECT_TRUE(*chamber);  // no treasures in the catalogue, none held
    EXPECT_EQ(landings, std::vector<int>{1});
    EXPECT_EQ(policy.Context().status->currentEncounter->EncounterNumber, 8);
    EXPECT_EQ(policy.Context().party->towerStats.HighestLandingAchieved, 1);
    EXPECT_EQ(policy.Context().party->towerStats.kills.Value(), BigInteger(8));
}

TEST(TowerPolicy, EncounterQualitiesRepeatEveryFiveEncounters) {
    TowerCombatPolicy policy(MakeClimb());
    engine::Random random(2);
    CombatEngine engine(policy, random);
    const EnemyQuality expected[] = {EnemyQuality::Minion, EnemyQuality::Minion, EnemyQuality::Elite,
                                     EnemyQuality::Minion, EnemyQuality::Boss,   EnemyQuality::Minion};
    policy.Context().status->currentEncounter = std::make_shared<TowerEncounter>();
    for (int n = 1; n <= 6; ++n) {
        policy.Context().status->currentEncounter->EncounterNumber = n;
        policy.SetupNextEncounter(engine);
        EXPECT_EQ(policy.Enemy()->Quality, expected[n - 1]) << n;
    }
}

}  // namespace
}  // namespace vr
