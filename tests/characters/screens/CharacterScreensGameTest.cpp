// The character screens in the game as the executable composes it, driven
// through the UI by node name: the creation steps' Next buttons, what the
// chooser, details and deletion modals allow in each combat mode, and the
// party slots' idle gold and progress bar.

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/screens/CharacterNames.h"
#include "characters/screens/CharacterScreensInstaller.h"
#include "buffs/screens/BoostScreens.h"
#include "characters/screens/PartyScreen.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "events/records/DungeonEvent.h"
#include "events/records/InstancedEventDungeon.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/screens/SpecialPowerScreens.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/CombatModeVariable.h"
#include "messages/MessagesManager.h"
#include "messages/records/MessageCategorizer.h"
#include "messages/screens/NoticeMiniWidget.h"
#include "messages/screens/NoticesWidgetController.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "loot/records/RewardHistory.h"
#include "loot/records/TypedRewards.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/render/FontLibrary.h"
#include "platform/render/RichText.h"
#include "platform/render/TextLayout.h"
#include "platform/ui/ClipAbove.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"
#include "support/EventRecorder.h"
#include "support/GameScreens.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// Runs the character screens inside a running game, and reads results back from nodes by path,
// from shared variable assets looked up by name, and from the saved character files. A base
// fixture supplies the helpers: Tap and ShowScreen push input and run frames, WaitFor polls for
// results that take several frames, and Create adds a party member without walking the creation
// steps. The combat mode suites repeat one test body per mode, and the slot gold fixture stops
// game time so a test can feed seconds to a slot by hand. State changed directly on an asset
// reaches the screens only once the matching event is raised, so set the value first, raise
// second, then run frames before reading.
constexpr const char* kGender = "CharacterGenderModal (Clone)/Container/";
// These prefixes end in a slash so that a child's name can be appended directly. The same modal's
// bare name, without the container part, is what Exists is given to tell whether the modal is
// there at all.
constexpr const char* kRace = "ChooseRaceModalView (Clone)/Container/";
constexpr const char* kClass = "ChooseClassModalView (Clone)/Container/";
constexpr const char* kName = "ChooseNameScript (Clone)/Container/";
constexpr const char* kDetails = "CharacterDetailsModal (Clone)/Container/";
constexpr const char* kDelete = "DeleteCharacterModal (Clone)/Container/";

class CharacterScreensGameTest : public vr::testing::GameScreenTest {
protected:
    CharacterScreensGameTest() : GameScreenTest("vr-character-screens") {}

    // A fatal failure in the base set-up only returns from that function, so it has to be checked
    // before the driver is used. The 30 frames let the first screen settle before a test touches
    // it.
    void SetUp() override {
        GameScreenTest::SetUp();
        if (!HasFatalFailure()) {
            Driver().Frames(30);
        }
    }

    ui::UiDriver& Driver() { return *driver; }
    engine::AssetRegistry& Assets() { return root->GetEngine().Assets(); }

    // Tests the condition before each frame and once more after the last, so a condition that
    // already holds costs no frame and one met on the final frame still counts. With a limit of 10
    // the predicate may run 11 times or more, so it must have no side effects.
    bool WaitFor(const std::function<bool()>& done, int frames = 3000) {
        for (int i = 0; i < frames && !done(); ++i) {
            Driver().Frames(1);
        }
        return done();
    }

    // A failed tap is recorded but does not stop the test, so later expectations may fail as a
    // consequence; look at the first failure. The three frames let the click be handled and the
    // tree change before the next read.
    void Tap(const std::string& path) {
        std::string error;
        EXPECT_TRUE(Driver().Tap(path, &error)) << path << ": " << error;
        Driver().Frames(3);
    }

    bool Interactable(const std::string& path) { return Driver().Read(path).interactable; }
    // A node that is absent and a node that is inactive both count as not shown. Where the
    // difference matters, pair this with Exists.
    bool Shown(const std::string& path) {
        const ui::NodeState state = Driver().Read(path);
        return state.found && state.active;
    }
    // Looks only for the node and ignores whether it is active, so a modal counts as existing
    // until its node has left the tree.
    bool Exists(const std::string& name) { return Driver().FindNode(name) != nullptr; }

    // Reads the variable afresh on each call, so the result changes as soon as another character
    // is activated. Tests that must refer to the earlier character store its KeyId before calling
    // Create.
    std::shared_ptr<PlayerCharacter> Active() {
        return Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value;
    }
    std::shared_ptr<CharacterParty> Party() { return Asset<CharacterPartyVariable>("SO_CharacterParty").Value; }

    // The 120 frames cover the slide between pages. A test that has to look at frames during the
    // slide raises the event itself instead of calling this.
    void ShowScreen(SubscreenName name) {
        Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName").Raise(name);
        Driver().Frames(120);
    }

    // The variable is written before the event is raised, so whatever reacts to the event finds
    // the new mode in place. Reversing the two would let a listener redraw from the old mode.
    void SetMode(CombatMode mode) {
        Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(mode);
        Asset<GameEvent>("SE_CombatModeUpdated").Raise();
        Driver().Frames(2);
    }

    // A character made as the name step asks for it; it becomes the active one.
    void Create(const std::string& race, const std::string& cls, const std::string& name) {
        // Race and class are chosen by KeyId from the catalogue lists. An id that matches nothing
        // leaves the previously chosen value standing, so a misspelt id creates a different
        // character instead of failing here.
        for (const auto& r : *Asset<RaceListVariable>("SO_Races").Values()) {
            if (r->KeyId == race) {
                Asset<RaceVariable>("SO_ChosenRace").Value = r;
            }
        }
        for (const auto& c : *Asset<CharacterClassListVariable>("SO_CharacterClasses").Values()) {
            if (c->KeyId == cls) {
                Asset<CharacterClassVariable>("SO_ChosenClass").Value = c;
            }
        }
        Asset<StringVariable>("SO_ChosenCharacterName").Value = name;
        // Completion is recognised by the active key changing, so the old key has to be read
        // before the request is raised.
        const std::string before = Active()->KeyId;
        Asset<GameEvent>("SE_RequestCharacterCreate").Raise();
        // This assertion returns from Create alone; the calling test carries on. A caller that
        // depends on the new character must check for itself, as the slide test does by comparing
        // keys.
        ASSERT_TRUE(WaitFor([&] { return Active()->KeyId != before; }));
        Driver().Frames(60);
    }

    // Finds a member's slot by key among the children of the party list. Slots waiting to be
    // destroyed are skipped because a rebuilt list can still hold the old ones, and the slot for a
    // new character is skipped because it has no member. The pointer is borrowed from the node
    // tree and must be looked up again after the list is rebuilt.
    PartyMember* SlotOf(const std::string& keyId) {
        engine::Node* list = Driver().FindNode("PartyContainerVert");
        if (!list) {
            return nullptr;
        }
        for (const auto& child : list->Children()) {
            auto* slot = child->GetComponent<PartyMember>();
            if (slot && !child->IsDestroyPending() && slot->PartyMemberInfo() &&
                slot->PartyMemberInfo()->KeyId == keyId) {
                return slot;
            }
        }
        return nullptr;
    }

