/*
 * Tests the settings logic and the tutorial manager without a laid-out page. Plain tests cover the
 * helpers for password shifting, feedback links, link filtering, the developer panel and the party
 * tutorial flags. The settings fixture calls SettingsControls directly and compares the engine
 * clock, the device and the stored record after each toggle. The tutorial fixture reports game
 * events to the manager and collects the notices and completion signals it sends, some of which
 * need a frame to pass.
 */
#include "app/AudioSettingsModal.h"
#include "app/FeedbackMail.h"
#include "app/LanguageSelect.h"
#include "app/SettingsControls.h"
#include "app/records/EarlySettingsChoices.h"
#include "app/StringSauceHelper.h"
#include "app/SecretSauceModal.h"
#include "app/TutorialManager.h"
#include "app/records/NewPartyTutorial.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "framework/FrameworkErrors.h"
#include "messages/records/MessageCategorizer.h"
#include "platform/localisation/Localization.h"
#include "platform/services/DeveloperPanelSettings.h"
#include "platform/services/DeviceServices.h"
#include "platform/services/LinkSettings.h"
#include "platform/ui/Slider.h"
#include "app/unit/ShellFixture.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// A shift by 0 or by the full 65536 values of a 16-bit unit turns each character into itself, so
// the stored form would equal the password. Such shifts are refused with an error, as is a null
// input.
TEST(StringSauceHelperTest, RefusesZeroAndWholeRangeShifts) {
    const std::u16string input = u"abc";
    EXPECT_THROW(StringSauceHelper::CCiph(&input, 0, u""), ArgumentError);
    EXPECT_THROW(StringSauceHelper::CCiph(&input, 65536, u""), ArgumentError);
    EXPECT_THROW(StringSauceHelper::CCiph(&input, -65536, u""), ArgumentError);
    EXPECT_THROW(StringSauceHelper::CCiph(nullptr, 3, u""), ArgumentError);
}

// Shifting works on 16-bit units and wraps: 0xFFFF + 5 = 0x10004, which keeps 0x0004. The
// two-character entry fails because its shifted form is shorter than the stored one, and a shift
// of -5 undoes a shift of 5.
TEST(StringSauceHelperTest, MatchesOnlyTheShiftedPasswordAndWrapsPastTheTop) {
    const std::u16string password = u"ab\xFFFF";
    const std::u16string shifted = StringSauceHelper::Shift(password, 5);
    EXPECT_EQ(shifted[2], u'\x0004');
    EXPECT_TRUE(StringSauceHelper::CCiph(&password, 5, shifted));
    const std::u16string other = u"ab";
    EXPECT_FALSE(StringSauceHelper::CCiph(&other, 5, shifted));
    EXPECT_TRUE(StringSauceHelper::CCiph(&shifted, -5, password));
}

TEST(FeedbackMailTest, SendsEverySpaceAsPercent20AndKeepsPlusEscaped) {
    const std::string link = FeedbackMailLink("help@example.com", "1.2 3", "Default+", "uid");
    EXPECT_EQ(link.rfind("mailto:help@example.com?subject=Feedback%20-%20Vaultreach&body=", 0), 0u);
    // Mail programs may show a plus sign in a mailto link literally, so none may stand for a
    // space. The real plus in "Default+" has to come through as %2B.
    EXPECT_EQ(link.find('+'), std::string::npos);
    EXPECT_NE(link.find("App%20Version%3A%201.2%203"), std::string::npos);
    EXPECT_NE(link.find("DataVersion%3A%20Default%2B"), std::string::npos);
    // The 6 is the length of "&body=", so the body starts right after it. It must open with two
    // CRLF pairs, which leaves the writer room above the thanks line.
    const std::string body = link.substr(link.find("&body=") + 6);
    EXPECT_EQ(body.rfind("%0D%0A%0D%0AThanks%20for%20your%20feedback%21%0D%0A%0D%0AApp", 0), 0u);
}

// A refused address becomes an empty string and the others are still read. The mail address is
// dropped for its query part, which could add fields to the message; the chat and terms addresses
// are dropped for their schemes, while http and https pass.
TEST(LinkSettingsTest, DropsAddressesThatAreNotWebPagesOrPlainMail) {
    const auto links = services::LinkSettings::FromJson(
        R"j({"links":{"supportMail":"a@b.c?cc=x","chatUrl":"javascript:alert(1)","wikiUrl":"https://wiki.example",
        "termsUrl":"file:///etc/passwd","privacyUrl":"http://p.example"}})j",
        "test");
    EXPECT_EQ(links.supportMail, "");
    EXPECT_EQ(links.chatUrl, "");
    EXPECT_EQ(links.wikiUrl, "https://wiki.example");
    EXPECT_EQ(links.termsUrl, "");
    EXPECT_EQ(links.privacyUrl, "http://p.example");
}

