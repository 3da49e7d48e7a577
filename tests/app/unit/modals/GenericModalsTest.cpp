/*
 * Checks the confirmation, alert and info modals as built from their templates, most of them shown
 * through the shell's modal manager. The fixture listens to the answer event and to the remove-top
 * event and writes both into one list, so tests can check their order as well as their arrival.
 * Texts are compared by localization term. Where a modal is expected to go, a handle is taken
 * first and frames are run before it is checked.
 */
#include "app/ShellModalTemplates.h"

#include "../AppShellFixture.h"
#include "platform/ui/LocalizedText.h"

namespace vr::test {
namespace {

class GenericModalsTest : public AppShellFixture {
protected:
    GenericModalsTest() {
        answers.AddListener(
            [this](bool answer) { events.push_back(answer ? "answer true" : "answer false"); });
        answerListener =
            GameEventBoolListener(&Asset<GameEventBool>("SE_ConfirmModalConfirmButtonSelected"), answers);
        Asset<GameEventBool>("SE_ConfirmModalConfirmButtonSelected").RegisterListener(answerListener);
        removals.AddListener([this] { events.push_back("remove top"); });
        removeListener = GameEventListener(&Asset<GameEvent>("SE_RemoveTopModalInStack"), removals);
        Asset<GameEvent>("SE_RemoveTopModalInStack").RegisterListener(removeListener);
    }
    // Both listeners are members of this fixture, so they leave the shared events before they are
    // destroyed.
    ~GenericModalsTest() override {
        Asset<GameEventBool>("SE_ConfirmModalConfirmButtonSelected").UnregisterListener(answerListener);
        Asset<GameEvent>("SE_RemoveTopModalInStack").UnregisterListener(removeListener);
    }

    // The returned reference is good only while the modal lives; callers that remove it take a
    // handle beforehand.
    ConfirmationModal& Confirmation() {
        ConfirmationModal& modal = *MakeConfirmationModalTemplate(engine.GetScene(), binder).Instantiate();
        shell.Modals->SE_AddModalViewStack->Raise(&modal, false);
        return modal;
    }