    // When there is no slot the result is a readable sentence, not a path. A Tap on it then fails
    // and prints which member was missing.
    std::string SlotPath(const std::string& keyId) {
        PartyMember* slot = SlotOf(keyId);
        return slot ? slot->GetNode().Path() : std::string("no slot for ") + keyId;
    }

};

// Walks all four steps once, checking at each that Next is disabled until a choice is made, and
// then follows the typed name into the character, the header and the saved file.
TEST_F(CharacterScreensGameTest, EachCreationStepEnablesNextOnlyOnceItHasAChoiceAndTheNameIsStoredSanitised) {
    ShowScreen(SubscreenName::PartyScreen);
    Tap("PartyContainerVert/Slot New/Unoccupied");
    ASSERT_TRUE(Exists("CharacterGenderModal (Clone)")) << Driver().DumpTree();
    EXPECT_FALSE(Interactable(std::string(kGender) + "BtnNext"));
    EXPECT_TRUE(Shown(std::string(kGender) + "BtnBack"));
    Tap(std::string(kGender) + "FemaleButton");
    EXPECT_TRUE(Interactable(std::string(kGender) + "BtnNext"));
    EXPECT_TRUE(Shown(std::string(kGender) + "FemaleButton/Selected"));
    EXPECT_FALSE(Shown(std::string(kGender) + "MaleButton/Selected"));
    EXPECT_TRUE(Asset<BoolVariable>("SO_GenderFemale").Value);

    Tap(std::string(kGender) + "BtnNext");
    ASSERT_TRUE(Exists("ChooseRaceModalView (Clone)"));
    EXPECT_FALSE(Interactable(std::string(kRace) + "BtnCreate"));
    EXPECT_EQ(Driver().Read(std::string(kRace) + "Races/Elf/Caption").text, "Elf");
    Tap(std::string(kRace) + "Races/Elf");
    EXPECT_TRUE(Interactable(std::string(kRace) + "BtnCreate"));
    // A second choice replaces the first, so the test picks Elf and then Dwarf and expects only
    // Dwarf to be highlighted. Dwarf is also what must end up in the created character.
    Tap(std::string(kRace) + "Races/Dwarf");
    EXPECT_TRUE(Shown(std::string(kRace) + "Races/Dwarf/Selected"));
    EXPECT_FALSE(Shown(std::string(kRace) + "Races/Elf/Selected")) << "one race is highlighted";
    EXPECT_FALSE(Shown(std::string(kRace) + "Races/Human/Selected"));
    EXPECT_EQ(Driver().Read(std::string(kRace) + "Races/Dwarf/Avatar").sprite, "Dwarf Female")
        << "without a class the picture has two words";

    Tap(std::string(kRace) + "BtnCreate");
    ASSERT_TRUE(Exists("ChooseClassModalView (Clone)"));
    EXPECT_FALSE(Interactable(std::string(kClass) + "BtnCreate"));
    Tap(std::string(kClass) + "Classes/Mage");
    EXPECT_TRUE(Interactable(std::string(kClass) + "BtnCreate"));
    // The picture name is built from race, class and gender. On the race step it was "Dwarf
    // Female"; with a class under consideration it gains the middle word.
    EXPECT_EQ(Driver().Read(std::string(kClass) + "Classes/Mage/Avatar").sprite, "Dwarf Mage Female");
    EXPECT_EQ(Driver().Read(std::string(kClass) + "Classes/Mage/Caption").text, "Mage");

    Tap(std::string(kClass) + "BtnCreate");
    ASSERT_TRUE(Exists("ChooseNameScript (Clone)"));
    EXPECT_FALSE(Interactable(std::string(kClass) + "BtnCreate")) << "Next disables itself";
    EXPECT_EQ(Driver().Read(std::string(kName) + "NameEntry/Placeholder").text, "Thrain the Wise");
    EXPECT_TRUE(Interactable(std::string(kName) + "BtnCreate"));
    // Going back from the name step must not leave Next armed from the earlier choice. The class
    // has to be tapped again before the name step can be reopened.
    Tap(std::string(kName) + "BtnBack");
    ASSERT_TRUE(WaitFor([this] { return !Exists("ChooseNameScript (Clone)"); }, 10));
    EXPECT_FALSE(Interactable(std::string(kClass) + "BtnCreate")) << "until a class is chosen again";
    Tap(std::string(kClass) + "Classes/Mage");
    EXPECT_TRUE(Interactable(std::string(kClass) + "BtnCreate"));
    Tap(std::string(kClass) + "BtnCreate");
    ASSERT_TRUE(Exists("ChooseNameScript (Clone)"));

    // The first 24 code points are the 11 of the marked-up Mira, the bell as the 12th, and the 12
    // of " of the Very". Cutting there and then dropping the bell leaves 23 characters, so the
    // stored name is one short of the limit.
    const std::string typed = "<b>Mira</b>\x07 of the Very Long Name";
    // The tap gives the field focus, since the text is submitted to the UI as a whole and not to a
    // named node.
    Tap(std::string(kName) + "NameEntry");
    root->GetPresentation().Ui().SubmitText(typed);
    Driver().Frames(2);
    Tap(std::string(kName) + "BtnCreate");
    // Both buttons go dead while creation is under way, so a second press can neither create
    // another character nor leave the step halfway.
    EXPECT_FALSE(Interactable(std::string(kName) + "BtnCreate"));
    EXPECT_FALSE(Interactable(std::string(kName) + "BtnBack"));
    // The field stops at 24 code points as typed; the bell among them is then dropped.
    const std::string stored = "<b>Mira</b> of the Very";
    ASSERT_TRUE(WaitFor([&] { return Active()->DisplayName == stored; })) << Active()->DisplayName;
    Driver().Frames(60);
    for (const char* step : {"CharacterGenderModal (Clone)", "ChooseRaceModalView (Clone)",
                             "ChooseClassModalView (Clone)", "ChooseNameScript (Clone)"}) {
        EXPECT_FALSE(Exists(step)) << step << " closes with the second character";
    }
    EXPECT_EQ(Active()->CharRaceKeyid, "Dwarf");
    EXPECT_EQ(Active()->CharClassKeyId, "Mage");
    EXPECT_TRUE(Active()->GenderFemale);
    EXPECT_EQ(Driver().Read("CharacterHeader/Name").text, stored) << "markup is shown as typed";
    // Reads the file back instead of trusting the object in memory, which shows that the sanitised
    // name was written to disk. The file is named after the character's key, not its display name.
    std::ifstream file(folder / "data" / "Character" / (Active()->KeyId + ".json"));
    EXPECT_EQ(nlohmann::json::parse(file)["DisplayName"], stored);
}