TEST(DeviceServicesTest, OpensOnlyHttpHttpsAndMailto) {
    services::LoggingDeviceServices device;
    EXPECT_TRUE(device.OpenURL("https://x.example"));
    EXPECT_TRUE(device.OpenURL("mailto:a@b.c"));
    EXPECT_FALSE(device.OpenURL("ftp://x.example"));
    EXPECT_FALSE(device.OpenURL("intent://x"));
    // The count stays at two, so refused links are not logged as opened either.
    EXPECT_EQ(device.OpenedLinks().size(), 2u);
}

TEST(DeveloperPanelSettingsTest, PresentOnlyWithAUsableLock) {
    // Missing settings and a shift of 0 both give an empty result, so callers need only test for
    // presence. The zero case matters because comparing with that shift throws.
    EXPECT_FALSE(services::DeveloperPanelSettings::FromJson("{}", "t"));
    EXPECT_FALSE(services::DeveloperPanelSettings::FromJson(
        R"({"developerPanel":{"shiftedPassword":"x","shift":0}})", "t"));
    const auto lock = services::DeveloperPanelSettings::FromJson(
        R"({"developerPanel":{"shiftedPassword":"hij","shift":7}})", "t");
    ASSERT_TRUE(lock);
    // Each letter moves up by 7, so a (97) becomes h (104) and "abc" matches the stored "hij".
    const std::u16string entry = u"abc";
    EXPECT_TRUE(StringSauceHelper::CCiph(&entry, lock->shift, lock->shiftedPassword));
}

TEST(NewPartyTutorialTest, OlderWelcomeFlagIsCarriedIntoTheListOnFirstRead) {
    NewPartyTutorial party;
    party.CompletedWelcomeTutorial = 1;
    // This read changes the object: the old flag is turned into an entry in the list. The second
    // read finds that entry and must not add another, so the size stays at 1.
    EXPECT_TRUE(party.CompletedWelcome());
    ASSERT_EQ(party.completedSteps.size(), 1u);
    EXPECT_TRUE(party.CompletedWelcome());
    EXPECT_EQ(party.completedSteps.size(), 1u);
    EXPECT_FALSE(party.VisitedDungeonScreen());
    party.completedSteps.push_back(PartyTutorialSteps::VisitedForgeScreen);
    EXPECT_TRUE(party.VisitedForgeScreen());
}

class SettingsScreenTest : public ShellFixture {
protected:
    // Just the player settings asset is connected here; a test that needs another asset sets that
    // field itself.
    SettingsScreenTest() {
        settings->SO_PlayerSettings = &Asset<PlayerSettingsVariable>("SO_PlayerSettings");
        settings->SO_PlayerSettings->Value = std::make_shared<VaultreachPlayerSettings>();
    }
    engine::Node& node = engine.GetScene().CreateRoot("Owner");
    // The toggle takes a component as its owner, and any component on a live node serves, so a
    // test modal stands in for the page.
    engine::Component& owner = node.AddComponent<TestModal>();
    std::unique_ptr<SettingsControls> settings = std::make_unique<SettingsControls>();
};

TEST_F(SettingsScreenTest, FrameRateToggleSwitchesBetween30And60) {
    struct Case {
        int before;
        int after;
    };
    // The cases fix the boundary: 30 and below go to 60, while 31 and above go to 30. So 31 gives
    // 30, and a rate of 0 gives 60.
    for (const Case c : {Case{30, 60}, Case{60, 30}, Case{31, 30}, Case{0, 60}}) {
        engine.GetTime().setTargetFrameRate(c.before);
        settings->OnFpsToggleSelected(owner);
        EXPECT_EQ(engine.GetTime().targetFrameRate(), c.after) << c.before;
        EXPECT_EQ(settings->SO_PlayerSettings->Value->TargetFrameRate, c.after);
    }
}

// On the loading screen the settings record is not read yet: the choices
// wait for it, and the record takes them when it arrives.
TEST_F(SettingsScreenTest, ChoicesMadeBeforeTheRecordIsReadWaitForIt) {
    // A null record sends the choices to the early-choices asset, while the clock and the device
    // still change at once.
    settings->SO_PlayerSettings->Value = nullptr;
    settings->SO_EarlySettingsChoices = &Asset<EarlySettingsChoices>("SO_EarlySettingsChoices");
    auto& device = services::DeviceServices::Current();
    const bool sleeping = device.ScreenNeverSleeps();
    engine.GetTime().setTargetFrameRate(60);
    settings->OnFpsToggleSelected(owner);
    settings->OnWakeLockButtonSelected();
    EXPECT_EQ(engine.GetTime().targetFrameRate(), 30) << "the clock follows at once";

    // The stored record starts with the opposite of both choices, 60 frames and the old sleep
    // state, so each value seen after MoveInto must have come from the waiting choices.
    VaultreachPlayerSettings stored;
    stored.TargetFrameRate = 60;
    stored.WakeLockEnabled = sleeping;
    settings->SO_EarlySettingsChoices->MoveInto(stored);
    EXPECT_EQ(stored.TargetFrameRate, 30);
    EXPECT_EQ(stored.WakeLockEnabled, !sleeping);
    EXPECT_TRUE(settings->SO_EarlySettingsChoices->Empty()) << "each choice is taken once";
    // The device services are reached through a global accessor, so the sleep state is put back
    // for the tests that follow.
    device.SetScreenNeverSleeps(sleeping);
}

