/*
 * Checks how SpecialsManager builds a character's special powers and keeps their levels current. A
 * request by character key gathers powers from class, race, class moves and, for the active
 * character, worn gear, then stores the list on the character and announces each power. A level is
 * the sum of whole steps of move levels, the character level times the power's base level, and
 * whole steps of sparks on each item. After a build, events for sparks and move levels recompute
 * single powers, so those tests build first and raise afterwards.
 */
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "forge/SpecialsManager.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "progression/ProgressionFixture.h"
#include "platform/engine/Log.h"
#include "progression/records/InstancedMove.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// The kind defaults to one shared value, so powers made without a second argument count as several
// of one kind; tests that look at the kind set it themselves.
std::shared_ptr<SpecialPower> Power(const std::string& id,
                                    SpecialPowerType kind = SpecialPowerType::DamageMod) {
    auto power = std::make_shared<SpecialPower>();
    power->IdKey = id;
    power->PowerType = kind;
    return power;
}

// A class with the innate power "SP_Class" and a move "M_Crit" of "SP_Move",
// a race with the innate power "SP_Race", the real gateway's base powers and
// 10 move levels or 5 sparks per power level.
class SpecialsManagerTest : public ProgressionFixture {
protected:
    // The manager is added last, when the data source, rates, class, race and party are already
    // filled in. Each definition carries both the power's id and the power object, and the two
    // have to agree, since tests look powers up by id.
    SpecialsManagerTest() {
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result =
            &Asset<JsonMixedSODataSource>("Gateway");
        Version().SpecialsConfig.MoveLevelsPerSpecialLevel = 10;
        Version().SpecialsConfig.EveSparksPerLevel = 5;
        charClass->InnateSpecialId = "SP_Class";
        charClass->InnateSpecial = Power("SP_Class");
        moveDefinition = MoveDefinition("M_Crit", 10);
        moveDefinition->SpecialPowerId = "SP_Move";
        moveDefinition->SpecialPower = Power("SP_Move");
        charClass->Moves = {moveDefinition};
        race->InnateSpecialId = "SP_Race";
        race->InnateSpecial = Power("SP_Race");
        party->members.push_back(character);
        manager = &AddComponent<SpecialsManager>("SpecialsManager");
    }

    // Only changes the character's data and raises no event, so a level shows up after the next
    // build or a raised level-up event.
    std::shared_ptr<InstancedMove> GiveMove(PlayerCharacter& pc, std::int64_t level) {
        auto move = std::make_shared<InstancedMove>();
        move->MoveId = moveDefinition->KeyId;
        move->CurrentLevel = level;
        move->BaseAbility = moveDefinition;
        pc.moves.push_back(move);
        return move;
    }

    // Rarity defaults to Inconceivable because sparks on lower rarities do not count. The loadout
    // size before the insertion goes into the UniqueId, so two items with the same power get
    // different ids, such as "GR_SP_Move0" and "GR_SP_Move1".
    static std::shared_ptr<InstancedItem> Wear(PlayerCharacter& pc,
                                               const std::shared_ptr<SpecialPower>& power,
                                               std::int32_t sparks, Rarity rarity = Rarity::Inconceivable) {
        auto base = std::make_shared<GearLootTableItem>();
        base->IdKey = "GR_" + power->IdKey;
        base->SpecialPowerId = power->IdKey;
        base->SpecialPower = power;
        auto item = std::make_shared<InstancedItem>();
        item->BaseItem = base;
        item->IdKey = base->IdKey;
        item->UniqueId = base->IdKey + std::to_string(pc.gearLoadout.size());
        item->Rarity = rarity;
        item->SparksApplied = sparks;
        pc.gearLoadout.push_back(item);
        return item;
    }

    // Gives -1 when the list or the power is missing, which keeps "not held" apart from a held
    // power at level 0.
    static std::int64_t Level(const PlayerCharacter& pc, const std::string& id) {
        const auto power = pc.specialPowers ? pc.specialPowers->Find(id) : nullptr;
        return power ? power->CurrentPowerLevel : -1;
    }

