/*
 * Checks the installed app shell with the main navigation inside it: modals sent to a single
 * sub-screen, the app's own modals above them, and the scaler, frame counter, tutorial and
 * settings parts of the same shell. The fixture constructor installs everything, shows the main
 * screen and runs a frame, so a test starts from a visible page. Requests mostly travel as events
 * looked up by asset name. Results are read back from shell.ScreenModals, from shell.Modals, from
 * shared assets or from the node tree, and the last test casts rays to see which layer would take
 * a tap.
 */
#include "FakeDataSource.h"
#include "ShellFixture.h"
#include "app/AppAssetAliases.h"
#include "app/AppShellInstaller.h"
#include "app/GameLoading.h"
#include "app/SettingsModal.h"
#include "app/SettingsScreenInstaller.h"
#include "app/TutorialManager.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/NewCharacterTutorial.h"
#include "characters/records/PlayerCharacter.h"
#include "app/modals/ModalManager.h"
#include "app/modals/ScreenModalController.h"
#include "app/navigation/MainNavFootButton.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/VaultreachContentScaler.h"
#include "data/gateway/CurrentDataSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <set>

namespace vr::test {
namespace {

// The app shell with the game's main screen, the navigation, shown.
class ScreenModalsInstallTest : public ShellFixture {
protected:
    ScreenModalsInstallTest() {
        // Both alias sets go in before the shell is built, because InstallAppShell is handed this
        // same aliases object below.
        AddAppAssetAliases(aliases);
        AddNavigationAliases(aliases);
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        AppShellOptions options;
        // nav is filled by this callback, so it holds nothing useful until the installer has built
        // the main screen.
        options.BuildMainScreen = [this](engine::Node& parent, engine::AssetBinder& shellBinder) {
            nav = BuildMainNavigation(parent, shellBinder);
        };
        SettingsScreenOptions settings;
        settings.AssetsFolder = VR_ASSETS_DIR;
        options.SettingsModalTemplate = MakeSettingsModalTemplate(engine.GetScene(), binder, settings);
        shell = InstallAppShell(engine, aliases, std::move(options));
        shell.MainScreen->SetActive(true);
        Frames();
    }

    // at() throws for a name without a controller, so a missing one fails the test instead of
    // adding an empty entry to the map.
    ScreenModalController& On(SubscreenName name) { return *shell.ScreenModals.at(name); }
    // The last argument chooses the mode: true puts the modal on the screen's stack, false puts it
    // in its queue.
    void Add(IModalView& m, SubscreenName name, bool stack) {
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack").Raise(&m, name, stack);
    }

