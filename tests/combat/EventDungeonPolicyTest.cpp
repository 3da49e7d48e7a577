#include "buffs/records/CharacterBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/DungeonCombatPolicy.h"
#include "combat/EnemyRules.h"
#include "combat/demo/SampleDungeon.h"
#include "dungeons/records/DungeonRunState.h"
#include "events/records/PlayerEvent.h"
#include "framework/CombatModeVariable.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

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
    ctx.eventInfo = std::make_shared<PlayerEventDungeon>();
    ctx.partyInfo = nullptr;
    GiveInactiveAttackBoost(*ctx.party->members[1], 0.5f, 2);
    DungeonCombatPolicy dungeon(ctx);
    EventDungeonCombatPolicy event(ctx);
    EXPECT_EQ(event.Mode(), static_cast<int>(CombatMode::EventVaultreach));
    // The dungeon counts the inactive member's boost (1.0); the event does not.
    EXPECT_FLOAT_EQ(dungeon.PartyAFModifier() - event.PartyAFModifier(), 1.0f);

    bool over = false;
    event.Context().hooks.currentDungeonCompleted = [&] { over = true; };
    event.Context().hooks.dungeonFailed = [&] { over = true; };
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
    OpponentHPStat(*event.Enemy()).current = 1000000000;
    for (int frame = 0; frame < 60 * 60 && !over; ++frame) {
        engine.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    ASSERT_TRUE(over);
    EXPECT_EQ(ctx.eventInfo->LastRoomFailedIn, 1);
    EXPECT_EQ(ctx.eventInfo->HighestRoomReached, 1);
}

}  // namespace
}  // namespace vr