    SpecialsManager* manager = nullptr;
    std::shared_ptr<AbilityMove> moveDefinition;
};

TEST_F(SpecialsManagerTest, ALevelAddsMovesCharacterLevelAndEachItemsSparks) {
    character->CurrentLevel = 12;
    // Makes the class's innate power the same one its move grants, so the move, character and gear
    // parts meet in one level: 37 / 10 = 3, 12 x 1 = 12 and 12 / 5 = 2.
    charClass->InnateSpecialId = "SP_Move";
    charClass->InnateSpecial = moveDefinition->SpecialPower;
    GiveMove(*character, 37);
    Wear(*character, moveDefinition->SpecialPower, 12);

    const auto powers = manager->GetCharacterSpecialPowers(character->KeyId);

    ASSERT_TRUE(powers);
    EXPECT_EQ(character->specialPowers, powers);
    EXPECT_EQ(Level(*character, "SP_Move"), 3 + 12 + 2);
}

// Each innate source adds one to the base level, so a shared power has a base level of 2: 7 x 2 =
// 14, then 8 x 2 = 16 after the rebuild. The second power in the list is the class move's, held
// even though the character has not learned the move.
TEST_F(SpecialsManagerTest, AClassAndRaceSharingAnInnatePowerGrowByTwoPerLevel) {
    race->InnateSpecialId = "SP_Class";
    race->InnateSpecial = charClass->InnateSpecial;
    character->CurrentLevel = 7;
    manager->GetCharacterSpecialPowers(character->KeyId);
    EXPECT_EQ(Level(*character, "SP_Class"), 14);
    EXPECT_EQ(character->specialPowers->Powers().size(), 2u) << "one shared innate, one move power";

    character->CurrentLevel = 8;
    manager->RebuildActiveCharacterPowers();
    EXPECT_EQ(Level(*character, "SP_Class"), 16);
}

// Division happens per item before adding: 4 / 5 + 4 / 5 = 0, while pooling the sparks would give
// 8 / 5 = 1. The 50 sparks on the Legendary item would be worth 10 levels if rarity were ignored.
TEST_F(SpecialsManagerTest, SparksCountPerItemAndOnlyOnInconceivableGear) {
    Wear(*character, moveDefinition->SpecialPower, 4);
    Wear(*character, moveDefinition->SpecialPower, 4);
    Wear(*character, moveDefinition->SpecialPower, 50, Rarity::Legendary);
    manager->GetCharacterSpecialPowers(character->KeyId);
    EXPECT_EQ(Level(*character, "SP_Move"), 0) << "4 + 4 sparks on two items are not one level";
}

TEST_F(SpecialsManagerTest, MoveLevelsCountInWholeSpecialLevels) {
    for (const auto& [moveLevel, expected] : {std::pair{9, 0}, std::pair{10, 1}, std::pair{29, 2}}) {
        // Leaves one move in the list per round; earlier moves of the same power would otherwise
        // remain beside the new one.
        character->moves.clear();
        GiveMove(*character, moveLevel);
        manager->GetCharacterSpecialPowers(character->KeyId);
        EXPECT_EQ(Level(*character, "SP_Move"), expected) << moveLevel;
    }
}

TEST_F(SpecialsManagerTest, RatesOfZeroAddNothingInsteadOfDividingByZero) {
    Version().SpecialsConfig.MoveLevelsPerSpecialLevel = 0;
    Version().SpecialsConfig.EveSparksPerLevel = 0;
    GiveMove(*character, 100);
    Wear(*character, moveDefinition->SpecialPower, 100);
    manager->GetCharacterSpecialPowers(character->KeyId);
    EXPECT_EQ(Level(*character, "SP_Move"), 0);
    // The part from the character level uses no rate, so the innate power keeps its level when
    // both divisions are skipped.
    EXPECT_EQ(Level(*character, "SP_Class"), 1);
}

