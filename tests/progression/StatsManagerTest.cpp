/*
 * Checks how a character's stats and its attack and defense factors are computed from class, race,
 * gear, moves, boosts, potions and upgrades, and which events follow. Tests either call the bound
 * StatsManager directly or raise the request events it listens to, then read the character's
 * records and factor strings. Expected numbers are small products that can be worked out by hand.
 * Several tests compare the active character with a second one, because potions and update events
 * belong to the active one alone.
 */
#include "progression/StatsManager.h"

#include "ProgressionFixture.h"
#include "buffs/records/InstancedUpgrade.h"
#include "common/CheckedMath.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

class StatsManagerTest : public ProgressionFixture {
protected:
    // The component lives in the engine's scene, so this reference holds until the base fixture's
    // destructor clears that scene.
    StatsManagerTest() : stats(AddComponent<StatsManager>("StatsManager")) {}

    // Returns the stored value before the record's own buffs, which ComputedCurrent applies later.
    // Without a character it computes for the fixture's, passing it explicitly, so it does not
    // depend on who is active.
    std::int64_t Compute(Stat stat, std::shared_ptr<PlayerCharacter> pc = nullptr) {
        PlayerCharacter& target = pc ? *pc : *character;
        BaseStat& record = Record(target, stat);
        stats.CalculateStatDataForCharacter(record, pc ? pc : character);
        return record.current;
    }

    std::string AttackText(const PlayerCharacter& pc) const { return pc.Attack.ValueString; }

    // Adds an already activated potion to the shared list. Its effect is quantity times stacks, so
    // 0.25 with 2 stacks is worth 0.5.
    void ActivatePotion(PotionTypes type, Stat stat, float quantity, std::int32_t stacks) {
        auto potion = std::make_shared<InstancedPotion>();
        auto definition = std::make_shared<Potion>();
        definition->PotionType = type;
        definition->PotionStat = stat;
        potion->Item = definition;
        potion->Activated = std::make_shared<ActivatedPotion>();
        potion->Activated->Quantity = quantity;
        potion->Activated->Stacks = stacks;
        Asset<InstancedPotionListVariable>("SO_Potions").Values()->push_back(potion);
    }

    StatsManager& stats;
};

TEST_F(StatsManagerTest, ClassAndRaceGiveTheirLevelAmounts) {
    charClass->BaseStats = {BaseLevelingStat(Stat::Str, 10, 0)};
    EXPECT_EQ(Compute(Stat::Str), 10);
    race->BaseStats = {BaseLevelingStat(Stat::Str, 5, 2), BaseLevelingStat(Stat::HP, 100, 9)};
    // At level 6 the class still gives 10 and the race 5 + 2 x 5 = 15, so Str is 25. HP is 100 +
    // 21 - 1 = 120, its per-level 9 unused. Con has no row in either list and stays 0.
    character->CurrentLevel = 6;
    EXPECT_EQ(Compute(Stat::Str), 25);
    EXPECT_EQ(Compute(Stat::HP), 120);
    EXPECT_EQ(Compute(Stat::Con), 0);
}

TEST_F(StatsManagerTest, GearOfOneRarityIsSummedBeforeItsModifier) {
    Drop().GearRarity.rarityStatModifiers = {{Rarity::Common, 1.5f}};
    character->gearLoadout = {Item(Rarity::Common, Stat::Str, 5), Item(Rarity::Common, Stat::Str, 7)};
    // (5 + 7) x 1.5 = 18; the Rare item below then adds 4 x 1.
    EXPECT_EQ(Compute(Stat::Str), 18);
    // A rarity without a row counts at 1; a bonus-slot item counts too.
    character->bonusGear = {Item(Rarity::Rare, Stat::Str, 4)};
    EXPECT_EQ(Compute(Stat::Str), 22);
}

TEST_F(StatsManagerTest, InconceivableGearCountsItsModifierTwicePlusUpgrades) {
    Drop().GearRarity.rarityStatModifiers = {{Rarity::Inconceivable, 3.0f}};
    Version().SpecialsConfig.BonusModPerGearUpgrade = 0.5f;
    Version().SpecialsConfig.EveBoltsPerGearUpgrade = 3;
    auto item = Item(Rarity::Inconceivable, Stat::Str, 10);
    // Seven bolts at three per upgrade make two whole upgrades, worth 2 x 0.5 = 1. The modifier is
    // then 3 + 3 + 1 = 7, and 10 x 7 = 70.
    item->BoltsApplied = 7;
    character->gearLoadout = {item};
    EXPECT_EQ(Compute(Stat::Str), 70);
}

