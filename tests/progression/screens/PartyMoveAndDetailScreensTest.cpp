// The party-move counter, list and details, and the move detail modal,
// opened through the UI: checkboxes up to the first unmet requirement, an
// available party move acquired once, the requirement rows' ticks, and the
// detail modal's speed, special and party-move areas as its move levels.

#include "ProgressionScreenFixture.h"
#include "progression/records/AbilityMove.h"
#include "progression/records/InstancedMove.h"
#include "progression/screens/MoveScreenWidgets.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vr::test {
namespace {

// Checks how party moves and single moves are shown as the party's move levels change. The fixture
// publishes two party moves and two move definitions, and tests give the character moves at chosen
// levels before opening screens. The list is opened by tapping its button, caught by a recorder
// and rendered by the test, which also answers its removal when it closes. A second fixture
// instantiates the move detail modal directly and feeds it level events. The last test fills
// header slots by name.
class PartyMoveScreensTest : public ProgressionScreenFixture {
protected:
    PartyMoveScreensTest() {
        party->members = {character};
        storm = std::make_shared<PartyMove>();
        storm->IdKey = "PM_Shieldwall";
        storm->DisplayNameKey = "PMV/PMV_Shieldwall";
        storm->DescriptionKey = "PMV/PMV_ShieldwallDesc";
        // Both required moves must reach level 5. The second party move sets no requirements, so
        // any party qualifies for it.
        storm->MinMoveLevel = 5;
        storm->RequiredMoveIds = {"MV_ShieldBlock", "MV_ManaShield"};
        free = std::make_shared<PartyMove>();
        free->IdKey = "PM_BossSmash";
        free->DisplayNameKey = "PMV/PMV_BossSmash";
        auto list = std::make_shared<std::vector<std::shared_ptr<PartyMove>>>();
        list->push_back(storm);
        list->push_back(free);
        Asset<PartyMoveListVariable>("SO_PartyMoves").SetValues(list);
        auto definitions = std::make_shared<std::vector<std::shared_ptr<AbilityMove>>>();
        for (const char* id : {"MV_ShieldBlock", "MV_ManaShield"}) {
            auto definition = MoveDefinition(id, 15);
            // Skips the three characters of \"MV_\", so MV_ShieldBlock gets the display key
            // MOV/MOV_ShieldBlock.
            definition->DisplayNameKey = std::string("MOV/MOV_") + (id + 3);
            definitions->push_back(definition);
        }
        Asset<AbilityMoveListVariable>("SO_AbilityMoves").SetValues(definitions);
    }

    // Adds a move straight to the character, who is the party's only member. Both levels start
    // equal; a test that needs them apart changes the returned object. No event is raised, so a
    // widget that is already built needs SE_PartyMembersUpdated afterwards.
    std::shared_ptr<InstancedMove> Give(const std::string& id, std::int64_t highest) {
        auto move = std::make_shared<InstancedMove>();
        move->MoveId = id;
        move->HighestLevel = highest;
        move->CurrentLevel = highest;
        move->BaseAbility = MoveDefinition(id, 15);
        character->moves.push_back(move);
        return move;
    }

    // Returns void because the ASSERT macros need it. A failed one leaves only this helper, not
    // the calling test.
    void OpenList() {
        BuildPartyMovesButton(Slot("PartyMovesSlot", 520.0f, 44.0f), binder, SubscreenName::NotSet);
        driver.Frames(1);
        ASSERT_TRUE(driver.Tap("PartyMovesSlot/PartyMovesButton"));
        ASSERT_FALSE(opened.raises.empty());
        std::get<0>(opened.raises.back())->RenderContents(canvas);
        driver.Frames(2);
    }

    // Closes the open list with its Close button, and the removal it asks for
    // is answered as the modal manager answers it.
    void CloseList() {
        // Expects the list to be the last modal opened; after opening the details on top of it the
        // cast would give null and stop here.
        auto* list = dynamic_cast<PartyMovesModal*>(std::get<0>(opened.raises.back()));
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->SE_RemoveModal, nullptr);
        ASSERT_NE(list->SE_IModalViewRemoved, nullptr);
        Recorder<IModalView*> removal(*list->SE_RemoveModal);
        ASSERT_TRUE(driver.Tap("PartyMovesModal (Clone)/Container/CloseButton"));
        ASSERT_EQ(removal.raises.size(), 1u);
        // The Close button only asks for removal, and the recorder merely listens, so the test has
        // to raise the confirmation that a modal manager would send.
        list->SE_IModalViewRemoved->Raise(list);
        driver.Frames(2);
    }

    // The index follows the order of RequiredMoveIds: 0 is Shield Block, 1 is Mana Shield.
    bool Checked(int i) {
        return driver.Read("PartyMove PM_Shieldwall/CheckboxHorz/Checkbox " + std::to_string(i) + "/Checked").active;
    }