TEST_F(CharacterScreensGameTest, CancellingThePendingGearQuestionLeavesTheNameStepUsable) {
    // Questing stands still, so that no drop reloads the history over the record put in below.
    Tap("QuestScreen/CharacterPanel/PauseButton");
    // An uncollected gear reward makes creation ask whether it may be left behind.
    auto reward = std::make_shared<GearReward>();
    // The reward is pushed straight into the live history list, so the creation check meets it
    // exactly as it would an uncollected drop. The key is kept beforehand to show later that the
    // active character never changed.
    reward->Item->IdKey = "GR_IronSword";
    reward->Item->UniqueId = "pending-sword";
    auto record = std::make_shared<RewardHistoryItem>();
    record->RewardType = RewardType::Gear;
    record->SetRewardItem(reward);
    Asset<RewardHistoryVariable>("SO_RewardHistory").Value()->historyItems.push_back(record);
    const std::string before = Active()->KeyId;

    ShowScreen(SubscreenName::PartyScreen);
    Tap("PartyContainerVert/Slot New/Unoccupied");
    Tap(std::string(kGender) + "MaleButton");
    Tap(std::string(kGender) + "BtnNext");
    Tap(std::string(kRace) + "Races/Elf");
    Tap(std::string(kRace) + "BtnCreate");
    Tap(std::string(kClass) + "Classes/Mage");
    Tap(std::string(kClass) + "BtnCreate");
    ASSERT_TRUE(Exists("ChooseNameScript (Clone)"));
    Tap(std::string(kName) + "BtnCreate");
    // The question appears some frames after the press, so the test waits for its Cancel button to
    // be active and not merely for the modal node to exist.
    ASSERT_TRUE(WaitFor([this] { return Shown("ConfirmationModal (Clone)/Container/CancelButton"); }, 60))
        << Driver().DumpTree();
    Tap("ConfirmationModal (Clone)/Container/CancelButton");
    Driver().Frames(10);

    EXPECT_EQ(Active()->KeyId, before) << "nothing is created";
    ASSERT_TRUE(Exists("ChooseNameScript (Clone)"));
    // The press on Create had disabled both buttons. Cancelling must enable them again, or the
    // player would be stuck on a step that can neither finish nor close.
    EXPECT_TRUE(Interactable(std::string(kName) + "BtnCreate")) << "the player can try again";
    EXPECT_TRUE(Interactable(std::string(kName) + "BtnBack")) << "or go back";
    Tap(std::string(kName) + "BtnBack");
    EXPECT_TRUE(WaitFor([this] { return !Exists("ChooseNameScript (Clone)"); }, 10));
}

// Follows one name through three stages: the label's text and flag, the draw command made from it,
// and the runs laid out from that command. Markup could be interpreted at any of them, so each is
// checked.
TEST_F(CharacterScreensGameTest, AMarkedUpNameIsLaidOutAsItsOwnCharacters) {
    ShowScreen(SubscreenName::PartyScreen);
    const std::string name = "<b>Mira</b>";
    Create("Elf", "Mage", name);
    engine::Node* node = Driver().FindNode("CharacterHeader/Name");
    ASSERT_NE(node, nullptr);
    auto* label = node->GetComponent<ui::Text>();
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->text(), name);
    EXPECT_FALSE(label->richText);

    ui::DrawList list;
    root->GetPresentation().Ui().BuildDrawList(list);
    // The command is found by its exact text, so a name that had already lost its tags on the way
    // to the draw list would not be found at all.
    const auto drawn = std::find_if(list.begin(), list.end(), [&](const ui::DrawCommand& c) {
        return c.kind == ui::DrawKind::Text && c.text == name;
    });
    ASSERT_NE(drawn, list.end()) << "the name is drawn";
    EXPECT_FALSE(drawn->richText);
    const render::FontLibrary fonts;
    // Parses with the flag taken from the draw command, not with a constant. Were the tags read as
    // markup, the joined runs would come out as "Mira" and be bold, and both checks below would
    // fail.
    const render::TextBlock block = render::TextLayout::Layout(
        render::RichText::Parse(drawn->text, drawn->richText, render::TextRun{}), 0.0f,
        render::HorizontalAlign::Left, fonts);
    std::string laidOut;
    for (const render::PlacedRun& placed : block.runs) {
        laidOut += placed.run.text;
        EXPECT_FALSE(placed.run.bold) << placed.run.text;
    }
    EXPECT_EQ(laidOut, name);
}

// Nothing is typed on the name step, so the placeholder route is taken. The finished character is
// recognised by its class, which differs from the Warrior the game starts with.
TEST_F(CharacterScreensGameTest, AnEmptyNameTakesTheDefaultName) {
    ShowScreen(SubscreenName::PartyScreen);
    Tap("PartyContainerVert/Slot New/Unoccupied");
    Tap(std::string(kGender) + "MaleButton");
    Tap(std::string(kGender) + "BtnNext");
    Tap(std::string(kRace) + "Races/Human");
    Tap(std::string(kRace) + "BtnCreate");
    Tap(std::string(kClass) + "Classes/Ranger");
    Tap(std::string(kClass) + "BtnCreate");
    Tap(std::string(kName) + "BtnCreate");
    ASSERT_TRUE(WaitFor([&] { return Active()->CharClassKeyId == "Ranger"; }));
    // The default is stored as two text keys and turned into words only when shown. The saved
    // value is therefore the pair of keys, while the header reads "Aldric the Swift".
    EXPECT_EQ(Active()->DisplayName, "RCE/RCE_HumanName CLS/CLS_RangerName");
    Driver().Frames(10);
    EXPECT_EQ(Driver().Read("CharacterHeader/Name").text, "Aldric the Swift");
}

TEST_F(CharacterScreensGameTest, BackOnTheGenderStepClosesItAndNothingIsCreated) {
    ShowScreen(SubscreenName::PartyScreen);
    Tap("PartyContainerVert/Slot New/Unoccupied");
    ASSERT_TRUE(Exists("CharacterGenderModal (Clone)"));
    Tap(std::string(kGender) + "BtnBack");
    EXPECT_TRUE(WaitFor([this] { return !Exists("CharacterGenderModal (Clone)"); }, 10));
    // The game starts with one character, so a count of one shows that opening and leaving the
    // step added nobody.
    EXPECT_EQ(Party()->AllCharacters().size(), 1u);
}

TEST_F(CharacterScreensGameTest, TheHeaderAndButtonsFollowTheActiveCharacter) {
    ShowScreen(SubscreenName::CharacterScreen);
    EXPECT_EQ(Driver().Read("CharacterHeader/Name").text, "Aldric the Bold");
    EXPECT_EQ(Driver().Read("CharacterHeader/Level").text, "Level 1");
    EXPECT_EQ(Driver().Read("CharacterHeader/ClassRace").text, "Human Warrior");
    EXPECT_EQ(Driver().Read("Header Character/Titles/Title").text, "Characters");
    EXPECT_EQ(Driver().Read("Foot Character/Icon").sprite, "Human Warrior Male");
    EXPECT_EQ(Driver().Read("CharacterHeader/Portrait/Avatar").sprite, "Human Warrior Male");

    // The party button hints at a level while the next one is affordable.
    const std::string partyIcon = "CharacterFooter/PartyButton/Icon";
    EXPECT_EQ(Driver().Read(partyIcon).sprite, "Sub Menu Party Icon");
    // Earning 2000 with nothing spent makes the next level affordable, and the icon changes to the
    // notice. Spending the same 2000 brings the balance to zero and the normal icon back. The
    // balance event has to be raised after each direct change.
    Active()->xPEarned.SetValue(BigInteger(2000));
    Asset<GameEvent>("XPBalanceUpdatedEvent").Raise();
    Driver().Frames(2);
    EXPECT_EQ(Driver().Read(partyIcon).sprite, "Level Notice Icon");
    Active()->xpSpent.SetValue(BigInteger(2000));
    Asset<GameEvent>("XPBalanceUpdatedEvent").Raise();
    Driver().Frames(2);
    EXPECT_EQ(Driver().Read(partyIcon).sprite, "Sub Menu Party Icon");

    // Setting the level does not redraw anything by itself; the level event is what makes the
    // header read it again.
    Active()->CurrentLevel = 2;
    Asset<GameEvent>("SE_ActiveCharLevelUpdated").Raise();
    Driver().Frames(2);
    EXPECT_EQ(Driver().Read("CharacterHeader/Level").text, "Level 2");

    // A member shown after a hero gets the normal frame back.
    const std::string frame = "CharacterHeader/Portrait/AvatarBG";
    // The hero frame is switched on and then off on the same character, because the frame is
    // reused: a redraw that only ever set the hero picture would leave it behind for the next
    // member shown.
    Active()->IsHero = true;
    Asset<GameEvent>("SE_CharacterAvatarUpdated").Raise();
    Driver().Frames(2);
    EXPECT_EQ(Driver().Read(frame).sprite, "Orange Button 9 Patch 17x17");
    Active()->IsHero = false;
    Asset<GameEvent>("SE_CharacterAvatarUpdated").Raise();
    Driver().Frames(2);
    EXPECT_EQ(Driver().Read(frame).sprite, "Blue Button 9 Patch 17x17");

    Tap("CharacterFooter/PartyButton");
    Driver().Frames(120);
    EXPECT_EQ(Driver().Read("Header Character/Titles/Title").text, "Party");
}