    std::vector<std::string> events;
    CueEventOfBool answers;
    GameEventBoolListener answerListener;
    CueEvent removals;
    GameEventListener removeListener;
};

TEST_F(GenericModalsTest, ConfirmAndCancelRaiseTheirAnswerBeforeTheRemoval) {
    ConfirmationModal& first = Confirmation();
    engine::Handle<ConfirmationModal> firstHandle = &first;
    first.OnConfirmButtonSelected();
    Frames(2);
    EXPECT_FALSE(firstHandle);
    ConfirmationModal& second = Confirmation();
    second.OnCloseButtonSelected();
    // The list runs over both modals: confirming gives true, the close button gives false, and in
    // each pair the answer comes ahead of the removal.
    EXPECT_EQ(events, (std::vector<std::string>{"answer true", "remove top", "answer false", "remove top"}));
}

TEST_F(GenericModalsTest, AnOutsideTapRemovesAConfirmationWithoutAnAnswer) {
    ConfirmationModal& modal = Confirmation();
    engine::Handle<ConfirmationModal> handle = &modal;
    ASSERT_TRUE(shell.Modals->FullScreenDismissButton->GetNode().activeSelf());
    shell.Modals->FullScreenDismissButton->Press();
    Frames(2);
    EXPECT_FALSE(handle);
    // An empty list also shows that the outside tap does not go through the remove-top event,
    // which the listener would have recorded.
    EXPECT_TRUE(events.empty());
}

TEST_F(GenericModalsTest, ConfirmationSetsAllFourTermsAnEmptyOneAsEmpty) {
    ConfirmationModal& modal = Confirmation();
    // The empty cancel term is written as it is. The alert modal differs here, as it leaves a text
    // alone when given a blank term.
    modal.SetVariables("ResetGame", "ResetDesc", "", "Reset");
    EXPECT_EQ(modal.HeaderLocalize->Term(), "ResetGame");
    EXPECT_EQ(modal.BodyLocalize->Term(), "ResetDesc");
    EXPECT_EQ(modal.CancelLocalize->Term(), "");
    EXPECT_EQ(modal.ConfirmLocalize->Term(), "Reset");
}

TEST_F(GenericModalsTest, AlertKeepsTemplateTextsForBlankTermsAndSetsTheOthers) {
    AlertModalView& alert = *MakeAlertModalTemplate(engine.GetScene(), binder).Instantiate();
    // A term of spaces and tabs counts as blank, just like an empty one. Header and body therefore
    // keep what the template gave them, which for the body is an empty term.
    alert.SetVariables("", " \t", "Ok");
    EXPECT_EQ(alert.HeaderLocalize->Term(), "AlertHeader");
    EXPECT_EQ(alert.BodyLocalize->Term(), "");
    // The blank button term keeps "Ok" from the call before, so a blank leaves the present term in
    // place and does not go back to the template's.
    alert.SetVariables("HdrAdsUnavailable", "MsgAdsUnavailable", " ");
    EXPECT_EQ(alert.HeaderLocalize->Term(), "HdrAdsUnavailable");
    EXPECT_EQ(alert.BodyLocalize->Term(), "MsgAdsUnavailable");
    EXPECT_EQ(alert.ButtonLocalize->Term(), "Ok");
}

TEST_F(GenericModalsTest, ClosingAnAlertLaunchesTheNextQueuedModalOnce) {
    auto alertTemplate = MakeAlertModalTemplate(engine.GetScene(), binder);
    AlertModalView& first = *alertTemplate.Instantiate();
    AlertModalView& second = *alertTemplate.Instantiate();
    AlertModalView& third = *alertTemplate.Instantiate();
    engine::Handle<AlertModalView> firstHandle = &first;
    // The first alert launches on arrival and the other two wait behind it.
    for (AlertModalView* alert : {&first, &second, &third}) {
        shell.Modals->AddModalViewGameEvent->Raise(alert);
    }
    // Closed directly, with no remove event from the test and no frame run, yet the second alert
    // must be current at once.
    first.Close();
    EXPECT_EQ(Current(), &second);
    // The removed notification naming the alert runs Close again: no second launch.
    shell.Modals->SE_IModalViewRemoved->Raise(&first);
    EXPECT_EQ(Current(), &second);
    Frames(2);
    EXPECT_FALSE(firstHandle);
    // The third alert is still waiting; a second launch would have taken it off the list.
    EXPECT_EQ(shell.Modals->PendingModals(), (std::vector<IModalView*>{&third}));
}

// One category with the header and body terms it should produce. Rows with "InfoHeader" and
// "InfoBody" expect the template's own texts to stay.
struct InfoCase {
    InfoCategory category;
    const char* header;
    const char* body;
};

class InfoModalTest : public GenericModalsTest, public ::testing::WithParamInterface<InfoCase> {};

TEST_P(InfoModalTest, CategorySetsItsTermsOrKeepsTheTemplateTexts) {
    // This modal is not handed to the manager, so the test sets the category and calls
    // UpdateVisual itself. The links argument can be null because the wiki button is not pressed
    // here.
    InfoModal& modal = *MakeInfoModalTemplate(engine.GetScene(), binder, nullptr).Instantiate();
    modal.InfoCategory = GetParam().category;
    modal.UpdateVisual();
    EXPECT_EQ(modal.HeaderLocalize->Term(), GetParam().header);
    EXPECT_EQ(modal.BodyLocalize->Term(), GetParam().body);
}

// The row made with a cast feeds in a bare number and expects the same fallback to the template
// texts as NotSet.
INSTANTIATE_TEST_SUITE_P(
    Categories, InfoModalTest,
    ::testing::Values(
        InfoCase{InfoCategory::HistoryScreen, "InfoHeader", "InfoBody"},
        InfoCase{InfoCategory::NotSet, "InfoHeader", "InfoBody"},
        InfoCase{InfoCategory::QuestScreen, "InfoHeader", "InfoBody"},
        InfoCase{InfoCategory::PrestigeBoosts, "TUT/TUT_HdrInfoPrestige", "TUT/TUT_InfoPrestige"},
        InfoCase{InfoCategory::EnchantsScreen, "PageTItleEnchants", "TUT/TUT_InfoEnchantsScreen"},
        InfoCase{InfoCategory::AchievementsScreen, "TUT/TUT_InfoHdrAchievements", "TUT/TUT_InfoAchievements"},
        InfoCase{static_cast<InfoCategory>(99), "InfoHeader", "InfoBody"}));

TEST_F(GenericModalsTest, InfoCloseRemovesItselfAndTheWikiLinkKeepsItOpen) {
    InfoModal& modal =
        *MakeInfoModalTemplate(engine.GetScene(), binder, &Asset<ExternalLinksAsset>("ExternalLinks").Links)
             .Instantiate();
    engine::Handle<InfoModal> handle = &modal;
    shell.Modals->AddModalViewGameEvent->Raise(&modal);
    modal.OnWikiButtonSelected();
    // Frames are run before looking, so a removal that took effect only at the end of a frame
    // would be noticed too.
    Frames(2);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/wiki"}));
    EXPECT_EQ(Current(), &modal);
    modal.OnCloseButtonSelected();
    Frames(2);
    EXPECT_FALSE(handle);
    EXPECT_EQ(Current(), nullptr);
}

}  // namespace
}  // namespace vr::test