    FakeDataSource gateway;
    MainNavigation nav;
    AppShell shell;
};

TEST_F(ScreenModalsInstallTest, EverySubScreenHasItsOwnControllerOverItsPage) {
    ASSERT_EQ(shell.ScreenModals.size(), nav.Screens.size());
    // A set drops duplicates, so a flag shared by two controllers, or by a controller and the
    // app's manager, would leave it smaller than the number of screens plus one.
    std::set<BoolVariable*> flags{shell.Modals->SO_AllowModalStacking};
    for (const auto& [name, screen] : nav.Screens) {
        ScreenModalController& controller = On(name);
        EXPECT_EQ(controller.ParentSubscreen.Get(), screen);
        EXPECT_EQ(controller.GetNode().Parent(), &screen->GetNode());
        EXPECT_TRUE(controller.isActiveAndEnabled());
        flags.insert(controller.SO_AllowModalStacking);
    }
    EXPECT_EQ(flags.size(), nav.Screens.size() + 1) << "each stack has its own mode flag";
}

TEST_F(ScreenModalsInstallTest, ScreenModalShowsOverItsPageAndItsDismissAreaRemovesIt) {
    // A handle rather than a reference, because the modal is destroyed during this test and the
    // last check asks whether it is gone.
    engine::Handle<TestModal> m = &MakeModal({.allowFullScreenDismiss = true});
    Add(*m, SubscreenName::TowerScreen, true);
    ASSERT_EQ(On(SubscreenName::TowerScreen).CurrentModal.Get(), m.Get());
    EXPECT_EQ(m->GetNode().GetComponentInParent<SubMatrixScreen>(),
              nav.Screens.at(SubscreenName::TowerScreen));
    // The app's own manager must not have taken a modal that was addressed to a screen.
    EXPECT_EQ(shell.Modals->CurrentModal(), nullptr);
    engine::Node* dismiss =
        nav.Screens.at(SubscreenName::TowerScreen)->GetNode().Find("ScreenModals/ScreenModalDismiss");
    ASSERT_NE(dismiss, nullptr);
    ASSERT_TRUE(dismiss->activeInHierarchy());
    dismiss->GetComponent<ui::Button>()->Press();
    // The controller lets go of the modal and switches the dismiss area off within the press
    // itself; the object goes only with the frame that follows.
    EXPECT_EQ(On(SubscreenName::TowerScreen).CurrentModal.Get(), nullptr);
    EXPECT_FALSE(dismiss->activeSelf());
    Frames();
    EXPECT_FALSE(m);
}

TEST_F(ScreenModalsInstallTest, QueuedAddsElsewhereDoNotTurnAScreensStackIntoAQueue) {
    TestModal& a = MakeModal();
    TestModal& b = MakeModal();
    Add(a, SubscreenName::TowerScreen, true);
    Add(b, SubscreenName::TowerScreen, true);
    // Neither queued add concerns the tower screen. If mode flags were shared, these two would
    // switch its stack to queue mode, and removing b would then no longer simply uncover a.
    shell.Modals->AddModalViewGameEvent->Raise(&MakeModal());
    Add(MakeModal(), SubscreenName::PartyScreen, false);
    Asset<GameEventIModalView>("SE_RemoveModalView").Raise(&b);
    EXPECT_EQ(On(SubscreenName::TowerScreen).CurrentModal.Get(), &a);
    EXPECT_TRUE(Shown(a)) << "uncovered, not relaunched while still hidden";
}

TEST_F(ScreenModalsInstallTest, TheAppCanvasScalesWithTheGamesOwnScaler) {
    auto* scaler = shell.Canvas->GetComponent<VaultreachContentScaler>();
    ASSERT_NE(scaler, nullptr);
    // 1080 / 2340 is about 0.46, below 9 / 16 = 0.5625, so the width decides. The expected factor
    // of 2 then means a layout 540 units wide, as 1080 / 540 = 2.
    ui.SetScreenSize(1080.0f, 2340.0f);
    Frames();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.0f) << "a screen narrower than 9:16 matches its width";
    EXPECT_FLOAT_EQ(shell.Canvas->GetComponent<ui::Canvas>()->scaleFactor(), 2.0f);
}

TEST_F(ScreenModalsInstallTest, TheFrameCounterMeasuresAndShowsOnlyOnceTheDeveloperPanelTurnsItOn) {
    engine::Node* label = shell.Canvas->Find("FrameCounter/Label");
    ASSERT_NE(label, nullptr);
    // Thirty frames of 1/60 s give the counter half a second to measure while its label is still
    // off.
    Frames(30);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_GT(Asset<FloatVariable>("SO_CurrentFPS").Value, 0.0f) << "it measures all the same";
    // The flag is written straight to the asset and no event is raised, so the label has to follow
    // the value within the next half second.
    Asset<BoolVariable>("SO_ShowFrameCounter").Value = true;
    Frames(30);
    EXPECT_TRUE(label->activeSelf());
    EXPECT_FALSE(label->GetComponent<ui::Text>()->text().empty());
}

TEST_F(ScreenModalsInstallTest, TheTutorialManagerIsInstalledAndRecordsTheActiveCharactersSteps) {
    ASSERT_NE(shell.Tutorials, nullptr);
    auto character = std::make_shared<PlayerCharacter>();
    auto party = std::make_shared<CharacterParty>();
    party->members.push_back(character);
    // Both assets share one character object, so a step recorded by way of either can be read
    // through the local pointer.
    Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = character;
    Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
    // No frame is run before the check, so the step has to be recorded while the event is being
    // raised.
    Asset<GameEvent>("SE_LearnedMove").Raise();
    EXPECT_TRUE(character->tutorialStatus.Has(TutorialSteps::LearnMove));
}

TEST_F(ScreenModalsInstallTest, TheLoadingScreensSettingsButtonOpensTheSettingsPanelOverIt) {
    engine::Node* button = shell.Loading->GetNode().Find("Screen/SettingsButton");
    ASSERT_NE(button, nullptr);
    button->GetComponent<ui::Button>()->Press();
    // The cast gives null for no modal as well as for one of another type, so the assertion below
    // covers both.
    auto* panel = dynamic_cast<SettingsModal*>(shell.Modals->CurrentModal());
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetNode().activeInHierarchy());
}