    Recorder<IModalView*> opened{Asset<GameEventIModalView>("AddModalViewGameEvent")};
    std::shared_ptr<PartyMove> storm;
    std::shared_ptr<PartyMove> free;
};

// Starts at 1 because the move without requirements already counts, while Shieldwall still lacks
// Mana Shield. Shield Block at exactly 5 is enough, as the minimum is inclusive, so adding Mana
// Shield at 7 makes it 2.
TEST_F(PartyMoveScreensTest, TheCounterCountsTheMovesThePartyQualifiesFor) {
    Give("MV_ShieldBlock", 5);
    BuildPartyMovesButton(Slot("PartyMovesSlot", 520.0f, 44.0f), binder, SubscreenName::NotSet);
    driver.Frames(1);
    EXPECT_EQ(Text("PartyMovesSlot/PartyMovesButton/Label"), "Party moves: 1 of 2");
    Give("MV_ManaShield", 7);
    Asset<GameEvent>("SE_PartyMembersUpdated").Raise();
    driver.Frames(1);
    EXPECT_EQ(Text("PartyMovesSlot/PartyMovesButton/Label"), "Party moves: 2 of 2");
}

// Mana Shield at 9 is well past the required 5, yet its box stays empty because Shield Block
// before it is missing. The ticks show progress in order, not each requirement by itself.
TEST_F(PartyMoveScreensTest, ARowTicksRequirementsOnlyUpToTheFirstUnmetOne) {
    Give("MV_ManaShield", 9);  // the second requirement met, the first not
    OpenList();
    EXPECT_FALSE(Checked(0));
    EXPECT_FALSE(Checked(1));
    EXPECT_EQ(Text("PartyMove PM_Shieldwall/Name"), "Shieldwall");
    EXPECT_EQ(std::count(party->acquiredPartyMoves.begin(), party->acquiredPartyMoves.end(), "PM_Shieldwall"), 0);
}

TEST_F(PartyMoveScreensTest, AnAvailablePartyMoveIsAcquiredOnceHoweverOftenTheListOpens) {
    Give("MV_ShieldBlock", 5);
    Give("MV_ManaShield", 5);
    OpenList();
    EXPECT_TRUE(Checked(0));
    EXPECT_TRUE(Checked(1));
    // Closes the first list so that the second tap opens it anew. Opening is what records the
    // acquisition, and the count of 1 shows that the second opening adds no duplicate id.
    CloseList();
    ASSERT_TRUE(driver.Tap("PartyMovesSlot/PartyMovesButton"));
    std::get<0>(opened.raises.back())->RenderContents(canvas);
    driver.Frames(2);
    EXPECT_EQ(std::count(party->acquiredPartyMoves.begin(), party->acquiredPartyMoves.end(), "PM_Shieldwall"), 1);
}

TEST_F(PartyMoveScreensTest, TheDetailsTickARequirementByItsHighestLevel) {
    auto block = Give("MV_ShieldBlock", 5);
    // Drops the current level below the minimum of 5 while the highest stays at 5, so the tick can
    // only come from the highest level.
    block->CurrentLevel = 2;
    OpenList();
    ASSERT_TRUE(driver.Tap("PartyMove PM_Shieldwall"));
    // The first raise is the list, the second the details, so the last entry is the details modal.
    ASSERT_GE(opened.raises.size(), 2u);
    std::get<0>(opened.raises.back())->RenderContents(canvas);
    driver.Frames(2);
    EXPECT_EQ(Text("PartyMoveDetailsModal (Clone)/Container/Title"), "Shieldwall");
    EXPECT_EQ(Text("RequirementsVert/Requirement 0/Text"), "Shield Block at level 5");
    EXPECT_TRUE(driver.Read("RequirementsVert/Requirement 0/CheckboxImage").active);
    EXPECT_FALSE(driver.Read("RequirementsVert/Requirement 1/CheckboxImage").active);
}

class MoveDetailTest : public ProgressionScreenFixture {
protected:
    MoveDetailTest() {
        definition = MoveDefinition("MV_Slash", 10);
        definition->DisplayNameKey = "MOV/MOV_Slash";
        definition->DescKey = "MOV/MOV_SlashDesc";
        move = std::make_shared<InstancedMove>();
        move->BaseAbility = definition;
        move->MoveId = "MV_Slash";
        move->CurrentLevel = 1;
        // A pace of 1 leaves the base time unscaled, so the expected seconds can be read straight
        // from the definition's 10.
        Version().MovesConfig.MovePaceFactor = 1.0f;
    }