// The other rates are above zero, so just one can be reported. The capture has to exist before the
// event is raised. Equal results from find and rfind mean a single occurrence, which is conclusive
// only because the text was found at all in the first check.
TEST_F(SpecialsManagerTest, TheGameDataLoadReportsEachRateThatCannotDivideOnce) {
    Version().SpecialsConfig.EveSparksPerLevel = 0;
    Version().SpecialsConfig.EveSparksPerBolt = 10;
    Version().SpecialsConfig.EveBoltsPerGearUpgrade = 3;
    engine::Log::Capture capture;
    Asset<GameEvent>("SE_CoreGameDataLoaded").Raise();
    const std::string text = capture.Text();
    EXPECT_NE(text.find("SpecialsConfig.EveSparksPerLevel is 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("MoveLevelsPerSpecialLevel"), std::string::npos) << text;
    EXPECT_EQ(text.find("SpecialsConfig.EveSparksPerLevel"), text.rfind("SpecialsConfig.EveSparksPerLevel"));
}

TEST_F(SpecialsManagerTest, TwoPowersOfOneKindAndTwoCharactersOfOneKeyAreWarnedAbout) {
    charClass->InnateSpecial->PowerType = SpecialPowerType::StaminaCapBuff;
    race->InnateSpecial->PowerType = SpecialPowerType::StaminaCapBuff;
    auto twin = NewCharacter(character->KeyId);
    party->members.push_back(twin);
    engine::Log::Capture capture;
    manager->GetCharacterSpecialPowers(character->KeyId);
    EXPECT_TRUE(capture.Contains("holds 2 special powers of kind 9")) << capture.Text();
    // Without an active character the key has to be looked up among the party members, where the
    // twin comes second. Getting the first character's list back shows that a duplicate key is
    // warned about but still answered.
    Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = nullptr;
    EXPECT_EQ(manager->GetCharacterSpecialPowers(character->KeyId), character->specialPowers)
        << "the first counts";
    EXPECT_TRUE(capture.Contains("2 characters with the key PlayerCharacter1")) << capture.Text();
}

// Both characters wear 10 sparks of a power that neither class nor race grants. For the active one
// it is added with base level 0, so the character level contributes nothing and 10 / 5 = 2
// remains. The other character still gets its innate powers, at 3 x 1 = 3.
TEST_F(SpecialsManagerTest, GearPowersAreAddedForTheActiveCharacterOnly) {
    const auto gearOnly = Power("SP_Gear");
    Wear(*character, gearOnly, 10);
    auto other = NewCharacter("PlayerCharacter2");
    other->CurrentLevel = 3;
    Wear(*other, gearOnly, 10);
    party->members.push_back(other);

    manager->GetCharacterSpecialPowers(character->KeyId);
    manager->GetCharacterSpecialPowers(other->KeyId);

    const auto added = character->specialPowers->Find("SP_Gear");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->BaseLevel, 0);
    EXPECT_EQ(added->CurrentPowerLevel, 2);
    EXPECT_FALSE(other->specialPowers->Find("SP_Gear"));
    EXPECT_EQ(Level(*other, "SP_Class"), 3);
}

// The class lists the move definition, and its KeyId equals the learned move's MoveId, so the
// power is found without a bound ability: 40 / 10 = 4.
TEST_F(SpecialsManagerTest, AnotherCharactersMoveIsFoundThroughItsClass) {
    auto other = NewCharacter("PlayerCharacter2");
    party->members.push_back(other);
    GiveMove(*other, 40);
    other->moves.back()->BaseAbility = nullptr;  // not bound: matched by id
    manager->GetCharacterSpecialPowers(other->KeyId);
    EXPECT_EQ(Level(*other, "SP_Move"), 4);
}

TEST_F(SpecialsManagerTest, AnUnknownKeyGivesNothing) {
    EXPECT_FALSE(manager->GetCharacterSpecialPowers("PlayerCharacter9"));
}

// One announcement each for the class, race and move powers; the move's power is announced at
// level 0 because no move has been learned.
TEST_F(SpecialsManagerTest, EveryBuiltPowerIsAnnounced) {
    Recorder<std::shared_ptr<InstancedSpecialPower>> updated(
        Asset<GameEventOfInstancedSpecialPower>("SE_InstancedSpecialPowerUpdated"));
    manager->GetCharacterSpecialPowers(character->KeyId);
    EXPECT_EQ(updated.raises.size(), 3u);
}

// Going from 3 to 4 sparks leaves 4 / 5 = 0 levels, so the power is announced as updated and
// nothing more. The fifth spark completes a level and raises the gear event as well. The held
// power object is changed in place, so the pointer taken after the build shows the new level.
TEST_F(SpecialsManagerTest, SparksCompletingALevelAlsoAnnounceTheGearPower) {
    const auto item = Wear(*character, moveDefinition->SpecialPower, 3);
    manager->GetCharacterSpecialPowers(character->KeyId);
    const auto power = character->specialPowers->Find("SP_Move");
    Recorder<std::shared_ptr<InstancedSpecialPower>> updated(
        Asset<GameEventOfInstancedSpecialPower>("SE_InstancedSpecialPowerUpdated"));
    Recorder<std::shared_ptr<InstancedSpecialPower>> gear(
        Asset<GameEventOfInstancedSpecialPower>("SE_GearPowerUpdated"));
    auto& request = Asset<GameEventOfInstancedSpecialPower>("SE_UpdateInstancedSpecial");

    item->SparksApplied = 4;
    request.Raise(power);
    EXPECT_EQ(updated.raises.size(), 1u);
    EXPECT_TRUE(gear.raises.empty());

    item->SparksApplied = 5;
    request.Raise(power);
    EXPECT_EQ(updated.raises.size(), 2u);
    ASSERT_EQ(gear.raises.size(), 1u);
    EXPECT_EQ(power->CurrentPowerLevel, 1);
}

// The move is learned after the build, so the power stands at level 0 until the event brings it to
// 20 / 10 = 2. The plain move has no power id, and the recorder staying at one raise shows that it
// is ignored.
TEST_F(SpecialsManagerTest, AMoveLevelUpRecomputesItsPowerAndAMoveWithoutOneChangesNothing) {
    manager->GetCharacterSpecialPowers(character->KeyId);
    const auto move = GiveMove(*character, 20);
    Recorder<std::shared_ptr<InstancedSpecialPower>> updated(
        Asset<GameEventOfInstancedSpecialPower>("SE_InstancedSpecialPowerUpdated"));
    auto& leveled = Asset<GameEventOfInstancedMove>("MoveLeveledGameEvent");

    leveled.Raise(move);
    EXPECT_EQ(Level(*character, "SP_Move"), 2);

    auto plain = MoveDefinition("M_Plain", 10);
    auto plainMove = std::make_shared<InstancedMove>();
    plainMove->BaseAbility = plain;
    leveled.Raise(plainMove);
    EXPECT_EQ(updated.raises.size(), 1u);
}

// This move is not among the class's moves, so the build cannot have listed its power. The move
// joins the character's list before the event is raised, and the power then appears at 30 / 10 =
// 3.
TEST_F(SpecialsManagerTest, AMoveLevelUpOfAPowerNotHeldAddsIt) {
    manager->GetCharacterSpecialPowers(character->KeyId);
    auto fresh = MoveDefinition("M_New", 10);
    fresh->SpecialPowerId = "SP_New";
    fresh->SpecialPower = Power("SP_New");
    auto move = std::make_shared<InstancedMove>();
    move->MoveId = "M_New";
    move->CurrentLevel = 30;
    move->BaseAbility = fresh;
    character->moves.push_back(move);
    Asset<GameEventOfInstancedMove>("MoveLeveledGameEvent").Raise(move);
    EXPECT_EQ(Level(*character, "SP_New"), 3);
}

}  // namespace
}  // namespace vr::test