TEST_F(StatsManagerTest, DamageTakesTheCharacterBoostAndThePurchasedMultiplier) {
    charClass->BaseStats = {BaseLevelingStat(Stat::Dam, 10, 0), BaseLevelingStat(Stat::HP, 100, 0)};
    GiveBoost(*character, BoostType::Damage, 0.1f, 3);
    party->purchBoosts = {{BoostType::Damage, 2.0f}};
    // 10 x (1 + 0.1 x 3) x 2 = 26. The purchased boost is a multiplier as it stands, not a share
    // added to one.
    EXPECT_EQ(Compute(Stat::Dam), 26);
    // The damage boosts leave HP alone; its own boost raises it.
    EXPECT_EQ(Compute(Stat::HP), 100);
    GiveBoost(*character, BoostType::SelfHP, 0.5f, 1);
    EXPECT_EQ(Compute(Stat::HP), 150);
}

// Two of the largest values cannot be summed in 64 bits; the total must stop at the limit and not
// wrap below zero.
TEST_F(StatsManagerTest, AnOverflowingGearTotalGivesTheLargestValue) {
    character->gearLoadout = {Item(Rarity::Common, Stat::Str, kMaxInt64),
                              Item(Rarity::Common, Stat::Str, kMaxInt64)};
    EXPECT_EQ(Compute(Stat::Str), kMaxInt64);
}

TEST_F(StatsManagerTest, OnlyTheActiveCharacterTakesThePotionBuffAndRaisesEvents) {
    charClass->BaseStats = {BaseLevelingStat(Stat::Con, 10, 0)};
    ActivatePotion(PotionTypes::StatBuff, Stat::Con, 0.25f, 2);
    GiveBoost(*character, BoostType::PotionsEffect, 1.0f, 1);
    // The recorder is set up before the computation because it can only count raises that come
    // after it.
    Recorder<Stat> updated(Asset<GameEventStatUpdate>("SE_StatUpdatedGameEvent"));
    Compute(Stat::Con);
    // The potion is worth 0.25 x 2 = 0.5, the PotionsEffect boost doubles that to 1, and the
    // neutral 1 is added, giving 2.
    EXPECT_FLOAT_EQ(Record(*character, Stat::Con).appliedBuff, 2.0f);
    EXPECT_EQ(Record(*character, Stat::Con).ComputedCurrent(), 20);
    ASSERT_EQ(updated.raises.size(), 1u);

    auto other = NewCharacter("PlayerCharacter2");
    // A value that is neither neutral nor the potion's result shows that the record's buff is left
    // untouched, not reset.
    Record(*other, Stat::Con).appliedBuff = 1.25f;
    Compute(Stat::Con, other);
    EXPECT_FLOAT_EQ(Record(*other, Stat::Con).appliedBuff, 1.25f);
    EXPECT_EQ(updated.raises.size(), 1u);
}

TEST_F(StatsManagerTest, UpgradeBuffIsStacksTimesTheTruncatedQuantity) {
    auto upgrade = std::make_shared<InstancedUpgrade>();
    auto definition = std::make_shared<Upgrade>();
    definition->UpgradeType = UpgradeTypes::StatBuff;
    definition->UpgradeStat = Stat::Lck;
    upgrade->Item = definition;
    // The quantity 2.9 is cut to 2 before the multiplication, so 3 stacks give 6; multiplying
    // first would give 8.7. The second, default-built upgrade must be passed over without harm.
    upgrade->Activated = std::make_shared<ActivatedUpgrade>(ActivatedUpgrade{"u", 3, 2.9f});
    character->instancedUpgrades = {upgrade, std::make_shared<InstancedUpgrade>()};
    Compute(Stat::Lck);
    EXPECT_EQ(Record(*character, Stat::Lck).appliedUpgradeBuff, 6);
}

