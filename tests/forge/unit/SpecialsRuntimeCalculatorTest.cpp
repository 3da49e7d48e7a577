/*
 * Checks how the runtime calculator turns a character's held powers into combat effects and
 * resource cap bonuses. A calculation picks the highest-level power of the wanted kind, rolls
 * against a chance where the effect has one, and reports through its return value and output
 * parameters, which are overwritten on failure too. Cap bonuses take no character; they choose one
 * from the combat mode, the active character and the party leader. The last test checks that
 * installing the forge connects the resource caps to the calculator.
 */
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/QMBigDecimal.h"
#include "forge/ForgeInstaller.h"
#include "forge/SpecialsRuntimeCalculator.h"
#include "platform/engine/Engine.h"
#include "progression/ResourceInfoVariable.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

namespace vr::test {
namespace {

// Sets the level directly, without the level calculation, and appends without looking for
// duplicates, so a character can hold several powers of one kind.
std::shared_ptr<InstancedSpecialPower> GivePower(PlayerCharacter& pc, SpecialPowerType kind, float amount,
                                                 std::int64_t level, const std::string& id = "SP") {
    auto special = std::make_shared<SpecialPower>();
    special->IdKey = id;
    special->PowerType = kind;
    special->Amount = amount;
    auto power = std::make_shared<InstancedSpecialPower>();
    power->SpecialIdKey = id;
    power->Special = special;
    power->CurrentPowerLevel = level;
    pc.SpecialPowers()->Powers().push_back(power);
    return power;
}

std::shared_ptr<PlayerCharacter> Character(const std::string& key) {
    auto pc = std::make_shared<PlayerCharacter>();
    pc->KeyId = key;
    return pc;
}

class SpecialsRuntimeCalculatorTest : public ::testing::Test {
protected:
    // The calculator gets pointers to the fixture's variables, so a test can change them between
    // calls. Draw reads the member at each roll, which lets a test fix the next outcome by
    // assigning draw; the default of 0 makes rolls succeed.
    SpecialsRuntimeCalculatorTest() {
        calc.SO_CharacterParty = &party;
        calc.SO_ActivePlayerCharacter = &active;
        calc.SO_CurrentPartyLeader = &leader;
        calc.SO_CurrentCombatMode = &mode;
        calc.Draw = [this] { return draw; };
        party.Value = std::make_shared<CharacterParty>();
        active.Value = hero;
    }

