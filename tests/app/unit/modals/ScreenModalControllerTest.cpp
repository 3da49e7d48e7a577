/*
 * Drives per-screen modal controllers through the shared request events and checks which modal is
 * current, which ones wait and which backdrops show. Two sub-screens hear the same events, so each
 * controller has to pick out the requests for its own screen. A queued modal waits until the
 * current one goes, while a stacked one covers it at once and uncovers it on leaving; both kinds
 * use the list that PendingModals returns. A removal shows in Current within the call, but the
 * node goes only at the end of the frame, so tests run Frames before they check destruction
 * through a handle.
 */
#include "app/modals/ScreenModalController.h"

#include "../ShellFixture.h"
#include "app/AppAssetAliases.h"
#include "app/modals/ModalManager.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <tuple>

namespace vr::test {
namespace {

// A modal that, when Announce is set, reports its own close on the per-screen
// remove-current event before closing, as screen modals with a close button do.
class ScreenModal : public ModalView {
public:
    explicit ScreenModal(Traits traits = {}) : ModalView(traits) {}
    std::string TypeName() const override { return "ScreenModal"; }
    // The event goes out before the base call, so listeners hear of the close while IsClosing is
    // still false. When the controller itself asked for the close, this calls back into it in the
    // middle of its own removal. The IsClosing test keeps a modal already on its way out from
    // announcing again.
    void CloseModal() override {
        // Counted ahead of the guard, so a repeated call shows up even when it announces nothing.
        ++closeCalls;
        if (Announce && !IsClosing() && RemoveCurrent) {
            RemoveCurrent->Raise(this);
        }
        ModalView::CloseModal();
    }
    bool Announce = false;
    int closeCalls = 0;
    GameEventIModalView* RemoveCurrent = nullptr;
};

// One sub-screen's page with its controller, container and backdrops.
struct ScreenModals {
    // Plain pointers into the page's node tree, filled by AddScreen; they own nothing.
    SubMatrixScreen* Screen = nullptr;
    ScreenModalController* Controller = nullptr;
    engine::Node* Container = nullptr;
    ui::Image* Background = nullptr;
    ui::Button* Dismiss = nullptr;

    IModalView* Current() const { return Controller->CurrentModal.Get(); }
    // Reads the flag asset that AddScreen gives this screen's controller, so one screen's stack
    // does not show up in the other's answer.
    bool Stacking() const { return Controller->SO_AllowModalStacking->Value; }
    // Asks for the node's own switch and leaves its ancestors out, so the answer is what was last
    // set on the backdrop itself.
    bool BackgroundShown() const { return Background->GetNode().activeSelf(); }
    bool DismissShown() const { return Dismiss->GetNode().activeSelf(); }
};

// Two sub-screens, tower and party, each with its controller bound through
// the app shell's aliases and its own mode flag.
class ScreenModalControllerTest : public ShellFixture {
protected:
    ScreenModalControllerTest() {
        // The aliases go in before AddScreen binds the controllers, because field names are
        // resolved through them.
        AddAppAssetAliases(aliases);
        tower = AddScreen(SubscreenName::TowerScreen);
        party = AddScreen(SubscreenName::PartyScreen);
        removed.AddListener([this](IModalView* modal) { removedSeen.push_back(modal); });
        // Links the tower's removed event to the cue event above, so each notice appends its modal
        // to removedSeen in order.
        removedListener = GameEventIModalViewListener(tower.Controller->SE_IModalViewRemoved, removed);
        tower.Controller->SE_IModalViewRemoved->RegisterListener(removedListener);
    }
    ~ScreenModalControllerTest() override {
        // This class's members are destroyed before the base fixture, so a listener left on the
        // event would dangle during the rest of the teardown.
        tower.Controller->SE_IModalViewRemoved->UnregisterListener(removedListener);
    }