TEST_F(StatsManagerTest, MovesAddToTheFactorOfTheirSideScaledByTheirStat) {
    Version().PrestigeConfig.BaseAttackFactor = 1.0f;
    Version().PrestigeConfig.BaseDefenseFactor = 1.0f;
    // The records are filled directly, with no stat computation, so each side's scaling can be
    // told apart: Stamina moves take Str and Mana moves take Int.
    Record(*character, Stat::Str).current = 10;
    Record(*character, Stat::Int).current = 20;
    const auto addMove = [&](ResourceType resource, bool defensive, std::int64_t level) {
        auto move = std::make_shared<InstancedMove>();
        move->BaseAbility = [&] {
            auto definition = MoveDefinition("m", 10, resource);
            definition->IsDefensive = defensive;
            definition->MoveModifier = 0.5f;
            return definition;
        }();
        move->CurrentLevel = level;
        character->moves.push_back(move);
    };
    addMove(ResourceType::Stamina, false, 1000);  // (1 + 1) x Str 10 x 0.5 = 10
    addMove(ResourceType::Mana, false, 0);        // level 0 adds nothing
    addMove(ResourceType::Mana, true, 1000);      // (1 + 1) x Int 20 x 0.5 = 20
    // A move without a definition must be skipped. With the base factor of 1 the results are 1 +
    // 10 = 11 and 1 + 20 = 21.
    character->moves.push_back(std::make_shared<InstancedMove>());
    stats.UpdateAttackFactor();
    stats.UpdateDefenseFactor();
    EXPECT_EQ(character->Attack.ValueString, "11");
    EXPECT_EQ(character->Defense.ValueString, "21");
}

TEST_F(StatsManagerTest, GearBonusesBoostsAndPotionsMultiplyTheFactor) {
    Version().PrestigeConfig.BaseAttackFactor = 10.0f;
    auto bonusEntry = std::make_shared<GearLootTableItem>();
    bonusEntry->PartyBonus =
        std::make_shared<GearPartyBonus>(GearPartyBonus{PartyBonusType::AttackFactor, 0.5f});
    auto item = std::make_shared<InstancedItem>();
    item->BaseItem = bonusEntry;
    // The second item has no base entry and so no bonus; it must not break the sum.
    character->gearLoadout = {item, std::make_shared<InstancedItem>()};
    ActivatePotion(PotionTypes::AttackFactorBuff, Stat::NotSet, 0.5f, 2);
    GiveBoost(*character, BoostType::Attack, 0.5f, 2);
    party->achBoosts = {{BoostType::Attack, 1.0f}};
    Recorder<> updated(Asset<GameEvent>("AttackFactorUpdatedGameEvent"));
    stats.UpdateAttackFactor();
    // 10 x 1.5 (gear) x 2 (potions) x 2 (boost) x 2 (achievement).
    EXPECT_EQ(character->Attack.ValueString, "120");
    EXPECT_EQ(updated.raises.size(), 1u);

    // Another character's factor has no potions and raises nothing.
    auto other = NewCharacter("PlayerCharacter2");
    // This character has no gear or boost of its own, but the achievement boost belongs to the
    // party: 10 x 2 = 20.
    stats.UpdateCharacterAttackFactor(other);
    EXPECT_EQ(other->Attack.ValueString, "20");
    EXPECT_EQ(updated.raises.size(), 1u);
}

TEST_F(StatsManagerTest, AFactorBelowOneIsStoredAsOneAndEmptyStatsKeepIt) {
    Version().PrestigeConfig.BaseAttackFactor = 0.2f;
    stats.UpdateAttackFactor();
    EXPECT_EQ(character->Attack.ValueString, "1");
    // A character built without NewCharacter has an empty stat list, and its stored factor is then
    // left as it was, here 77.
    auto bare = std::make_shared<PlayerCharacter>();
    bare->Attack.ValueString = "77";
    stats.UpdateCharacterAttackFactor(bare);
    EXPECT_EQ(bare->Attack.ValueString, "77");
}

// The stored text has to be a number of more than 300 digits. The largest float has only 39, so
// the result cannot have been clamped to the float range.
TEST_F(StatsManagerTest, AnOverflowingFactorIsStoredAsAHugeNumberNotACrash) {
    // 3e38 doubled by the gear bonus is past the float range.
    Version().PrestigeConfig.BaseAttackFactor = 3e38f;
    auto bonusEntry = std::make_shared<GearLootTableItem>();
    bonusEntry->PartyBonus =
        std::make_shared<GearPartyBonus>(GearPartyBonus{PartyBonusType::AttackFactor, 1.0f});
    auto item = std::make_shared<InstancedItem>();
    item->BaseItem = bonusEntry;
    character->gearLoadout = {item};
    stats.UpdateAttackFactor();
    EXPECT_GT(character->Attack.ValueString.size(), 300u);
}