// A member who joins while the player is elsewhere has no slot laid out on
// the party page then; the slide there shows the slot from its first frame
// with any of the page in view.
TEST_F(CharacterScreensGameTest, AMemberWhoJoinsWhileThePartyPageIsAwayHasASlotInEachFrameTheSlideThereShows) {
    ShowScreen(SubscreenName::QuestsScreen);
    const std::string first = Active()->KeyId;
    Create("Human", "Warrior", "Brenna");
    ASSERT_NE(Active()->KeyId, first);
    engine::Node* page = Driver().FindNode("PartyScreen");
    ASSERT_NE(page, nullptr);
    // The test is meaningful only if the page starts out of view, so this is a precondition and
    // not the behaviour under test.
    ASSERT_FALSE(ui::InView(*page)) << "the creation left the player elsewhere";
    EXPECT_EQ(SlotOf(first), nullptr) << "laid out only when the page comes into view";

    // The event is raised directly because ShowScreen would run all 120 frames of the slide before
    // anything could be checked. Here each frame is examined in turn.
    Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName").Raise(SubscreenName::PartyScreen);
    int framesInView = 0;
    for (int i = 0; i < 120; ++i) {
        Driver().Frames(1);
        if (ui::InView(*page)) {
            ++framesInView;
            EXPECT_NE(SlotOf(first), nullptr) << "frame " << i << " of the slide";
        }
    }
    // Without this the loop could pass with no checks made, if the page never came into view or
    // appeared in a single jump.
    EXPECT_GT(framesInView, 1);
}

// One row of a parameterised suite. The label becomes the last part of the test's name, so within
// a suite it must be unique and made of letters, digits or underscores.
struct ModeCase {
    CombatMode mode;
    bool allowed;
    const char* label;
};

// Joins the ordinary fixture with a mode parameter, so a parameterised body has all the helpers
// above and reads its row through GetParam.
class DetailsByModeTest : public CharacterScreensGameTest, public ::testing::WithParamInterface<ModeCase> {};

// The member under test is the original one, which is no longer active once Mira has been created.
// Where the mode allows changes, the body goes on to delete that member; otherwise it checks that
// taps on the disabled buttons do nothing.
TEST_P(DetailsByModeTest, ActivatingAndRemovingAnotherMemberFollowTheCombatMode) {
    const std::string first = Active()->KeyId;
    Create("Elf", "Mage", "Mira");
    ShowScreen(SubscreenName::PartyScreen);
    SetMode(GetParam().mode);
    // The notice names the place of the run, which the mode alone does not tell. The run is put
    // into its variable before the details open, so that the text can be made from it: DGN_Cellar
    // is shown as "The Cellar".
    if (GetParam().mode == CombatMode::Vaultreach) {
        auto dungeon = std::make_shared<Dungeon>();
        dungeon->DisplayNameKey = "DGN_Cellar";
        auto run = std::make_shared<InstancedDungeon>();
        run->Item = dungeon;
        Asset<ValueVariable<std::shared_ptr<InstancedDungeon>>>("SO_CurrentDungeon").Value = run;
    }
    // Event dungeons keep their run in a variable of their own with another type, so this case
    // needs its own set-up. The key EVT/EVD_Field1 is shown as "Haunted Fields".
    if (GetParam().mode == CombatMode::EventVaultreach) {
        auto dungeon = std::make_shared<EventDungeon>();
        dungeon->DisplayNameKey = "EVT/EVD_Field1";
        auto run = std::make_shared<InstancedEventDungeon>();
        run->Item = dungeon;
        Asset<ValueVariable<std::shared_ptr<InstancedEventDungeon>>>("SO_CurrentEventDungeon").Value = run;
    }
    Tap(SlotPath(first) + "/Occupied");
    ASSERT_TRUE(Exists("CharacterDetailsModal (Clone)")) << Driver().DumpTree();
    EXPECT_TRUE(Shown(std::string(kDetails) + "ActivateButtonContainer"));
    EXPECT_FALSE(Shown(std::string(kDetails) + "ForgeButtonContainer"));
    EXPECT_EQ(Interactable(std::string(kDetails) + "ActivateButtonContainer/ActivateButton"), GetParam().allowed);
    EXPECT_EQ(Interactable(std::string(kDetails) + "ActivateButtonContainer/RemoveButton"), GetParam().allowed);
    // The notice and the enabled buttons exclude each other: the container is shown exactly in the
    // modes where activation and removal are refused.
    EXPECT_EQ(Shown(std::string(kDetails) + "CombatModeContainer"), !GetParam().allowed);
    if (GetParam().mode == CombatMode::Tower) {
        EXPECT_EQ(Driver().Read(std::string(kDetails) + "CombatModeContainer/Info").text,
                  "Mira is in the Tower. Switch when the run is over.");
    }
    if (GetParam().mode == CombatMode::Vaultreach) {
        EXPECT_EQ(Driver().Read(std::string(kDetails) + "CombatModeContainer/Info").text,
                  "Mira is in The Cellar. Switch when the run is over.")
            << "the notice names the current dungeon";
    }
    if (GetParam().mode == CombatMode::EventVaultreach) {
        EXPECT_EQ(Driver().Read(std::string(kDetails) + "CombatModeContainer/Info").text,
                  "Mira is in Haunted Fields. Switch when the run is over.")
            << "the notice names the current event dungeon";
    }
    EXPECT_EQ(Driver().Read(std::string(kDetails) + "NameInput/Text").text, "Aldric the Bold");

    // The button is tapped in the forbidden modes too. Reading it as disabled is not enough; the
    // tap must also open no confirmation.
    Tap(std::string(kDetails) + "ActivateButtonContainer/RemoveButton");
    EXPECT_EQ(Exists("DeleteCharacterModal (Clone)"), GetParam().allowed);
    if (GetParam().allowed) {
        EXPECT_TRUE(Interactable(std::string(kDelete) + "DeleteButton"));
        EXPECT_EQ(Driver().Read(std::string(kDelete) + "Desc").text,
                  "Delete Aldric the Bold for good? This cannot be undone.");
        Tap(std::string(kDelete) + "DeleteButton");
        // Confirming closes the details underneath as well as the confirmation itself, since the
        // member they describe no longer exists. After that the party, the file on disk and the
        // slot list must all agree that the member is gone.
        ASSERT_TRUE(WaitFor([&] { return !Exists("CharacterDetailsModal (Clone)"); }, 30))
            << "the party page's whole stack closes";
        EXPECT_FALSE(Exists("DeleteCharacterModal (Clone)"));
        EXPECT_EQ(Party()->AllCharacters().size(), 1u);
        EXPECT_FALSE(fs::exists(folder / "data" / "Character" / (first + ".json")));
        EXPECT_EQ(SlotOf(first), nullptr) << "the list is rebuilt";
    } else {
        Tap(std::string(kDetails) + "ActivateButtonContainer/ActivateButton");
        // Mira is still active, so the key differs from the first member's, and the count of two
        // shows that the earlier tap on Remove deleted nobody.
        EXPECT_NE(Active()->KeyId, first) << "nothing is activated during a run";
        EXPECT_EQ(Party()->AllCharacters().size(), 2u);
    }
}