    ScreenModals AddScreen(SubscreenName name, bool withParent = true) {
        const std::string text(SubscreenNameText(name));
        engine::Node& page = canvas.AddChild(text);
        // The page stays inactive until everything is set and bound, and is switched on last, so
        // the components are not enabled with empty fields.
        page.SetActive(false);
        page.AddComponent<ui::RectTransform>().Stretch();
        ScreenModals built;
        built.Screen = &page.AddComponent<SubMatrixScreen>();
        built.Screen->SubscreenName = name;
        // The binder is narrowed to the component's type name, which lets the alias table give the
        // same field name a different asset for another type.
        engine::AssetBinder forScreen = binder.ForComponent(built.Screen->TypeName());
        built.Screen->Bind(forScreen);
        engine::Node& layer = page.AddChild("Modals");
        layer.AddComponent<ui::RectTransform>().Stretch();
        built.Background = &layer.AddChild("Background").AddComponent<ui::Image>();
        built.Dismiss = &layer.AddChild("Dismiss").AddComponent<ui::Button>();
        built.Container = &layer.AddChild("Container");
        built.Controller = &layer.AddComponent<ScreenModalController>();
        // Without a parent the controller cannot tell which screen it serves; only the orphan test
        // asks for that.
        if (withParent) {
            built.Controller->ParentSubscreen = built.Screen;
        }
        built.Controller->ModalContainer = built.Container;
        built.Controller->ModalBackground = built.Background;
        built.Controller->FullScreenDismissButton = built.Dismiss;
        engine::AssetBinder forController = binder.ForComponent(built.Controller->TypeName());
        built.Controller->Bind(forController);
        // The screen's name is part of the key, so each controller gets its own flag. It is
        // assigned after Bind, so that nothing Bind puts in this field can replace it.
        built.Controller->SO_AllowModalStacking = &Asset<BoolVariable>("SO_AllowModalStacking" + text);
        page.SetActive(true);
        return built;
    }

    // Gives a new modal that no controller knows yet. The template lives only for this call, while
    // the modal stays in the scene. The remove-current event is wired up for each modal, so a test
    // has only to set Announce to make it report its close.
    ScreenModal& Make(ModalView::Traits traits = {}) {
        ModalTemplate<ScreenModal> tmpl(engine.GetScene(), "ScreenModal",
                                        [this, traits](engine::Node& root) -> ScreenModal& {
                                            return BuildModalFrame<ScreenModal>(root, binder, traits);
                                        });
        ScreenModal& modal = *tmpl.Instantiate();
        modal.RemoveCurrent = tower.Controller->RemoveCurrentModalGameEvent;
        return modal;
    }

    // The shared request events, as raisers hold them.
    void QueueOn(IModalView& m, const ScreenModals& on) {
        // Raised through the tower's pointer even when the target is the party screen: the event
        // asset is shared, and the screen argument alone picks the controller.
        tower.Controller->SE_AddModalViewSubMatrixScreen->Raise(&m, on.Screen);
    }
    // With stack false the modal waits its turn, with true it covers the current one at once.
    void Add(IModalView& m, SubscreenName name, bool stack) {
        tower.Controller->SE_AddModalViewScreenToStack->Raise(&m, name, stack);
    }
    void Queue(IModalView& m) { Add(m, SubscreenName::TowerScreen, false); }
    void Stack(IModalView& m) { Add(m, SubscreenName::TowerScreen, true); }
    void RemoveCurrent(IModalView& m) { tower.Controller->RemoveCurrentModalGameEvent->Raise(&m); }
    // Carries neither a screen nor a modal, unlike the other removals here.
    void RemoveTop() { tower.Controller->SE_RemoveTopModalInStack->Raise(); }
    void RemoveEvery(SubscreenName name) { tower.Controller->SE_RemoveModalStack->Raise(name); }
    void RemoveView(IModalView& m) { tower.Controller->SE_RemoveModalView->Raise(&m); }

