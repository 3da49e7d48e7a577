/*
 * Checks what the first-time modals raise when their buttons are pressed, and how the tutorial
 * info modal picks its texts and its next screen. The fixture places one character in the shared
 * active-character and party assets and sets a live tutorial manager beside them, bound through
 * the same binder as the modals. The tests call the button handlers directly, then read the
 * recorded events, the character's tutorial status and the label terms. No subscreen is opened and
 * no modal stack runs here, so navigation and removal are seen only as raised events.
 */
#include "app/AppAssetAliases.h"
#include "app/TutorialManager.h"
#include "app/modals/FirstTimeModals.h"
#include "app/navigation/SubscreenName.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/NewCharacterTutorial.h"
#include "characters/records/PlayerCharacter.h"
#include "platform/ui/LocalizedText.h"
#include "app/unit/ShellFixture.h"
#include "app/unit/settings/Raises.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// The first-time modals made bare, with the tutorial manager and one
// character on a one-character account, sharing the game's event assets.
class FirstTimeModalsTest : public ShellFixture {
protected:
    FirstTimeModalsTest() {
        AddAppAssetAliases(aliases);
        // The same character is both the party member and the active character. The manager
        // records a step only when it finds an active character and a party, so leaving out either
        // asset would make the manager tests pass through without any effect.
        party->members.push_back(character);
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        engine::Node& node = engine.GetScene().CreateRoot("Tutorial");
        // The node stays inactive until Bind has run, so the manager already has its assets and
        // events when its node first becomes active.
        node.SetActive(false);
        manager = &node.AddComponent<TutorialManager>();
        manager->Bind(binder);
        node.SetActive(true);
    }

    // Builds a modal by the template route: the lambda fills a bare frame on the root it is given,
    // and Instantiate hands back the finished modal. The template itself is a local and ends with
    // this call; what the tests go on using is the instance.
    template <class T>
    T& Make(const std::string& name) {
        ModalTemplate<T> tmpl(engine.GetScene(), name, [this](engine::Node& root) -> T& {
            T& modal = BuildModalFrame<T>(root, binder);
            // The label and callout fields are filled just for the tutorial info modal. The branch
            // has to be dropped at compile time, because a plain if would still make the other
            // modal types name these fields.
            if constexpr (std::is_same_v<T, FTUETutorialInfo>) {
                // Walks over the addresses of the modal's label fields, so that each new label is
                // stored in the modal itself. The starting term "Template" lets a test tell a
                // label nobody wrote from one that UpdateVisual changed.
                for (auto* label : {&modal.HeaderLocalize, &modal.DescLocalize, &modal.TaskLocalize,
                                    &modal.ButtonLocalize}) {
                    engine::Node& child = root.AddChild("Label");
                    child.AddComponent<ui::RectTransform>();
                    *label = &child.AddComponent<ui::LocalizedText>();
                    (*label)->SetTerm("Template");
                }
                engine::Node& callout = root.AddChild("Callout");
                modal.InfoCalloutRect = &callout.AddComponent<ui::RectTransform>();
            }
            return modal;
        });
        return *tmpl.Instantiate();
    }

    // The order is header, description, task, button; expected lists must follow it.
    static std::vector<std::string> Terms(const FTUETutorialInfo& modal) {
        return {modal.HeaderLocalize->Term(), modal.DescLocalize->Term(), modal.TaskLocalize->Term(),
                modal.ButtonLocalize->Term()};
    }