TEST_F(SettingsScreenTest, ScreenSleepToggleTwiceReturnsToTheFirstState) {
    // The expected values are taken relative to the state found, and the second toggle restores
    // it.
    auto& device = services::DeviceServices::Current();
    const bool first = device.ScreenNeverSleeps();
    settings->OnWakeLockButtonSelected();
    EXPECT_EQ(device.ScreenNeverSleeps(), !first);
    EXPECT_EQ(settings->SO_PlayerSettings->Value->WakeLockEnabled, !first);
    settings->OnWakeLockButtonSelected();
    EXPECT_EQ(device.ScreenNeverSleeps(), first);
}

TEST_F(SettingsScreenTest, FlagFollowsTheStoredLanguageExactly) {
    // Names are matched exactly, case included. "english", the empty name and an unknown language
    // all end at the American flag, which is the fallback.
    const std::pair<const char*, const std::string*> cases[] = {{"German", &settings->GermanFlag},
                                                                {"english", &settings->AmericanFlag},
                                                                {"", &settings->AmericanFlag},
                                                                {"Portuguese", &settings->PortugueseFlag},
                                                                {"Klingon", &settings->AmericanFlag}};
    for (const auto& [language, flag] : cases) {
        settings->SO_PlayerSettings->Value->CurrentLanguage = language;
        EXPECT_EQ(settings->flagSprite(), *flag) << language;
    }
}

TEST_F(SettingsScreenTest, TapSequenceOpensThePanelInEitherOrderAndAgainAfterBuildTaps) {
    int opened = 0;
    settings->DeveloperLock = services::DeveloperPanelSettings{u"x", 1};
    settings->SecretSettingsPrefab = ModalTemplate<SecretSauceModal>();
    // No template: opening resets the build counter, which shows each opening.
    const auto tapBuild = [&](int n) {
        for (int i = 0; i < n; ++i) {
            const int before = settings->counter;
            settings->OnBuildNumberButtonSelected();
            // The counter returning to 0 on a tap that reached the needed number marks an opening.
            // Openings caused by a settings tap are not counted here.
            if (settings->counter == 0 && before + 1 >= SettingsControls::kBuildNumberTaps) {
                ++opened;
            }
        }
    };
    // Build taps alone open nothing, but their count is kept for later.
    tapBuild(SettingsControls::kBuildNumberTaps);
    EXPECT_EQ(opened, 0);
    // One settings tap short of the goal leaves the build counter untouched. The next one
    // completes the pair and opens the panel, seen as the counter falling to 0.
    for (int i = 0; i < SettingsControls::kSettingsTaps - 1; ++i) {
        settings->OnSettingsButtonSelected();
    }
    EXPECT_EQ(settings->counter, SettingsControls::kBuildNumberTaps);
    settings->OnSettingsButtonSelected();
    EXPECT_EQ(settings->counter, 0);
    // The settings taps stay counted after an opening, so a fresh round of build taps is enough to
    // open the panel again.
    tapBuild(SettingsControls::kBuildNumberTaps);
    EXPECT_EQ(opened, 1);
    settings->OnSettingsButtonSelected();
    EXPECT_EQ(settings->counter, 0);
}

class TutorialTest : public ShellFixture {
protected:
    TutorialTest() {
        character = std::make_shared<PlayerCharacter>();
        party = std::make_shared<CharacterParty>();
        party->members.push_back(character);
        engine::Node& node = engine.GetScene().CreateRoot("Tutorial");
        // As with any component that reacts to activation, the manager is bound first and its node
        // switched on afterwards.
        node.SetActive(false);
        manager = &node.AddComponent<TutorialManager>();
        manager->Bind(binder);
        node.SetActive(true);
        // Bind has already filled these asset pointers, so the values are set through the
        // manager's own fields.
        manager->SO_ActivePlayerCharacter->Value = character;
        manager->SO_CharacterParty->Value = party;
        AddNotice().AddListener(
            [this](const std::shared_ptr<MessageCategorizer>& c) { notices.push_back(c); });
        Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification").RegisterListener(noticeListener);
        Asset<GameEvent>("SE_InitialTutorialComplete").RegisterListener(completeListener);
        completeResponses.AddListener([this] { ++completions; });
    }
    CueEventOfMessageCategorizer& AddNotice() { return noticeResponses; }