    ScreenModals tower;
    ScreenModals party;
    std::vector<IModalView*> removedSeen;
    CueEventOfIModalView removed;
    GameEventIModalViewListener removedListener;
};

// The ways a request can name its target: by the screen component itself, or by the screen's name
// with the stack argument false or true.
enum class AddKind { BySubMatrixScreen, ByNameQueued, ByNameStacked };

class ScreenModalAddTest : public ScreenModalControllerTest, public ::testing::WithParamInterface<AddKind> {};

TEST_P(ScreenModalAddTest, OnlyTheTargetScreensControllerShowsTheModal) {
    ScreenModal& m = Make();
    switch (GetParam()) {
        case AddKind::BySubMatrixScreen:
            QueueOn(m, party);
            break;
        case AddKind::ByNameQueued:
            Add(m, SubscreenName::PartyScreen, false);
            break;
        case AddKind::ByNameStacked:
            Add(m, SubscreenName::PartyScreen, true);
            break;
    }
    EXPECT_EQ(party.Current(), &m);
    // Showing a modal also moves it under the container of the screen it was sent to.
    EXPECT_EQ(m.GetNode().Parent(), party.Container);
    EXPECT_TRUE(Shown(m));
    EXPECT_EQ(tower.Current(), nullptr);
    // The tower must not even keep the modal waiting, or it would launch it later.
    EXPECT_TRUE(tower.Controller->PendingModals().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryAdd, ScreenModalAddTest,
                         ::testing::Values(AddKind::BySubMatrixScreen, AddKind::ByNameQueued,
                                           AddKind::ByNameStacked));

TEST_F(ScreenModalControllerTest, SecondQueuedAddWaitsHidingTheFirstsBackdropsAndLaunchesOnRemoval) {
    // Dismissal is allowed here so that the dismiss area starts out shown and its hiding can be
    // seen.
    ScreenModal& a = Make({.allowFullScreenDismiss = true});
    ScreenModal& b = Make();
    QueueOn(a, tower);
    EXPECT_TRUE(tower.BackgroundShown());
    EXPECT_TRUE(tower.DismissShown());
    QueueOn(b, tower);
    EXPECT_EQ(tower.Current(), &a);
    EXPECT_FALSE(tower.BackgroundShown());
    EXPECT_FALSE(tower.DismissShown());
    // Only b is listed: a queued modal that has become current is no longer in the list.
    EXPECT_EQ(tower.Controller->PendingModals(), std::vector<IModalView*>{&b});
    RemoveCurrent(a);
    EXPECT_EQ(tower.Current(), &b);
    // The background was hidden while b waited, so launching b has to show it again.
    EXPECT_TRUE(tower.BackgroundShown());
    EXPECT_FALSE(tower.Stacking());
}

TEST_F(ScreenModalControllerTest, StackedAddCoversTheQueuedModalAtOnceAndUncoversItWhenTheTopGoes) {
    // The two modals differ in the dismiss setting, so the dismiss area tells which of them it
    // follows.
    ScreenModal& a = Make({.allowFullScreenDismiss = false});
    engine::Handle<ScreenModal> b = &Make({.allowFullScreenDismiss = true});
    Queue(a);
    Stack(*b);
    EXPECT_FALSE(Shown(a)) << "covered within the same frame, not at its end";
    EXPECT_EQ(tower.Current(), b.Get());
    // Stacking takes the queued current modal into the list beneath the new one, so the order runs
    // from bottom to top. While a was only queued and shown, it was not in the list.
    EXPECT_EQ(tower.Controller->PendingModals(), (std::vector<IModalView*>{&a, b.Get()}));
    EXPECT_TRUE(tower.DismissShown());
    RemoveView(*b);
    EXPECT_EQ(tower.Current(), &a);
    EXPECT_TRUE(Shown(a));
    EXPECT_FALSE(tower.DismissShown()) << "the dismiss area follows the uncovered modal";
    // The uncovered modal stays on as a stack of one, although it first came in through the queue.
    EXPECT_TRUE(tower.Stacking());
    Frames();
    EXPECT_FALSE(b) << "the removed top is destroyed at the end of the frame";
    EXPECT_TRUE(Shown(a)) << "and the uncovered modal stays shown past it";
    EXPECT_EQ(tower.Current(), &a);
}

TEST_F(ScreenModalControllerTest, RemoveTopUncoversThenEmptiesTheStackWithoutLaunchingAnything) {
    ScreenModal& a = Make();
    ScreenModal& b = Make();
    Stack(a);
    Stack(b);
    RemoveTop();
    EXPECT_EQ(b.closeCalls, 1);
    EXPECT_EQ(tower.Current(), &a);
    EXPECT_TRUE(Shown(a));
    // With nothing beneath, this removal clears the current modal, the stacking flag and the
    // background together.
    RemoveTop();
    EXPECT_EQ(tower.Current(), nullptr);
    EXPECT_FALSE(tower.Stacking());
    EXPECT_FALSE(tower.BackgroundShown());
    EXPECT_TRUE(tower.Controller->PendingModals().empty());
}

TEST_F(ScreenModalControllerTest, RemoveTopIsSkippedWhileAGlobalModalIsActive) {
    ScreenModal& a = Make();
    Stack(a);
    // No app-wide modal exists in this test, so the controller goes by the flag alone.
    tower.Controller->SO_GlobalModalActive->Value = true;
    RemoveTop();
    tower.Controller->SO_GlobalModalActive->Value = false;
    EXPECT_EQ(tower.Current(), &a);
    EXPECT_EQ(a.closeCalls, 0);
}

// Whether covering hides the modal's panel only or the whole modal, whose
// Close then ignores it as inactive.
class ScreenModalRemoveEveryTest : public ScreenModalControllerTest,
                                   public ::testing::WithParamInterface<bool> {
protected:
    ScreenModal& MakeCoverable() {
        ScreenModal& m = Make();
        // Without its own container the modal has no panel to hide, so covering turns the whole
        // modal inactive. The false case leaves it as built.
        if (GetParam()) {
            m.Container = nullptr;
        }
        return m;
    }
};

TEST_P(ScreenModalRemoveEveryTest, RemoveEveryDestroysTheCoveredModalsOfThatScreenOnly) {
    engine::Handle<ScreenModal> a = &MakeCoverable();
    engine::Handle<ScreenModal> b = &MakeCoverable();
    engine::Handle<ScreenModal> other = &MakeCoverable();
    Stack(*a);
    Stack(*b);
    Add(*other, SubscreenName::PartyScreen, true);
    // The run proves something only if a is really covered when the removal arrives.
    ASSERT_FALSE(Shown(*a));
    RemoveEvery(SubscreenName::TowerScreen);
    EXPECT_EQ(tower.Current(), nullptr);
    EXPECT_FALSE(tower.Stacking());
    EXPECT_FALSE(tower.BackgroundShown());
    EXPECT_TRUE(tower.Controller->PendingModals().empty());
    Frames();
    EXPECT_FALSE(a) << "a covered, inactive modal must not stay behind";
    EXPECT_FALSE(b);
    ASSERT_TRUE(other);
    EXPECT_EQ(party.Current(), other.Get());
    EXPECT_TRUE(party.Stacking());
}

INSTANTIATE_TEST_SUITE_P(PanelOrWholeModalCovered, ScreenModalRemoveEveryTest, ::testing::Bool());

TEST_F(ScreenModalControllerTest, RemoveEveryAlsoClosesAQueuedCurrentModalOutsideTheList) {
    engine::Handle<ScreenModal> shown = &Make();
    engine::Handle<ScreenModal> waiting = &Make();
    Queue(*shown);
    Queue(*waiting);
    // At this point the list holds only the waiting modal, while the shown one is current outside
    // it. A removal that walked the list alone would miss the shown one.
    RemoveEvery(SubscreenName::TowerScreen);
    EXPECT_EQ(tower.Current(), nullptr);
    Frames();
    EXPECT_FALSE(shown) << "not left on screen unmanaged";
    EXPECT_FALSE(waiting);
}

TEST_F(ScreenModalControllerTest, ControllerWithoutParentLogsAndTakesRemoveEveryForAnyScreen) {
    ScreenModals orphan = AddScreen(SubscreenName::HuntScreen, false);
    engine::Handle<ScreenModal> m = &Make();
    Add(*m, SubscreenName::HuntScreen, false);
    EXPECT_EQ(orphan.Current(), nullptr) << "adds are ignored without a parent";
    // Calls the handler directly, since it takes no screen to compare and so works without a
    // parent.
    orphan.Controller->OnAddModalToStack(m.Get());
    ASSERT_EQ(orphan.Current(), m.Get());
    // Capturing starts after the adds, so the message has to come from the removal.
    engine::Log::Capture log;
    // The page was made for HuntScreen, yet the request for PartyScreen clears it: with no parent
    // to compare, any screen counts as its own.
    RemoveEvery(SubscreenName::PartyScreen);
    EXPECT_TRUE(log.Contains("A SCREEN MODAL CONTROLLER DOESN'T HAVE A PARENT SETUP IN THE EDITOR"));
    EXPECT_EQ(orphan.Current(), nullptr);
    Frames();
    EXPECT_FALSE(m);
}

TEST_F(ScreenModalControllerTest, RemoveCurrentNamingAnotherModalDoesNothing) {
    ScreenModal& a = Make();
    ScreenModal& b = Make();
    Queue(a);
    Queue(b);
    // This event acts only when it names the current modal, and b is still waiting. RemoveView is
    // the one that also takes out waiting modals.
    RemoveCurrent(b);
    EXPECT_EQ(tower.Current(), &a);
    EXPECT_EQ(tower.Controller->PendingModals(), std::vector<IModalView*>{&b});
}

TEST_F(ScreenModalControllerTest, RemovingAWaitingModalNotifiesItOnceAndKeepsTheCurrentOne) {
    ScreenModal& a = Make();
    ScreenModal& b = Make();
    Queue(a);
    Queue(b);
    RemoveView(b);
    // Comparing the whole vector fails on a missing notice as well as on a doubled one.
    EXPECT_EQ(removedSeen, std::vector<IModalView*>{&b});
    EXPECT_EQ(b.closeCalls, 1);
    EXPECT_EQ(tower.Current(), &a);
    EXPECT_TRUE(tower.Controller->PendingModals().empty());
}

// How a modal in the list goes before the controller would show it again.
enum class Gone { Closing, Destroyed };

// Where the controller would otherwise hand it back.
enum class HandBack { QueueLaunch, UncoverOnRemoveCurrent, UncoverOnRemoveTop };

class ScreenModalGoneTest : public ScreenModalControllerTest,
                            public ::testing::WithParamInterface<std::tuple<Gone, HandBack>> {};

TEST_P(ScreenModalGoneTest, GoneModalIsNeverLaunchedUncoveredOrMadeCurrent) {
    const auto [gone, path] = GetParam();
    engine::Handle<ScreenModal> hidden = &Make();
    ScreenModal& top = Make();
    // In the queue case top is current and hidden waits behind it; in the stack cases hidden goes
    // in first and lies covered beneath top. Either way, hidden is next in line once top is
    // removed.
    if (path == HandBack::QueueLaunch) {
        Queue(top);
        Queue(*hidden);
    } else {
        Stack(*hidden);
        Stack(top);
    }
    // A closing modal still exists until the frame ends, so the controller meets a live modal that
    // is on its way out. A destroyed one is gone after Frames, so the controller's own reference
    // has to be found empty. Both must be passed over.
    if (gone == Gone::Closing) {
        hidden->Close();
    } else {
        hidden->GetNode().Destroy();
        Frames();
        ASSERT_FALSE(hidden);
    }
    if (path == HandBack::UncoverOnRemoveTop) {
        RemoveTop();
    } else {
        RemoveView(top);
    }
    // Hidden was the only candidate left, so skipping it has to end in the fully empty state: no
    // current modal, no list, no stack flag and no background.
    EXPECT_EQ(tower.Current(), nullptr);
    EXPECT_TRUE(tower.Controller->PendingModals().empty());
    EXPECT_FALSE(tower.Stacking());
    EXPECT_FALSE(tower.BackgroundShown());
    Frames();
    EXPECT_FALSE(hidden);
}

// Two ways of going times three ways of being handed back make six runs.
INSTANTIATE_TEST_SUITE_P(EveryWay, ScreenModalGoneTest,
                         ::testing::Combine(::testing::Values(Gone::Closing, Gone::Destroyed),
                                            ::testing::Values(HandBack::QueueLaunch,
                                                              HandBack::UncoverOnRemoveCurrent,
                                                              HandBack::UncoverOnRemoveTop)));

TEST_F(ScreenModalControllerTest, GoneAddIsNeverShown) {
    engine::Handle<ScreenModal> closing = &Make();
    closing->Close();
    // No frame has run since Close, so both adds receive a modal that still exists and have to
    // refuse it because it is closing.
    Stack(*closing);
    Queue(*closing);
    EXPECT_EQ(tower.Current(), nullptr);
    EXPECT_TRUE(tower.Controller->PendingModals().empty());
}

TEST_F(ScreenModalControllerTest, AnnouncingQueuedModalIsRemovedOnceSoTheNextStaysCurrent) {
    ScreenModal& a = Make();
    a.Announce = true;
    ScreenModal& b = Make();
    ScreenModal& c = Make();
    Queue(a);
    Queue(b);
    Queue(c);
    // Removing a makes it raise the remove-current event from inside its own close. If that nested
    // event counted as a second removal, b could be launched and dropped again, leaving c current.
    // One removal gives b current, c waiting and a single notice for a.
    RemoveView(a);
    EXPECT_EQ(tower.Current(), &b);
    EXPECT_TRUE(Shown(b));
    EXPECT_EQ(tower.Controller->PendingModals(), std::vector<IModalView*>{&c});
    EXPECT_EQ(removedSeen, std::vector<IModalView*>{&a});
}

TEST_F(ScreenModalControllerTest, AnnouncingTopOfAStackDismissedLeavesTheModalBeneathOnTheStack) {
    ScreenModal& a = Make();
    ScreenModal& b = Make({.allowFullScreenDismiss = true});
    b.Announce = true;
    Stack(a);
    Stack(b);
    // Here the nested announcement comes from the top of a stack. Handled twice, the dismissal
    // would take a off as well; handled once, it leaves the list at a alone and b closed once.
    tower.Controller->OnFullScreenDismissSelected();
    EXPECT_EQ(tower.Current(), &a);
    EXPECT_TRUE(Shown(a));
    EXPECT_EQ(tower.Controller->PendingModals(), std::vector<IModalView*>{&a});
    EXPECT_EQ(b.closeCalls, 1);
}

TEST_F(ScreenModalControllerTest, DismissOfAQueuedModalNotifiesItAndLaunchesTheNext) {
    ScreenModal& a = Make({.allowFullScreenDismiss = true});
    ScreenModal& b = Make();
    Queue(a);
    Queue(b);
    tower.Controller->OnFullScreenDismissSelected();
    EXPECT_EQ(removedSeen, std::vector<IModalView*>{&a});
    // The closing state is already set within the call, before any frame has run.
    EXPECT_TRUE(a.IsClosing());
    EXPECT_EQ(tower.Current(), &b);
}

TEST_F(ScreenModalControllerTest, AQueuedAddWaitsBehindAShownStackWhoseTopATapOutsideStillCloses) {
    ScreenModal& first = Make();
    ScreenModal& top = Make({.allowFullScreenDismiss = true});
    ScreenModal& waiting = Make();
    Stack(first);
    Stack(top);
    // The list now has two stacked modals and one queued behind them. The dismissal takes off top
    // and uncovers first. Only when first goes too is the stack empty, and then waiting launches
    // as an ordinary queued modal, which lowers the stacking flag.
    Queue(waiting);
    EXPECT_TRUE(tower.Stacking()) << "a queued add leaves a shown stack a stack";
    EXPECT_TRUE(tower.DismissShown()) << "the top can still be dismissed";
    EXPECT_TRUE(tower.BackgroundShown());
    // A waiting modal stays outside the container until its launch moves it there.
    EXPECT_NE(waiting.GetNode().Parent(), tower.Container);
    tower.Controller->OnFullScreenDismissSelected();
    EXPECT_EQ(top.closeCalls, 1);
    EXPECT_EQ(waiting.closeCalls, 0);
    EXPECT_EQ(tower.Current(), &first);
    EXPECT_TRUE(Shown(first));
    RemoveView(first);
    ASSERT_EQ(tower.Current(), &waiting);
    EXPECT_EQ(waiting.GetNode().Parent(), tower.Container) << "placed before it shows";
    EXPECT_TRUE(Shown(waiting));
    EXPECT_FALSE(tower.Stacking());
}

TEST_F(ScreenModalControllerTest, DismissDoesNothingWhenTheModalForbidsIt) {
    ScreenModal& a = Make({.allowFullScreenDismiss = false});
    Stack(a);
    // The handler is called without going through the button, so it has to check the modal's
    // dismiss setting itself.
    tower.Controller->OnFullScreenDismissSelected();
    EXPECT_EQ(tower.Current(), &a);
    EXPECT_EQ(a.closeCalls, 0);
}

TEST_F(ScreenModalControllerTest, DisabledControllerIgnoresRequestsForItsScreen) {
    // This switches off the node that carries the controller, not the page. A request raised
    // meanwhile is lost and not kept for later, so the current modal is still null after the node
    // is switched on again.
    tower.Controller->GetNode().SetActive(false);
    ScreenModal& m = Make();
    Queue(m);
    tower.Controller->GetNode().SetActive(true);
    EXPECT_EQ(tower.Current(), nullptr);
    // The missed request left no trace on the modal, so the same one can be queued again.
    Queue(m);
    EXPECT_EQ(tower.Current(), &m);
}

TEST_F(ScreenModalControllerTest, DisabledModalsWaitInTheQueue) {
    // Unlike a disabled controller, this flag still lets the request in, but holds the modal in
    // the list instead of showing it.
    tower.Controller->DisableModals = true;
    ScreenModal& m = Make();
    Queue(m);
    EXPECT_EQ(tower.Current(), nullptr);
    EXPECT_EQ(tower.Controller->PendingModals(), std::vector<IModalView*>{&m});
}

// The per-screen removals carry a screen or a modal where the app-wide ones
// of the same field names carry nothing; the alias table keeps them apart.
class ScreenAndAppModalsTest : public ScreenModalControllerTest {
protected:
    ScreenAndAppModalsTest() {
        engine::Node& node = canvas.AddChild("ModalManager");
        // Inactive until the manager's fields are set and bound, as in AddScreen.
        node.SetActive(false);
        node.AddComponent<ui::RectTransform>();
        manager = &node.AddComponent<ModalManager>();
        manager->ModalContainer = &node.AddChild("Container");
        engine::AssetBinder forManager = binder.ForComponent(manager->TypeName());
        manager->Bind(forManager);
        node.SetActive(true);
    }
    ModalManager* manager = nullptr;
};

TEST_F(ScreenAndAppModalsTest, ClashingRemovalFieldsAreDistinctAssets) {
    // The two events carry different arguments and so have different types; the casts make their
    // addresses comparable.
    EXPECT_NE(static_cast<void*>(tower.Controller->SE_RemoveModalStack),
              static_cast<void*>(manager->SE_RemoveModalStack));
    EXPECT_NE(static_cast<void*>(tower.Controller->RemoveCurrentModalGameEvent),
              static_cast<void*>(manager->RemoveCurrentModalGameEvent));
    // Removal by view and the removed notice name the modal itself, so screens and the app-wide
    // manager can share one asset for each.
    EXPECT_EQ(tower.Controller->SE_RemoveModalView, manager->SE_RemoveModalView);
    EXPECT_EQ(tower.Controller->SE_IModalViewRemoved, manager->SE_IModalViewRemoved);
}

TEST_F(ScreenAndAppModalsTest, AppWideRemovalsLeaveTheScreensModal) {
    ScreenModal& onScreen = Make();
    Queue(onScreen);
    // Each app-wide removal gets a modal of its own to remove, the first through the stack event
    // and the second through remove-current. The screen's modal has to outlast both.
    manager->AddModalViewGameEvent->Raise(&Make());
    manager->SE_RemoveModalStack->Raise();
    manager->AddModalViewGameEvent->Raise(&Make());
    manager->RemoveCurrentModalGameEvent->Raise();
    EXPECT_EQ(manager->CurrentModal(), nullptr);
    EXPECT_EQ(tower.Current(), &onScreen);
    Frames();
    EXPECT_TRUE(Shown(onScreen));
}

TEST_F(ScreenAndAppModalsTest, ScreenRemovalsLeaveTheAppWideModal) {
    engine::Handle<ScreenModal> appWide = &Make();
    manager->AddModalViewGameEvent->Raise(appWide.Get());
    ScreenModal& first = Make();
    engine::Handle<ScreenModal> second = &Make();
    Queue(first);
    // The first modal goes through remove-current and the second through the removal by screen, so
    // both per-screen events are raised while the app-wide modal stands.
    RemoveCurrent(first);
    Queue(*second);
    RemoveEvery(SubscreenName::TowerScreen);
    EXPECT_EQ(tower.Current(), nullptr);
    EXPECT_EQ(manager->CurrentModal(), appWide.Get());
    Frames();
    EXPECT_FALSE(second);
    EXPECT_TRUE(appWide);
}

}  // namespace
}  // namespace vr::test