    std::shared_ptr<PlayerCharacter> character = std::make_shared<PlayerCharacter>();
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    TutorialManager* manager = nullptr;
    // The recorders register before the constructor body runs. As members they are also destroyed
    // before the base fixture, so they unregister while its assets still exist.
    Raises<SubscreenName> navigated{&Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName")};
    Raises<IModalView*> removed{&Asset<GameEventIModalView>("SE_RemoveModalView")};
    Raises<> taps{&Asset<GameEvent>("SE_RequestPlayButtonTap")};
    Raises<> skips{&Asset<GameEvent>("SE_RequestSkipTutorial")};
    Raises<> updates{&Asset<GameEvent>("SE_TutorialUpdated")};
};

TEST_F(FirstTimeModalsTest, WelcomeNextOpensTheCharacterScreenAndRemovesItself) {
    auto& welcome = Make<FTUEModalView>("FTUEModalView");
    welcome.OnNextButtonSelected();
    ASSERT_EQ(navigated.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(navigated.seen[0]), SubscreenName::CharacterScreen);
    ASSERT_EQ(removed.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(removed.seen[0]), &welcome);
    EXPECT_EQ(taps.seen.size(), 1u);
}

TEST_F(FirstTimeModalsTest, CloseButtonsRemoveTheirOwnModal) {
    auto& train = Make<FTUETutorialTrain>("FTUETutorialTrain");
    auto& visit = Make<FirstVisitModal>("FirstVisitModal");
    // The two presses are made in a known order, so the removal log must hold the train modal
    // first and the visit modal second. A handler that removed the wrong modal would show up in
    // the pointer comparison.
    train.OnCloseButtonSelected();
    visit.OnXButtonSelected();
    ASSERT_EQ(removed.seen.size(), 2u);
    EXPECT_EQ(std::get<0>(removed.seen[0]), &train);
    EXPECT_EQ(std::get<0>(removed.seen[1]), &visit);
    EXPECT_EQ(taps.seen.size(), 2u);
    EXPECT_TRUE(navigated.seen.empty());
}

TEST_F(FirstTimeModalsTest, TutorialInfoAfterEquippingPointsAtLearningAMove) {
    // With just the gear step done, the header and description speak of the step completed, while
    // the task, the button and the next screen belong to a step still missing, learning a move.
    character->tutorialStatus.completedSteps = {TutorialSteps::EquipGear};
    auto& info = Make<FTUETutorialInfo>("FTUETutorialInfo");
    info.UpdateVisual();
    const std::vector<std::string> expected{"TUT/TUT_HdrEquippedGear", "TUT/TUT_DescEquippedGear",
                                            "TUT/TUT_TaskLearnMove", "TUT/TUT_NextBtnLearnMove"};
    EXPECT_EQ(Terms(info), expected);
    EXPECT_FALSE(info.InfoCalloutRect->GetNode().activeSelf());
    info.OnNextButtonSelected();
    ASSERT_EQ(navigated.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(navigated.seen[0]), SubscreenName::MovesScreen);
    ASSERT_EQ(removed.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(removed.seen[0]), &info);
}

TEST_F(FirstTimeModalsTest, TutorialInfoSkipAsksTheManagerToSkipAndRemovesItself) {
    auto& info = Make<FTUETutorialInfo>("FTUETutorialInfo");
    info.OnSkipButtonSelected();
    EXPECT_EQ(skips.seen.size(), 1u);
    // One press has two results to check: the skip request is raised once, and the status is
    // complete by the time the handler returns.
    EXPECT_TRUE(character->tutorialStatus.FullTutorialComplete());
    ASSERT_EQ(removed.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(removed.seen[0]), &info);
    // Skipping leaves its completion signal to the end of the frame, so a frame is run to let it
    // finish before the fixture is torn down.
    Frames(1);
}

TEST_F(FirstTimeModalsTest, TutorialInfoWithNoStepsKeepsTheTemplateAndGoesNowhere) {
    auto& info = Make<FTUETutorialInfo>("FTUETutorialInfo");
    info.UpdateVisual();
    // An empty step list gives UpdateVisual nothing to show, so all four labels keep their
    // starting term.
    EXPECT_EQ(Terms(info), std::vector<std::string>(4, "Template"));
    info.OnNextButtonSelected();
    // The request is still raised once, carrying NotSet; listeners must expect that value.
    ASSERT_EQ(navigated.seen.size(), 1u);
    EXPECT_EQ(std::get<0>(navigated.seen[0]), SubscreenName::NotSet);
}

TEST_F(FirstTimeModalsTest, AnOpenTutorialInfoFollowsTheManagersUpdatesButNotTheLastStep) {
    auto& info = Make<FTUETutorialInfo>("FTUETutorialInfo");
    // The test never calls UpdateVisual on this modal: its labels change because the manager's
    // step raises the update event.
    manager->OnMoveLearned();
    EXPECT_EQ(updates.seen.size(), 1u);
    EXPECT_EQ(info.HeaderLocalize->Term(), "TUT/TUT_HdrLearnedMove");
    EXPECT_EQ(info.TaskLocalize->Term(), "TUT/TUT_TaskEquipGear");
    EXPECT_EQ(info.NextSubscreen(), SubscreenName::LoadoutScreen);

    manager->OnGearEquipped();
    EXPECT_EQ(updates.seen.size(), 2u);
    EXPECT_EQ(info.HeaderLocalize->Term(), "TUT/TUT_HdrEquippedGear");
    EXPECT_EQ(info.NextSubscreen(), SubscreenName::EnchantsScreen);

    // The first two enchants are only counted and the third completes the step. That ends the
    // initial tutorial without another update event, so the count stays at 2 and the open modal
    // keeps its gear texts.
    for (int i = 0; i < 3; ++i) {
        manager->OnGearEnchanted();
    }
    ASSERT_TRUE(character->tutorialStatus.InitialTutorialComplete());
    EXPECT_EQ(updates.seen.size(), 2u);
    EXPECT_EQ(info.HeaderLocalize->Term(), "TUT/TUT_HdrEquippedGear");

    // A modal made after completion reads the finished status afresh, so it shows the closing
    // texts, with the callout on and the task label off.
    auto& later = Make<FTUETutorialInfo>("FTUETutorialInfo");
    later.UpdateVisual();
    EXPECT_EQ(later.HeaderLocalize->Term(), "TUT/TUT_HdrTutorialComplete");
    EXPECT_EQ(later.ButtonLocalize->Term(), "TUT/TUT_NextBtnQuest");
    EXPECT_TRUE(later.InfoCalloutRect->GetNode().activeSelf());
    EXPECT_FALSE(later.TaskLocalize->GetNode().activeSelf());
    EXPECT_EQ(later.NextSubscreen(), SubscreenName::QuestsScreen);
    Frames(1);
}

}  // namespace
}  // namespace vr::test
