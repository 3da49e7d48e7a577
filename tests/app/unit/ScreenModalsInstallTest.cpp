#include "FakeDataSource.h"
#include "ShellFixture.h"
#include "app/AppAssetAliases.h"
#include "app/AppShellInstaller.h"
#include "app/modals/ModalManager.h"
#include "app/modals/ScreenModalController.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "data/gateway/CurrentDataSource.h"
#include "platform/ui/Button.h"

#include <set>

namespace vr::test {
namespace {

// The app shell with the game's main screen, the navigation, shown.
class ScreenModalsInstallTest : public ShellFixture {
protected:
    ScreenModalsInstallTest() {
        AddAppAssetAliases(aliases);
        AddNavigationAliases(aliases);
        Asset<CurrentDataSource>("CurrentDataSource").DataSource.Result = &gateway;
        AppShellOptions options;
        options.BuildMainScreen = [this](engine::Node& parent, engine::AssetBinder& shellBinder) {
            nav = BuildMainNavigation(parent, shellBinder);
        };
        shell = InstallAppShell(engine, aliases, std::move(options));
        shell.MainScreen->SetActive(true);
        Frames();
    }

    ScreenModalController& On(SubscreenName name) { return *shell.ScreenModals.at(name); }
    void Add(IModalView& m, SubscreenName name, bool stack) {
        Asset<GameEventOfIModalViewSubscreenNameBool>("SE_AddModalViewScreenToStack").Raise(&m, name, stack);
    }

    FakeDataSource gateway;
    MainNavigation nav;
    AppShell shell;
};

TEST_F(ScreenModalsInstallTest, EverySubScreenHasItsOwnControllerOverItsPage) {
    ASSERT_EQ(shell.ScreenModals.size(), nav.Screens.size());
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
    engine::Handle<TestModal> m = &MakeModal({.allowFullScreenDismiss = true});
    Add(*m, SubscreenName::TowerScreen, true);
    ASSERT_EQ(On(SubscreenName::TowerScreen).CurrentModal.Get(), m.Get());
    EXPECT_EQ(m->GetNode().GetComponentInParent<SubMatrixScreen>(),
              nav.Screens.at(SubscreenName::TowerScreen));
    EXPECT_EQ(shell.Modals->CurrentModal(), nullptr);
    engine::Node* dismiss =
        nav.Screens.at(SubscreenName::TowerScreen)->GetNode().Find("ScreenModals/ScreenModalDismiss");
    ASSERT_NE(dismiss, nullptr);
    ASSERT_TRUE(dismiss->activeInHierarchy());
    dismiss->GetComponent<ui::Button>()->Press();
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
    shell.Modals->AddModalViewGameEvent->Raise(&MakeModal());
    Add(MakeModal(), SubscreenName::PartyScreen, false);
    Asset<GameEventIModalView>("SE_RemoveModalView").Raise(&b);
    EXPECT_EQ(On(SubscreenName::TowerScreen).CurrentModal.Get(), &a);
    EXPECT_TRUE(Shown(a)) << "uncovered, not relaunched while still hidden";
}

}  // namespace
}  // namespace vr::test