TEST_F(StatsManagerTest, StatUpdatesRecomputeTheFactorsTheyFeed) {
    Recorder<> attack(Asset<GameEvent>("AttackFactorUpdatedGameEvent"));
    Recorder<> defense(Asset<GameEvent>("DefenseFactorUpdatedGameEvent"));
    auto& updated = Asset<GameEventStatUpdate>("SE_StatUpdatedGameEvent");
    for (const Stat stat : {Stat::Con, Stat::Dex, Stat::Lck}) {
        updated.Raise(stat);
    }
    // The defense recorder is read only after the HP raise, but its count of one also proves that
    // the three stats before it raised nothing there.
    EXPECT_TRUE(attack.raises.empty());
    updated.Raise(Stat::HP);
    EXPECT_EQ(attack.raises.size(), 1u);
    EXPECT_EQ(defense.raises.size(), 1u);

    Asset<CombatConfigVariable>("SO_CombatConfig").Value->BaseRegenFactor = 0.5f;
    // The regen factor is the Reg value times the configured base, 8 x 0.5 = 4, and goes to its
    // own shared variable.
    Record(*character, Stat::Reg).current = 8;
    updated.Raise(Stat::Reg);
    EXPECT_FLOAT_EQ(Asset<FloatVariable>("SO_ActiveCharacterRegenFactor").Value, 4.0f);
}

TEST_F(StatsManagerTest, RequestsRecomputeTheActiveCharactersRecordsOnce) {
    charClass->BaseStats = {BaseLevelingStat(Stat::Dex, 3, 0), BaseLevelingStat(Stat::Str, 4, 0)};
    Recorder<Stat> done(Asset<GameEventStatUpdate>("StatUpdateEvent"));
    // Dex is listed twice but must be computed and reported once. Str is reported first, so the
    // reports do not follow the order in which stats first appear in the list.
    auto list = std::make_shared<std::vector<Stat>>(std::vector<Stat>{Stat::Dex, Stat::Str, Stat::Dex});
    Asset<GameEventOfStatList>("SE_RequestCalculateStatInstances").Raise(list);
    EXPECT_EQ(Record(*character, Stat::Dex).current, 3);
    EXPECT_EQ(Record(*character, Stat::Str).current, 4);
    ASSERT_EQ(done.raises.size(), 2u);
    EXPECT_EQ(std::get<0>(done.raises[0]), Stat::Str);

    // Removes the last record, which has to be Dam's for this check; a request for a stat without
    // a record must raise no completion event.
    character->computedStats.pop_back();
    Asset<GameEventOfStat>("SE_RequestCalculateStatInstance").Raise(Stat::Dam);
    EXPECT_EQ(done.raises.size(), 2u);
}

TEST_F(StatsManagerTest, BoostUpdatesRecomputeWhatTheBoostFeeds) {
    charClass->BaseStats = {BaseLevelingStat(Stat::HP, 100, 0)};
    GiveBoost(*character, BoostType::SelfHP, 1.0f, 1);
    // The boost event alone must lead to a new HP value: 100 x (1 + 1) = 200, with no stat request
    // raised.
    Asset<GameEventOfBoostType>("SE_BoostOfTypeUpdated").Raise(BoostType::SelfHP);
    EXPECT_EQ(Record(*character, Stat::HP).current, 200);
}

// Combat values are refilled from the buffed result, 10 x 1.5 = 15, and not from the stored 10.
TEST_F(StatsManagerTest, ResetCombatStatsRefillsFromTheComputedValue) {
    BaseStat& hp = Record(*character, Stat::HP);
    hp.current = 10;
    hp.appliedBuff = 1.5f;
    hp.combatValue = 2;
    Asset<GameEvent>("SE_ResetCombatStats").Raise();
    EXPECT_EQ(hp.combatValue, 15);
}

// Requests aimed at the active character must return quietly when there is none. Computing for a
// character passed in still works, since the fixture keeps its own pointer.
TEST_F(StatsManagerTest, NoActiveCharacterMakesActiveRequestsDoNothing) {
    Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value.reset();
    Asset<GameEventOfStat>("SE_RequestCalculateStatInstance").Raise(Stat::Str);
    stats.UpdateAttackFactor();
    stats.ResetCombatStats();
    charClass->BaseStats = {BaseLevelingStat(Stat::Str, 4, 0)};
    EXPECT_EQ(Compute(Stat::Str, character), 4);
}

}  // namespace
}  // namespace vr::test