// Runs the body once per row. The lambda turns each row into a name suffix, so a failure shows as
// Tower or Dungeon and not as a bare index.
INSTANTIATE_TEST_SUITE_P(Modes, DetailsByModeTest,
                         ::testing::Values(ModeCase{CombatMode::NonCombat, true, "NonCombat"},
                                           ModeCase{CombatMode::Questing, true, "Questing"},
                                           ModeCase{CombatMode::Vaultreach, false, "Dungeon"},
                                           ModeCase{CombatMode::Tower, false, "Tower"},
                                           ModeCase{CombatMode::EventVaultreach, false, "EventDungeon"}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.label); });

class ChooserByModeTest : public CharacterScreensGameTest, public ::testing::WithParamInterface<ModeCase> {};

// Unlike the details modal, the chooser may switch characters during a run. The body therefore has
// no branch on the mode and expects the same outcome for Tower and EventVaultreach as outside
// combat.
TEST_P(ChooserByModeTest, TheChooserActivatesTheTappedCharacterInEveryMode) {
    const std::string first = Active()->KeyId;
    Create("Elf", "Mage", "Mira");
    SetMode(GetParam().mode);
    // Builds the chooser from the scene's templates and hands it to the modal event directly, so
    // the test does not depend on which button would open it.
    IModalView* chooser =
        MakeCharacterChooser(CharacterTemplates(root->GetEngine().GetScene(),
                                                engine::AssetBinder(Assets(), root->Aliases())));
    ASSERT_NE(chooser, nullptr);
    Asset<GameEventIModalView>("AddModalViewGameEvent").Raise(chooser);
    Driver().Frames(10);
    const std::string list = "CharacterChooserModalView (Clone)/Container/Scroll/Content/";
    EXPECT_EQ(Driver().Read(list + "Option " + Active()->KeyId + "/Text").text, "Mira\nLevel 1 Elf Mage")
        << "the newest activation first";
    EXPECT_EQ(Driver().Read(list + "NewCharacter/Desc").text, "Recruit a new character");
    // Option nodes are named after the character's key, so the tap finds the right row wherever it
    // stands in the list.
    Tap(list + "Option " + first);
    // Switching gets up to 600 frames, while closing the chooser gets 30 more, counted from the
    // moment the switch is seen.
    ASSERT_TRUE(WaitFor([&] { return Active()->KeyId == first; }, 600));
    EXPECT_TRUE(WaitFor([&] { return !Exists("CharacterChooserModalView (Clone)"); }, 30));
}

INSTANTIATE_TEST_SUITE_P(Modes, ChooserByModeTest,
                         ::testing::Values(ModeCase{CombatMode::NonCombat, true, "NonCombat"},
                                           ModeCase{CombatMode::Tower, true, "Tower"},
                                           ModeCase{CombatMode::EventVaultreach, true, "EventDungeon"}),
                         [](const ::testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.label); });