    SpecialsRuntimeCalculator calc;
    CharacterPartyVariable party;
    ValueVariable<std::shared_ptr<PlayerCharacter>> active;
    DungeonPartyMemberVariable leader;
    CombatModeVariable mode;
    float draw = 0.0f;
    std::shared_ptr<PlayerCharacter> hero = Character("PlayerCharacter1");
    SpecialsRuntimeCalculator::PowerRef power;
};

TEST_F(SpecialsRuntimeCalculatorTest, ALevelZeroPowerIsAbsent) {
    GivePower(*hero, SpecialPowerType::AFBuffPerEnemyTurn, 0.0f, 0);
    // Starts away from zero to prove that the output is cleared when no power counts.
    BigDecimal buff(7);
    EXPECT_FALSE(calc.CalculateSurge(hero.get(), BigDecimal(100), power, buff));
    EXPECT_FALSE(power);
    EXPECT_EQ(buff, BigDecimal(0));
}

// The share is the level divided by 1000: 40 x 2000 / 1000 = 80 and 40 x 1000 / 1000 = 40. The
// amounts are 0, so they take no part, and a draw of 1.0 shows that no roll is involved.
TEST_F(SpecialsRuntimeCalculatorTest, SurgeAndHardenScaleTheFactorByTheLevelShareWithoutAChance) {
    GivePower(*hero, SpecialPowerType::AFBuffPerEnemyTurn, 0.0f, 2000, "surge");
    GivePower(*hero, SpecialPowerType::DFBuffPerEnemyTurn, 0.0f, 1000, "harden");
    draw = 1.0f;
    BigDecimal buff;
    ASSERT_TRUE(calc.CalculateSurge(hero.get(), BigDecimal(40), power, buff));
    EXPECT_EQ(buff, BigDecimal(80)) << "level 2000 adds twice the factor";
    ASSERT_TRUE(calc.CalculateHarden(hero.get(), BigDecimal(40), power, buff));
    EXPECT_EQ(buff, BigDecimal(40));
    EXPECT_EQ(power->SpecialIdKey, "harden");
}

// At level 1 a draw of 0.5 fails and 0 succeeds. The power is set in both cases, so a caller has
// to go by the return value and not by a non-null power.
TEST_F(SpecialsRuntimeCalculatorTest, AFailedRollStillReportsThePowerAndZeroes) {
    GivePower(*hero, SpecialPowerType::DamageMod, 1.5f, 1);
    draw = 0.5f;
    float mod = 9.0f;
    EXPECT_FALSE(calc.CalculateCrit(hero.get(), power, mod));
    ASSERT_TRUE(power);
    EXPECT_EQ(mod, 0.0f);
    draw = 0.0f;
    EXPECT_TRUE(calc.CalculateCrit(hero.get(), power, mod));
    EXPECT_EQ(mod, 1.5f);
}

TEST_F(SpecialsRuntimeCalculatorTest, TheHighestLevelOfTwoPowersOfOneKindCounts) {
    GivePower(*hero, SpecialPowerType::EnemyTurnLoss, 0.0f, 3, "low");
    GivePower(*hero, SpecialPowerType::EnemyTurnLoss, 0.0f, 8, "high");
    // Has the same level as the one before; the first of equals is kept.
    GivePower(*hero, SpecialPowerType::EnemyTurnLoss, 0.0f, 8, "later");
    EXPECT_TRUE(calc.CalculateStun(hero.get(), power));
    EXPECT_EQ(power->SpecialIdKey, "high");
}

// Level 5 is a share of 0.005, so 1000 hit points give 5. A damage that rounds to 0 counts as no
// effect and returns false. The largest hit point value must still give a positive result, which
// rules out a product that wraps around.
TEST_F(SpecialsRuntimeCalculatorTest, PoisonIsLevelShareTimesHitPointsRoundedAndNothingWhenZero) {
    GivePower(*hero, SpecialPowerType::DamagePerPlayerTurn, 0.0f, 5);
    std::int64_t damage = -1;
    ASSERT_TRUE(calc.CalculatePoison(hero.get(), 1000, power, damage));
    EXPECT_EQ(damage, 5);
    EXPECT_FALSE(calc.CalculatePoison(hero.get(), 0, power, damage));
    EXPECT_EQ(damage, 0);
    EXPECT_TRUE(power) << "the power is reported even without damage";
    EXPECT_FALSE(calc.CalculatePoison(hero.get(), 99, power, damage)) << "0.495 rounds to 0";
    ASSERT_TRUE(calc.CalculatePoison(hero.get(), std::numeric_limits<std::int64_t>::max(), power, damage));
    EXPECT_GT(damage, 0);
}

struct DeflectCase {
    std::int64_t damage;
    std::int64_t reduction;
};

// An amount of 0.5 at level 1000 halves the damage: 3.5 becomes 4, 2.5 becomes 2 and 0.5 becomes
// 0. Unlike poison, deflect still returns true when the rounded result is 0.
class DeflectRounding : public SpecialsRuntimeCalculatorTest,
                        public ::testing::WithParamInterface<DeflectCase> {};

TEST_P(DeflectRounding, HalvesGoToTheEvenNeighbour) {
    GivePower(*hero, SpecialPowerType::DamReductPerEnemyAttack, 0.5f, 1000);
    std::int64_t reduction = -1;
    ASSERT_TRUE(calc.CalculateDeflect(hero.get(), GetParam().damage, power, reduction));
    EXPECT_EQ(reduction, GetParam().reduction);
}

INSTANTIATE_TEST_SUITE_P(Damages, DeflectRounding,
                         ::testing::Values(DeflectCase{7, 4}, DeflectCase{5, 2}, DeflectCase{1, 0},
                                           DeflectCase{6, 3}));

// Four times the largest integer cannot be represented, so the conversion back has to be capped.
TEST_F(SpecialsRuntimeCalculatorTest, ADeflectBeyondTheIntegerRangeGivesTheLargestValue) {
    GivePower(*hero, SpecialPowerType::DamReductPerEnemyAttack, 4.0f, 1000);
    std::int64_t reduction = 0;
    ASSERT_TRUE(
        calc.CalculateDeflect(hero.get(), std::numeric_limits<std::int64_t>::max(), power, reduction));
    EXPECT_EQ(reduction, std::numeric_limits<std::int64_t>::max());
}

// Level 1000 is a share of 1, so the change is the factor times the amount: 8 x -0.5 = -4 and 8 x
// 0.25 = 2. The sign comes from the amount, not from the calculation.
TEST_F(SpecialsRuntimeCalculatorTest, CrippleAndSapScaleTheEnemyFactorByAmount) {
    GivePower(*hero, SpecialPowerType::DFDebuffPerTurn, -0.5f, 1000, "cripple");
    GivePower(*hero, SpecialPowerType::AFDebuffPerTurn, 0.25f, 1000, "sap");
    BigDecimal change;
    ASSERT_TRUE(calc.CalculateCripple(hero.get(), QMBigDecimal(BigDecimal(8)), power, change));
    EXPECT_EQ(change, BigDecimal(-4));
    ASSERT_TRUE(calc.CalculateSap(hero.get(), QMBigDecimal(BigDecimal(8)), power, change));
    EXPECT_EQ(change, BigDecimal(2));
}

// Here the level itself is multiplied, not its share of 1000: 0.25 x 9 = 2.25, rounded up to 3.
// Wisdom fails in the same mode because the hero holds no mana cap power. In the tower the leader
// matters, and none is set.
TEST_F(SpecialsRuntimeCalculatorTest, VigorRoundsUpAndCountsOnlyInQuestingOrForTheLeader) {
    GivePower(*hero, SpecialPowerType::StaminaCapBuff, 0.25f, 9);
    std::int32_t buff = -1;
    EXPECT_FALSE(calc.CalculateVigor(buff)) << "outside combat without a leader";
    EXPECT_EQ(buff, 0);
    mode.SetValue(CombatMode::Questing);
    ASSERT_TRUE(calc.CalculateVigor(buff));
    EXPECT_EQ(buff, 3) << "2.25 rounds up";
    EXPECT_FALSE(calc.CalculateWisdom(buff));
    mode.SetValue(CombatMode::Tower);
    EXPECT_FALSE(calc.CalculateVigor(buff));
}

TEST_F(SpecialsRuntimeCalculatorTest, InADungeonTheLeadersCharacterGivesTheCapBonus) {
    auto member = Character("PlayerCharacter2");
    member->LastActivatedDate = 5;
    party.Value->members.push_back(member);
    party.Value->members.push_back(hero);
    GivePower(*member, SpecialPowerType::ManaCapBuff, 1.0f, 4);
    std::string leaderId = "PlayerCharacter2";
    // Captures the id by reference, so assigning leaderId later changes the leader without
    // touching the variable.
    calc.PartyMemberIdKey = [&leaderId](const DungeonPartyMember&) { return leaderId; };
    // A run's party member is read only through PartyMemberIdKey: any
    // non-null handle stands in for one.
    static char memberStandIn = 0;
    // The deleter does nothing because the handle points at static storage, which the default
    // deleter would try to delete.
    leader.Value = std::shared_ptr<DungeonPartyMember>(reinterpret_cast<DungeonPartyMember*>(&memberStandIn),
                                                       [](DungeonPartyMember*) {});
    mode.SetValue(CombatMode::Vaultreach);
    std::int32_t buff = 0;
    // The leader's key leads to the party member with the mana power, giving 1.0 x 4 = 4, although
    // the hero is the active character.
    ASSERT_TRUE(calc.CalculateWisdom(buff));
    EXPECT_EQ(buff, 4);
    mode.SetValue(CombatMode::Tower);
    EXPECT_FALSE(calc.CalculateWisdom(buff)) << "the tower counts only an active leader";
    // Now the leader is the active character, so the tower grants the bonus from the hero's own
    // power: 1.0 x 6 = 6.
    leaderId = "PlayerCharacter1";
    GivePower(*hero, SpecialPowerType::ManaCapBuff, 1.0f, 6);
    ASSERT_TRUE(calc.CalculateWisdom(buff));
    EXPECT_EQ(buff, 6);
}

// The aliases are added before the binder is built on them, and the installer then uses that
// binder. Both resource assets must point at the very calculator the installer returned, not at an
// equal copy.
TEST(ForgeInstallerTest, TheResourceCapsReadTheInstalledCalculator) {
    engine::Engine engine;
    engine::AssetAliases aliases;
    AddForgeAliases(aliases);
    engine::AssetBinder binder(engine.Assets(), aliases);
    const ForgeInstalled forge = InstallForge(engine, binder);
    for (const char* name : {"SO_ResourceInfo_Mana", "SO_ResourceInfo_Stanima"}) {
        EXPECT_EQ(engine.Assets().GetOrCreate<ResourceInfoVariable>(name).SO_SpecialsCalculator,
                  &forge.Calculator)
            << name;
    }
    // Locals are destroyed in reverse order, the engine last, so clearing here removes the scene's
    // contents while the binder and aliases still exist.
    engine.GetScene().Clear();
}

}  // namespace
}  // namespace vr::test