    // Skips the UI path and makes the modal from its template. The move has to be assigned before
    // UpdateVisual, which draws from it.
    InstancedMoveDetailModal& Open() {
        auto made = MakeMoveDetailModalTemplate(engine.GetScene(), binder);
        InstancedMoveDetailModal* modal = made.Instantiate();
        modal->instancedMove = move;
        modal->UpdateVisual();
        modal->RenderContents(canvas);
        driver.Frames(2);
        return *modal;
    }

    std::string Line(const std::string& name) { return Text("InstancedMoveDetailModal (Clone)/Container/" + name); }
    bool Shown(const std::string& name) { return driver.Read("InstancedMoveDetailModal (Clone)/Container/" + name).active; }

    std::shared_ptr<AbilityMove> definition;
    std::shared_ptr<InstancedMove> move;
};

// The fixture never unlocks the move, so its current speed reads -1.00 while the base time from
// the definition still shows 10 s.
TEST_F(MoveDetailTest, ALockedMoveShowsMinusOneSecondsAndNoSpecialOrPartyMoves) {
    Open();
    EXPECT_EQ(Line("Title"), "Slash");
    EXPECT_EQ(Line("Description"), "A quick cut that opens every fight.");
    EXPECT_EQ(Line("Speed"), "Time per level now: -1.00 s");
    EXPECT_EQ(Line("BaseSpeed"), "Base time per level: 10 s");
    EXPECT_FALSE(Shown("SpecialRect"));
    EXPECT_FALSE(Shown("PartyMovesRect"));
    EXPECT_FALSE(Shown("PartyMovesDataRect"));
}

TEST_F(MoveDetailTest, ALevelOfItsOwnMoveRedrawsItAndAnotherMovesLevelDoesNot) {
    move->IsUnlocked = true;
    move->ResourceAllocated = 1;
    Open();
    EXPECT_EQ(Line("Level"), "Level 1");
    EXPECT_EQ(Line("Speed"), "Time per level now: 10.00 s");
    // A copy taken before the level changes, with the same MoveId, so the id alone would not tell
    // the two apart.
    auto other = std::make_shared<InstancedMove>(*move);
    move->CurrentLevel = 2;
    Asset<GameEventOfInstancedMove>("SE_MoveLeveled").Raise(other);
    // The move is already at level 2 here, but the text must still say 1: the modal redraws on its
    // own move's event and does not poll.
    driver.Frames(1);
    EXPECT_EQ(Line("Level"), "Level 1");
    Asset<GameEventOfInstancedMove>("SE_MoveLeveled").Raise(move);
    driver.Frames(1);
    EXPECT_EQ(Line("Level"), "Level 2");
    // With one stamina allocated, the time per level goes from 10.00 s at level 1 to 11.00 s at
    // level 2.
    EXPECT_EQ(Line("Speed"), "Time per level now: 11.00 s");
}

// The move is still at level 1 and the party move needs 5, so the listing depends on the move
// being required, not on the requirement being met.
TEST_F(MoveDetailTest, APartyMoveNeedingThisMoveIsListed) {
    auto shieldwall = std::make_shared<PartyMove>();
    shieldwall->IdKey = "PM_Shieldwall";
    shieldwall->DisplayNameKey = "PMV/PMV_Shieldwall";
    shieldwall->MinMoveLevel = 5;
    shieldwall->RequiredMoveIds = {"MV_Slash"};
    auto list = std::make_shared<std::vector<std::shared_ptr<PartyMove>>>();
    list->push_back(shieldwall);
    Asset<PartyMoveListVariable>("SO_PartyMoves").SetValues(list);
    Open();
    EXPECT_TRUE(Shown("PartyMovesRect"));
    EXPECT_EQ(Text("PartyMovesVert/PartyMove PM_Shieldwall/Text"), "Shieldwall (level 5)");
}

TEST_F(PartyMoveScreensTest, HeaderSlotsFoundByNameReceiveTheirWidgets) {
    engine::Node& header = Slot("Header", 540.0f, 90.0f);
    for (const char* name : {"GoldBalanceSlot", "XPBalanceSlot", "LevelUpButtonSlot"}) {
        header.AddChild(name).AddComponent<ui::RectTransform>();
    }
    // Returns how many slots were filled, here the three added above. A second call returns 0
    // because it skips slots that already have a widget, so it can be repeated without doubling
    // them.
    EXPECT_EQ(PlaceInHeaderSlots(*canvas, binder, {}), 3);
    driver.Frames(1);
    EXPECT_TRUE(driver.Read("GoldBalanceSlot/GoldBalance").found);
    EXPECT_TRUE(driver.Read("XPBalanceSlot/XPBalance").found);
    EXPECT_TRUE(driver.Read("LevelUpButtonSlot/LevelUpButton").found);
    EXPECT_EQ(PlaceInHeaderSlots(*canvas, binder, {}), 0) << "a filled slot is left as it is";
}

}  // namespace
}  // namespace vr::test