// The comparisons are strict, so rectangles that merely touch do not overlap: one spanning 0 to 10
// and another starting at 10 fail the second test, as 10 < 10 is false.
bool Overlap(const ui::RectF& a, const ui::RectF& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

TEST_F(CharacterScreensGameTest, TheFrameCounterCoversNeitherHeaderArrowNorThePagesTopRow) {
    ShowScreen(SubscreenName::MovesScreen);
    Asset<BoolVariable>("SO_ShowFrameCounter").Value = true;
    Driver().Frames(30);
    // Checks that the counter is really on before its rectangle is used; otherwise the overlap
    // checks could pass on a label nobody sees.
    ASSERT_TRUE(Driver().Read("FrameCounter/Label").active);
    const ui::RectF counter = Driver().Read("FrameCounter/Label").rect;
    for (const char* part : {"Breadcrumbs/Back", "Breadcrumbs/Forward", "ManaBox", "StaminaBox"}) {
        EXPECT_FALSE(Overlap(counter, Driver().Read(part).rect)) << part;
    }
}

// The home page's right-hand column holds the notices: three folded ones, or
// one opened, stay clear of the buttons, the special powers, the daily roll's
// die and the latest drops; the buttons' row stays under the summary's lines.
TEST_F(CharacterScreensGameTest, TheHomeNoticesStayClearOfThePagesOtherParts) {
    ShowScreen(SubscreenName::CharacterScreen);
    engine::Node* node = Driver().FindNode("MessagesManager");
    ASSERT_NE(node, nullptr);
    auto* messages = node->GetComponent<MessagesManager>();
    ASSERT_NE(messages, nullptr);
    // Three notices are the fullest folded state the column has to hold. They are handed to the
    // manager directly, so no tutorial progress is needed to make them appear.
    for (const char* id : {"TutorialLearnMoves", "TutorialEquipGear", "TutorialEnchantGear"}) {
        auto notice = std::make_shared<MessageCategorizer>();
        notice->Category = MessageCategory::Notification;
        notice->SubCategory = MessageSubCategory::Tutorial;
        notice->Trigger = MessageTrigger::CompleteTutorialStep;
        notice->MessageId = id;
        messages->AddMessageForNotification(notice);
    }
    Driver().Frames(90);
    const ui::RectF area = Driver().Read("Notices").rect;
    const char* others[] = {"CharacterFooter/AchButton", "CharacterFooter/HuntButton", "CharacterFooter/PartyButton",
                            "SpecialPowers", "DailyRollInfo", "LastXDrops"};
    // Three folded notices need three heights and the two gaps between them, and a single opened
    // one needs the expanded height. The half unit absorbs rounding in the layout.
    EXPECT_GE(area.h + 0.5f, 3 * NoticeMiniWidget::kCollapsedHeight + 2 * NoticesWidgetController::kGap);
    EXPECT_GE(area.h + 0.5f, NoticeMiniWidget::kExpandedHeight);
    // Run once folded and once opened, with the trace telling the two apart in a failure. Overlaps
    // are tested against the whole notices area, so the result holds however many notices fill it,
    // and a separate check keeps the first notice inside that area. The assertion inside leaves
    // only the lambda.
    const auto expectClear = [&](const char* stage) {
        SCOPED_TRACE(stage);
        const ui::NodeState first = Driver().Read("Notices/NoticesArea/Notice");
        ASSERT_TRUE(first.active);
        EXPECT_LE(first.rect.y + first.rect.h, area.y + area.h + 0.5f) << "the notice runs out of its area";
        for (const char* other : others) {
            EXPECT_FALSE(Overlap(area, Driver().Read(other).rect)) << other;
        }
    };
    expectClear("folded");
    Tap("Notices/NoticesArea/Notice");
    Driver().Frames(60);
    // The action button belongs to the opened body, so finding it shows that the tap took effect.
    // Otherwise the second pass would just measure the folded state again.
    ASSERT_TRUE(Driver().FindNode("Notices/NoticesArea/Notice/Body/ButtonHolder/ActionButton"));
    expectClear("opened");
    EXPECT_FALSE(Overlap(Driver().Read("CharacterFooter").rect, Driver().Read("CharacterSummary/Stamina").rect));
}

// A character saved when the starting pool was smaller than its first move
// holds more than it earned: the saved counters keep the debt, the box shows none.
TEST_F(CharacterScreensGameTest, AFreshCharactersStaminaBoxShowsZeroWhileItsPoolIsInDebt) {
    // Puts the pool exactly 50 into debt whatever it has earned so far, and the assertion after it
    // confirms that the available amount is negative.
    pc->StaminaInfo.spent = pc->StaminaInfo.earned + 50;
    ASSERT_LT(pc->StaminaInfo.Available(), 0);
    const std::int32_t spent = pc->StaminaInfo.spent;
    ShowScreen(SubscreenName::MovesScreen);
    // The pool may earn while the screen slides in. If it had climbed out of debt, a balance of 0
    // would no longer show that a negative amount is displayed as zero.
    ASSERT_LT(pc->StaminaInfo.Available(), 0) << "still in debt while it earns";
    EXPECT_EQ(Text("StaminaBox/Balance"), "0");
    // Drawing the box must not repair the pool: the zero is for display only, and the spent
    // counter keeps its value.
    EXPECT_EQ(pc->StaminaInfo.spent, spent);
}

TEST_F(CharacterScreensGameTest, ThePartyPagesMovesButtonOpensThePartyMovesOnThePagesStack) {
    ShowScreen(SubscreenName::PartyScreen);
    EXPECT_TRUE(Interactable("PartyMovesButton"));
    Tap("PartyMovesButton");
    engine::Node* modal = Driver().FindNode("PartyMovesModal (Clone)");
    ASSERT_NE(modal, nullptr);
    // The path shows which stack holds the modal. It must hang under the party page's own modals,
    // not under a stack shared by the whole game.
    EXPECT_NE(modal->Path().find("PartyScreen/ScreenModals"), std::string::npos) << modal->Path();
}

// Opens the same modal for the active character by two routes. The party page's button offers the
// forge and the portrait does not, while neither offers activation or removal, which are for other
// members.
TEST_F(CharacterScreensGameTest, TheActiveCharactersDetailsOfferTheForgeButNeitherActivationNorRemoval) {
    ShowScreen(SubscreenName::PartyScreen);
    Tap("DetailsButton");
    ASSERT_TRUE(Exists("CharacterDetailsModal (Clone)"));
    EXPECT_FALSE(Shown(std::string(kDetails) + "ActivateButtonContainer"));
    EXPECT_TRUE(Shown(std::string(kDetails) + "ForgeButtonContainer"));
    EXPECT_EQ(Driver().Read(std::string(kDetails) + "Desc").text, "Level 1 Human Warrior");
    Tap(std::string(kDetails) + "CloseButton");
    ASSERT_TRUE(WaitFor([&] { return !Exists("CharacterDetailsModal (Clone)"); }, 10));

    ShowScreen(SubscreenName::CharacterScreen);
    Tap("CharacterHeader/Portrait");
    ASSERT_TRUE(Exists("CharacterDetailsModal (Clone)"));
    EXPECT_FALSE(Shown(std::string(kDetails) + "ForgeButtonContainer")) << "the portrait's modal has no forge";
    EXPECT_FALSE(Shown(std::string(kDetails) + "ActivateButtonContainer"));
}

TEST_F(CharacterScreensGameTest, TheDetailsModalShowsThePowersListsThemFromTheAvatarAndSellsBoosts) {
    const auto& powers = Active()->SpecialPowers()->Powers();
    ASSERT_FALSE(powers.empty()) << "the first character owns its class and race powers";
    // The balance is set before the modals open, so the boost modal later reads it as "Prestige
    // points: 3".
    Active()->PPBalance = 3;
    ShowScreen(SubscreenName::PartyScreen);
    Tap("DetailsButton");
    ASSERT_TRUE(Exists("CharacterDetailsModal (Clone)"));
    std::vector<InstancedSpecialWidget*> widgets;
    // Power widgets share their parent with other children, so they are picked out by component,
    // and those awaiting destruction are left out. The count must then match the character's
    // powers, and the first widget must refer to the very same power object.
    for (const auto& child : Driver().FindNode(std::string(kDetails) + "Vert")->Children()) {
        if (auto* widget = child->GetComponent<InstancedSpecialWidget>(); widget && !child->IsDestroyPending()) {
            widgets.push_back(widget);
        }
    }
    ASSERT_EQ(widgets.size(), powers.size());
    EXPECT_EQ(widgets.front()->Item, powers.front());
    EXPECT_TRUE(widgets.front()->IsScreenModal) << "opened from the party page, on its stack";

    Tap(std::string(kDetails) + "BoostButton");
    engine::Node* boosts = Driver().FindNode("BoostPurchaseModal (Clone)");
    ASSERT_NE(boosts, nullptr) << "the boost button sells the shown character's boost levels";
    // Compares the character itself, which shows that the modal sells to the one on display and
    // not to a copy or to somebody else.
    EXPECT_EQ(boosts->GetComponent<BoostPurchaseModal>()->playerCharacter, Active());
    EXPECT_EQ(Driver().Read("BoostPurchaseModal (Clone)/Container/BalanceRect/Balance").text, "Prestige points: 3");
    Tap("BoostPurchaseModal (Clone)/Container/CloseButton");
    ASSERT_TRUE(WaitFor([&] { return !Exists("BoostPurchaseModal (Clone)"); }, 30));

    Tap(std::string(kDetails) + "AvatarLevelBg");
    engine::Node* list = Driver().FindNode("SpecialPowersModal (Clone)");
    ASSERT_NE(list, nullptr) << "the avatar lists every power";
    EXPECT_NE(list->Path().find("PartyScreen/ScreenModals"), std::string::npos) << list->Path();
    // Counts the live rows and compares them with the whole catalogue. The list opened from the
    // avatar covers every power in the game, not only those the character owns.
    int rows = 0;
    for (const auto& child : list->Find("Container/Scroll/Vert")->Children()) {
        rows += child->GetComponent<SpecialsDetailsScript>() && !child->IsDestroyPending() ? 1 : 0;
    }
    EXPECT_EQ(rows, static_cast<int>(Asset<SpecialPowersListVariable>("SO_SpecialPowers").Values()->size()));
}

TEST_F(CharacterScreensGameTest, ThePartysStrongestMotivationsNameItAndPictureItsEmblemAndDetails) {
    const std::string emblem = "CharacterHeader/Portrait/PartyTitleImage";
    ShowScreen(SubscreenName::PartyScreen);
    EXPECT_FALSE(Shown("PartyTitle")) << "no prize, no title";
    // The emblem is drawn on the hunt event, so it is raised once before any prize is won to
    // obtain the picture for an empty party.
    Asset<GameEvent>("SE_CurrentHuntUpdated").Raise();
    Driver().Frames(5);
    EXPECT_EQ(Driver().Read(emblem).sprite, "Motivation None");

    // Glory is given three and Revenge one, so the order is unambiguous. Glory, the stronger,
    // leads the title and supplies the emblem; Revenge supplies the second word, giving "Glorious
    // Avengers". They are pushed weaker first, so insertion order cannot produce this result.
    for (const auto& [key, quantity] : {std::pair{"MC_Revenge", 1}, std::pair{"MC_Glory", 3}}) {
        auto prize = std::make_shared<InstancedMotivationCollectible>();
        prize->KeyId = key;
        prize->QuantityFound = quantity;
        Party()->acquiredHuntRewards.push_back(prize);
    }
    // The load binds the won prizes to the catalogue.
    Asset<GameEvent>("SE_RequestReloadActiveChar").Raise();
    // A prize pushed in with only a key and a quantity is not yet tied to its catalogue entry, so
    // there is no top motivation until the reload has finished. The hunt event is raised after
    // that, to redraw from the bound prizes.
    ASSERT_TRUE(WaitFor([&] { return Party()->TopMotivation().has_value(); }));
    Driver().Frames(30);
    Asset<GameEvent>("SE_CurrentHuntUpdated").Raise();
    Driver().Frames(5);
    EXPECT_TRUE(Shown("PartyTitle"));
    EXPECT_EQ(Driver().Read("PartyTitle/Text").text, "Glorious Avengers");
    EXPECT_EQ(Driver().Read(emblem).sprite, "Motivation Glory");

    Tap("DetailsButton");
    ASSERT_TRUE(Exists("CharacterDetailsModal (Clone)"));
    Driver().Frames(5);
    EXPECT_EQ(Driver().Read(std::string(kDetails) + "AvatarLevelBg/AvatarBG").sprite, "Motivation Glory");
}

TEST_F(CharacterScreensGameTest, TheNoticesScreenExclusionsReadTheSubScreenOnShow) {
    engine::Node* node = Driver().FindNode("MessagesManager");
    ASSERT_NE(node, nullptr);
    auto* messages = node->GetComponent<MessagesManager>();
    ASSERT_NE(messages, nullptr);
    // The neighbour is a callable, so the test makes sure that one is set before calling it.
    ASSERT_TRUE(messages->Neighbours.CurrentSubscreenName);
    // Two screens are visited because a single one could match a fixed answer. The name must
    // follow the screen that was last shown.
    for (const auto& [screen, name] : {std::pair{SubscreenName::PartyScreen, "PartyScreen"},
                                       std::pair{SubscreenName::CharacterScreen, "CharacterScreen"}}) {
        ShowScreen(screen);
        EXPECT_EQ(messages->Neighbours.CurrentSubscreenName(), std::optional<std::string>(name));
    }
}

TEST_F(CharacterScreensGameTest, RenamingAMemberSanitisesSavesItsFileAndRedrawsItsSlot) {
    const std::string first = Active()->KeyId;
    Create("Elf", "Mage", "Mira");
    ShowScreen(SubscreenName::PartyScreen);
    Tap(SlotPath(first) + "/Occupied");
    // The component is fetched so that its end-of-edit event can be invoked directly. That
    // bypasses the limit the field applies to typing and leaves the cut to the code that stores
    // the name.
    ui::InputField* input = Driver().FindNode(std::string(kDetails) + "NameInput")->GetComponent<ui::InputField>();
    ASSERT_NE(input, nullptr);
    // What a keyboard that ignores the field's limit would hand over.
    input->onEndEdit.Invoke("Bo\nrin <size=90>Big</size> the Thirty-Second");
    Driver().Frames(10);
    // The line break is dropped first and the cut comes after: "Borin " has 6 characters, the
    // opening tag 9, "Big" 3 and "</size" 6, which makes 24. Cutting first would count the break
    // and leave only 23, ending in "</siz".
    const std::string stored = "Borin <size=90>Big</size";
    // The text is plain ASCII, so its byte size equals its number of code points and can be
    // compared with the limit.
    ASSERT_EQ(stored.size(), kMostNameCodePoints);
    // The renamed member is the first in the party, while Mira is active, so Active would look at
    // the wrong character here.
    EXPECT_EQ(Party()->members.front()->DisplayName, stored);
    std::ifstream file(folder / "data" / "Character" / (first + ".json"));
    EXPECT_EQ(nlohmann::json::parse(file)["DisplayName"], stored);
    // The slot path is worked out again because the rename redraws the list and may have replaced
    // the slot.
    EXPECT_EQ(Driver().Read(SlotPath(first) + "/Occupied/Info").text, stored + "\nLevel 1 Human Warrior");
}

// Holds the first member's slot in a party of two, with Mira active, so that the slot's member and
// the character who is paid are different people. The rate is set to round numbers, 10 seconds and
// 1 gold, which keeps the expected times easy to derive.
class PartySlotGoldTest : public CharacterScreensGameTest {
protected:
    void SetUp() override {
        CharacterScreensGameTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        member = Active()->KeyId;
        Create("Elf", "Mage", "Mira");
        config = Asset<VersionConfigVariable>("SO_VersionConfig").Value;
        ASSERT_NE(config, nullptr);
        // Set before the party page is shown, so the slots are made with these numbers. A test
        // that changes them later has to call UpdateVisual on the slot.
        config->PartyConfig.BaseSecsPerKill = 10.0f;
        config->PartyConfig.BaseGoldPerKill = 1;
        ShowScreen(SubscreenName::PartyScreen);
        FreshSlot();
    }

    // The slots made again under stopped game time, so the slot's own frame
    // work adds nothing to what the test steps.
    void FreshSlot() {
        root->GetEngine().GetTime().setTimeScale(0.0f);
        Asset<GameEvent>("SE_PartyMembersUpdated").Raise();
        Driver().Frames(2);
        // The event rebuilds the list, so the pointer from before would refer to a slot on its way
        // out.
        slot = SlotOf(member);
        ASSERT_NE(slot, nullptr) << Driver().DumpTree();
    }

    float Bar() const { return slot->BarWidth(); }

    std::string member;
    std::shared_ptr<VersionConfig> config;
    PartyMember* slot = nullptr;
};

// Ten base seconds divided by level 3 and by 2 members gives 10 / 6, about 1.667 seconds a piece,
// while reports are made at most every 1.5 seconds. Both conditions are needed before the event is
// raised.
TEST_F(PartySlotGoldTest, ALevelThreeMemberOfTwoEarnsAPieceEveryTenSixthsOfASecondAndReportsIt) {
    slot->PartyMemberInfo()->CurrentLevel = 3;
    slot->UpdateVisual();
    EXPECT_FLOAT_EQ(slot->UpdateInterval(), 1.5f);
    EXPECT_NEAR(slot->SecsToGoldGen(), 10.0f / 6.0f, 1e-4);
    vr::testing::EventRecorder<int> earned(Asset<GameEventInt>("SE_PartyMemberEarnGold"));
    // Read from Mira, the active character, although the slot belongs to the other member, because
    // the gold goes to whoever is active.
    const BigInteger goldBefore = Active()->GoldBalance();
    // Three steps of 0.5 reach the interval of 1.5 seconds but not the 1.667 needed for a piece,
    // so nothing is reported and the bar stands at nine tenths.
    for (int i = 0; i < 3; ++i) {
        slot->Earn(0.5f);
    }
    EXPECT_TRUE(earned.raises.empty()) << "the interval passed, but no piece is ready";
    const float full = slot->maxProgressWidth();
    // A bar only a few units wide would make the tolerance of half a unit meaningless.
    ASSERT_GT(full, 100.0f);
    EXPECT_NEAR(Bar(), 1.5f / (10.0f / 6.0f) * full, 0.5f);
    // The total is now 1.7 seconds, past 1.667, so a single piece is reported.
    slot->Earn(0.2f);
    ASSERT_EQ(earned.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(earned.raises[0]), 1);
    EXPECT_EQ(Bar(), 0.0f) << "the bar starts again after a report";
    EXPECT_EQ(Active()->GoldBalance(), goldBefore + BigInteger(1)) << "the active character is paid";
}

// Nine idle members fill their bars every frame; were that a change of a
// rectangle, every frame would place the whole tree again.
TEST_F(PartySlotGoldTest, AFillingBarMovesNoRectangleAndFollowsItsTrack) {
    slot->PartyMemberInfo()->CurrentLevel = 3;
    slot->UpdateVisual();
    // The generation counter moves when a rectangle changes, so an equal value after two steps
    // shows that filling the bar did not trigger a new layout. One second in all stays under the
    // 1.5 second interval, so no report interferes.
    const std::uint64_t before = ui::RectTransform::Generation();
    slot->Earn(0.5f);
    slot->Earn(0.5f);
    EXPECT_EQ(ui::RectTransform::Generation(), before);
    const float full = slot->maxProgressWidth();
    EXPECT_NEAR(Bar(), 1.0f / (10.0f / 6.0f) * full, 0.5f);
    // A wider track shows the same share at once.
    const ui::Vec2 track = slot->ProgressFrame->sizeDelta();
    // The bar stands at 1 / 1.667, which is 0.6 of the track. Widening the track by 100 must
    // therefore add 60 to the bar without another call to Earn.
    slot->ProgressFrame->SetSizeDelta({track.x + 100.0f, track.y});
    EXPECT_NEAR(Bar(), 1.0f / (10.0f / 6.0f) * (full + 100.0f), 0.5f);
}

TEST_F(PartySlotGoldTest, AReportCarriesEveryPieceEarnedSinceTheLast) {
    Create("Dwarf", "Ranger", "Dain");
    Create("Human", "Mage", "Ysolde");
    ShowScreen(SubscreenName::PartyScreen);
    // Two members have joined since set-up and the page was left and shown again, so the slot
    // pointer must be renewed and game time stopped once more.
    FreshSlot();
    slot->PartyMemberInfo()->CurrentLevel = 10;
    slot->UpdateVisual();
    EXPECT_FLOAT_EQ(slot->UpdateInterval(), 2.5f);
    vr::testing::EventRecorder<int> earned(Asset<GameEventInt>("SE_PartyMemberEarnGold"));
    // Nine steps make 2.34 seconds: nine pieces are already earned, but the interval has not
    // passed and nothing is reported.
    for (int i = 0; i < 9; ++i) {
        slot->Earn(0.26f);
    }
    EXPECT_TRUE(earned.raises.empty());
    // The tenth step makes 2.6 seconds. That passes the interval and holds 2.6 / 0.25 = 10.4
    // pieces, so a single report carries 10.
    slot->Earn(0.26f);
    ASSERT_EQ(earned.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(earned.raises[0]), 10);
}

TEST_F(PartySlotGoldTest, AMemberOfTheCurrentPartyEarnsNothingInADungeonOrTowerRunButDoesInAnEventDungeon) {
    vr::testing::EventRecorder<int> earned(Asset<GameEventInt>("SE_PartyMemberEarnGold"));
    SetMode(CombatMode::Tower);
    EXPECT_TRUE(slot->GoldGenDisabled());
    EXPECT_TRUE(Shown(slot->GetNode().Path() + "/Occupied/Disabled"));
    EXPECT_EQ(Driver().Read(slot->GetNode().Path() + "/Occupied/Disabled/Text").text,
              "In the Tower: no idle gold for now");
    // Thirty seconds would be worth several pieces at this rate. With earning disabled the time is
    // not even stored, so the bar stays empty and nothing is owed when the mode changes.
    slot->Earn(30.0f);
    EXPECT_TRUE(earned.raises.empty());
    EXPECT_EQ(Bar(), 0.0f);

    SetMode(CombatMode::EventVaultreach);
    EXPECT_FALSE(slot->GoldGenDisabled());
    EXPECT_FALSE(Shown(slot->GetNode().Path() + "/Occupied/Disabled"));
    // At level 1 in a party of two a piece takes 5 seconds. The 6.1 seconds given here hold one
    // piece, and the two calls together must raise a single report.
    slot->Earn(6.0f);
    slot->Earn(0.1f);
    EXPECT_EQ(earned.raises.size(), 1u);
}

// Zero base seconds make the time per piece zero, and dividing the progress by it would give
// infinity or not-a-number as the bar's width. The slot has to treat this as no progress.
TEST_F(PartySlotGoldTest, ARateOfZeroNeverFillsTheBarWithANonNumber) {
    config->PartyConfig.BaseSecsPerKill = 0.0f;
    slot->UpdateVisual();
    slot->Earn(1.0f);
    EXPECT_TRUE(std::isfinite(Bar()));
    EXPECT_EQ(Bar(), 0.0f);
}

TEST_F(PartySlotGoldTest, TheSlotEarnsInTheFrameLoopAndTheNewCharacterSlotComesLast) {
    // The fixture had stopped game time. Here the slot's own frame work is what is tested, so time
    // must run again, and Earn is never called by hand.
    root->GetEngine().GetTime().setTimeScale(1.0f);
    slot->PartyMemberInfo()->CurrentLevel = 4;
    slot->UpdateVisual();
    vr::testing::EventRecorder<int> earned(Asset<GameEventInt>("SE_PartyMemberEarnGold"));
    // At level 4 with two members a piece takes 10 / 8 = 1.25 seconds, so seven seconds leave
    // ample room for at least one report. The exact number is left open because it depends on
    // frame timing.
    Driver().Wait(7.0);
    EXPECT_FALSE(earned.raises.empty());
    engine::Node* list = Driver().FindNode("PartyContainerVert");
    ASSERT_NE(list, nullptr);
    const auto* last = list->Children().back()->GetComponent<PartyMember>();
    ASSERT_NE(last, nullptr);
    // The entry for a new character is also a PartyMember, told apart by having no member. It must
    // stay at the end of the list, after the real members.
    EXPECT_EQ(last->PartyMemberInfo(), nullptr);
    EXPECT_EQ(Driver().Read("PartyIcons").found, true);
}

}  // namespace
}  // namespace vr::test