    std::shared_ptr<PlayerCharacter> character;
    std::shared_ptr<CharacterParty> party;
    TutorialManager* manager = nullptr;
    std::vector<std::shared_ptr<MessageCategorizer>> notices;
    int completions = 0;
    // The response lists are declared before the listeners that are constructed with them.
    CueEventOfMessageCategorizer noticeResponses;
    GameEventOfTListener<std::shared_ptr<MessageCategorizer>> noticeListener{
        &Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification"), noticeResponses};
    CueEvent completeResponses;
    GameEventListener completeListener{&Asset<GameEvent>("SE_InitialTutorialComplete"), completeResponses};
};

TEST_F(TutorialTest, TwoEnchantsCountOnlyAndTheThirdCompletesTheStep) {
    manager->OnGearEnchanted();
    manager->OnGearEnchanted();
    EXPECT_EQ(character->tutorialStatus.EnchantedGearCount, 2);
    // Two enchants raise the count but leave the step list empty and send no notice; the third
    // adds the step and posts exactly one.
    EXPECT_TRUE(character->tutorialStatus.completedSteps.empty());
    EXPECT_TRUE(notices.empty());
    manager->OnGearEnchanted();
    EXPECT_TRUE(character->tutorialStatus.EnchantedGear());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->MessageId, "TutorialEnchantGear");
}

TEST_F(TutorialTest, EquipFirstNamesTheLowestMissingStep) {
    manager->OnGearEquipped();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->MessageId, "TutorialEquipGear");
    ASSERT_EQ(notices[0]->replacements.size(), 1u);
    // Gear is done and both other initial steps are missing. The notice names learning a move,
    // which comes before enchanting, and its link leads to the matching screen.
    EXPECT_EQ(notices[0]->replacements[0].Value, "TUT/TUT_TaskLearnMove");
    EXPECT_EQ(notices[0]->DeepLink->SubscreenEnum, SubscreenName::MovesScreen);
}

TEST_F(TutorialTest, LastStepPostsTheCompletionNoticeAndSignalsAtTheEndOfTheFrame) {
    // Two of the three initial steps are preset, so learning a move is the one that completes the
    // set.
    character->tutorialStatus.completedSteps = {TutorialSteps::EquipGear, TutorialSteps::EnchantGear};
    manager->OnMoveLearned();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0]->DeepLink->ModalName, "FTUETutorialTrain");
    EXPECT_EQ(notices[0]->DeepLink->SubscreenEnum, SubscreenName::QuestsScreen);
    // The notice is posted immediately, but the signal waits for the end of the frame: 0 before
    // Frames(1) and 1 after it.
    EXPECT_EQ(completions, 0);
    Frames(1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TutorialTest, FourCharactersRecordTheStepButPostNothing) {
    // Three heroes beside the one member make four characters. The active character's step is
    // still recorded; only the notice is held back.
    for (int i = 0; i < 3; ++i) {
        party->heroes.push_back(std::make_shared<PlayerCharacter>());
    }
    manager->OnGearEquipped();
    EXPECT_TRUE(character->tutorialStatus.EquippedGear());
    EXPECT_TRUE(notices.empty());
}

TEST_F(TutorialTest, StepsWithoutACharacterOrPartyChangeNothing) {
    manager->SO_ActivePlayerCharacter->Value = nullptr;
    EXPECT_NO_THROW(manager->OnGearEquipped());
    manager->SO_ActivePlayerCharacter->Value = character;
    // The character is back, so the missing party alone must stop both the step and the skip. The
    // empty lists at the end cover both calls.
    manager->SO_CharacterParty->Value = nullptr;
    manager->OnGearEquipped();
    manager->SkipTutorial();
    EXPECT_TRUE(character->tutorialStatus.completedSteps.empty());
    EXPECT_TRUE(notices.empty());
}

TEST_F(TutorialTest, SkipAppendsTheMissingStepsInOrderAndSignals) {
    character->tutorialStatus.completedSteps = {TutorialSteps::EquipGear};
    manager->SkipTutorial();
    // The step already done keeps its place and is not repeated; the missing ones follow in their
    // fixed order, so the list is not sorted as a whole. Skipping also fills in the two steps
    // beyond the initial three, and it signals completion without posting a notice.
    const std::vector<TutorialSteps> expected{TutorialSteps::EquipGear, TutorialSteps::LearnMove,
                                              TutorialSteps::EnchantGear, TutorialSteps::ViewQuesting,
                                              TutorialSteps::LeveledUp};
    EXPECT_EQ(character->tutorialStatus.completedSteps, expected);
    Frames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(notices.empty());
}

}  // namespace
}  // namespace vr::test