// Whether the node is the given layer or lies under it.
bool Under(const engine::Node* node, const std::string& layer) {
    // The walk starts at the node itself and compares whole names, so "ScreenModals" does not pass
    // for "Modals". A null node, from a ray that hits nothing, gives false.
    for (; node; node = node->Parent()) {
        if (node->Name() == layer) {
            return true;
        }
    }
    return false;
}

TEST_F(ScreenModalsInstallTest, APageModalCoversTheFooterAndTheAppsModalsCoverIt) {
    // As once the game has loaded.
    shell.Canvas->Find("Loading/Screen")->SetActive(false);
    Frames();
    ui::RectTransform* foot = nav.FooterButtons.front()->GetNode().GetComponent<ui::RectTransform>();
    ASSERT_NE(foot, nullptr);
    const ui::RectF rect = foot->WorldRect();
    const ui::Vec2 footCentre{rect.x + rect.w / 2, rect.y + rect.h / 2};
    engine::Node* before = ui.Raycast(footCentre);
    // Establishes that the footer takes the tap while no modal is up; without this the later hits
    // would prove nothing about covering.
    ASSERT_TRUE(Under(before, "Footer")) << (before ? before->Path() : "nothing") << " at " << footCentre.x << "," << footCentre.y;

    // A modal that asks for no backdrop of its own still takes the taps beside
    // it; on the page the strip stands at, the quests of the start section.
    TestModal& page = MakeModal();
    Add(page, SubscreenName::QuestsScreen, true);
    Frames();
    ASSERT_TRUE(Shown(page));
    engine::Node* hit = ui.Raycast(footCentre);
    EXPECT_TRUE(Under(hit, "ScreenModals")) << (hit ? hit->Path() : "nothing");

    // The middle of a 540 by 960 layout. The same point is cast twice, first with the page's modal
    // alone and then with the app's modal above it.
    const ui::Vec2 centre{270.0f, 480.0f};
    EXPECT_TRUE(Under(ui.Raycast(centre), "ScreenModals"));
    TestModal& app = MakeModal();
    shell.Modals->AddModalViewGameEvent->Raise(&app);
    Frames();
    hit = ui.Raycast(centre);
    EXPECT_TRUE(Under(hit, "Modals")) << (hit ? hit->Path() : "nothing");

    // The two stacks have separate owners, so one is cleared by its screen's name and the other by
    // the app manager's own event.
    Asset<GameEventOfSubscreenName>("SE_RemoveScreenModalStack").Raise(SubscreenName::QuestsScreen);
    shell.Modals->SE_RemoveModalStack->Raise();
    // Half a second lets both stacks finish closing; a tap catcher left behind would still hide
    // the footer from the ray.
    Frames(30);
    EXPECT_TRUE(Under(ui.Raycast(footCentre), "Footer"));
}

}  // namespace
}  // namespace vr::test
