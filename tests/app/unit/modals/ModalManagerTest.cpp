/*
 * Drives a ModalManager by its events and checks which modal is current, which ones wait and which
 * backdrops are on. In queue mode one modal shows and the rest wait their turn; in stack mode a
 * new modal covers the one beneath, which returns when the top goes. The current modal changes at
 * once on a removal, while hiding a covered modal and destroying a removed one wait for the end of
 * the frame. Tests therefore run frames before they look at visibility or at handles.
 */
#include "app/modals/ModalManager.h"

#include "../ShellFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace vr::test {
namespace {

class ModalManagerTest : public ShellFixture {
protected:
    ModalManagerTest() {
        engine::Node& node = canvas.AddChild("ModalManager");
        // The node stays inactive until the manager has its references and bindings, so that
        // whatever it does on becoming active finds them set.
        node.SetActive(false);
        node.AddComponent<ui::RectTransform>();
        container = &node.AddChild("ModalContainer");
        background = &node.AddChild("Background").AddComponent<ui::Image>();
        brick = &node.AddChild("Brick").AddComponent<ui::Image>();
        dismiss = &node.AddChild("Dismiss").AddComponent<ui::Button>();
        manager = &node.AddComponent<ModalManager>();
        manager->ModalContainer = container;
        manager->ModalBackground = background;
        manager->BrickBackground = brick;
        manager->FullScreenDismissButton = dismiss;
        engine::AssetBinder forManager = binder.ForComponent("ModalManager");
        manager->Bind(forManager);
        node.SetActive(true);
        swipeResponses.AddListener([this](bool on) { swipe.push_back(on); });
        swipeListener = GameEventBoolListener(manager->SwipeEnabledGameEvent, swipeResponses);
        // Registered after the manager became active, so the list holds what comes from the tests'
        // own actions.
        manager->SwipeEnabledGameEvent->RegisterListener(swipeListener);
    }
    // The listener is a member of this fixture and must leave the shared event before it is
    // destroyed.
    ~ModalManagerTest() override { manager->SwipeEnabledGameEvent->UnregisterListener(swipeListener); }

    void Queue(IModalView& m) { manager->AddModalViewGameEvent->Raise(&m); }
    void Stack(IModalView& m) { manager->SE_AddModalViewStack->Raise(&m, true); }
    IModalView* Current() const { return manager->CurrentModal(); }

    ModalManager* manager = nullptr;
    engine::Node* container = nullptr;
    ui::Image* background = nullptr;
    ui::Image* brick = nullptr;
    ui::Button* dismiss = nullptr;
    std::vector<bool> swipe;
    CueEventOfBool swipeResponses;
    GameEventBoolListener swipeListener;
};

TEST_F(ModalManagerTest, QueuedModalsShowOneAtATimeInArrivalOrder) {
    TestModal& a = MakeModal();
    TestModal& b = MakeModal();
    TestModal& c = MakeModal();
    engine::Handle<TestModal> first = &a;
    Queue(a);
    Queue(b);
    Queue(c);
    EXPECT_EQ(Current(), &a);
    EXPECT_EQ(a.GetNode().Parent(), container);
    // In queue mode the current modal is not in the pending list.
    EXPECT_EQ(manager->PendingModals(), (std::vector<IModalView*>{&b, &c}));
    // No frame runs between these removals, so the next modal has to become current during the
    // raise itself.
    manager->SE_RemoveModalView->Raise(&a);
    EXPECT_EQ(Current(), &b);
    manager->SE_RemoveModalView->Raise(&b);
    EXPECT_EQ(Current(), &c);
    Frames();
    EXPECT_FALSE(first) << "a removed modal is destroyed at the end of the frame";
    // The first swipe message is false: swiping goes off when a modal comes up.
    EXPECT_EQ(swipe.front(), false);
}

TEST_F(ModalManagerTest, QueueLaunchesByPriorityKeepingArrivalOrderForEqualOnes) {
    // With launching held back, the whole list is queued before anything shows. Otherwise the
    // first arrival would launch ahead of better priorities.
    manager->DisableModals = true;
    std::vector<TestModal*> modals;
    const int priorities[] = {1, 0, 1, 0, 0, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    for (int p : priorities) {
        TestModal& m = MakeModal();
        m.SetPriority(p);
        modals.push_back(&m);
        Queue(m);
    }
    EXPECT_EQ(Current(), nullptr);
    manager->EnableModalsGameEvent->Raise(true);
    std::vector<IModalView*> launched;
    // Each removal launches the next modal, so the loop records the launch order and ends when the
    // queue is empty.
    while (IModalView* current = Current()) {
        launched.push_back(current);
        manager->SE_RemoveModalView->Raise(current);
    }
    std::vector<IModalView*> expected;
    // Builds the expected order, lowest number first and arrival order within a number: positions
    // 1, 3, 4 and so on for 0, then 0, 2, 6 and 19 for 1, and last position 5 for 2.
    for (int p = 0; p <= 2; ++p) {
        for (std::size_t i = 0; i < modals.size(); ++i) {
            if (priorities[i] == p) {
                expected.push_back(modals[i]);
            }
        }
    }
    EXPECT_EQ(launched, expected);
}

TEST_F(ModalManagerTest, DisabledQueueHoldsQueuedModalsButStackedOnesShowAtOnce) {
    manager->DisableModals = true;
    TestModal& waiting = MakeModal();
    TestModal& stacked = MakeModal();
    Queue(waiting);
    EXPECT_EQ(Current(), nullptr);
    Stack(stacked);
    EXPECT_EQ(Current(), &stacked);
    // With the stacked modal gone the queue is still held, so the waiting one needs the enabling
    // event.
    manager->SE_RemoveModalView->Raise(&stacked);
    manager->EnableModalsGameEvent->Raise(true);
    // The event and the field have opposite senses: raising true clears DisableModals.
    EXPECT_FALSE(manager->DisableModals);
    EXPECT_EQ(Current(), &waiting);
}

TEST_F(ModalManagerTest, CoveredModalHidesAtEndOfFrameAndReturnsWithItsBackdropsOnRemoveCurrent) {
    TestModal& a = MakeModal({.useBrickBG = true, .allowFullScreenDismiss = false});
    TestModal& b = MakeModal({.useBrickBG = false, .allowFullScreenDismiss = true});
    Stack(a);
    Stack(b);
    EXPECT_TRUE(Shown(a)) << "the covered modal stays until the end of the frame";
    Frames();
    EXPECT_FALSE(Shown(a));
    EXPECT_TRUE(dismiss->GetNode().activeSelf());
    // Removing the current modal also restores the backdrops of the one beneath, so a gets its
    // brick back and the dismiss area that b allowed goes off.
    manager->RemoveCurrentModalGameEvent->Raise();
    EXPECT_EQ(Current(), &a);
    EXPECT_TRUE(Shown(a));
    EXPECT_TRUE(brick->GetNode().activeSelf());
    EXPECT_FALSE(dismiss->GetNode().activeSelf());
}

TEST_F(ModalManagerTest, RemoveTopUncoversTheModalBeneathKeepingTheTopsBackdrops) {
    TestModal& a = MakeModal({.useBrickBG = true, .allowFullScreenDismiss = false});
    TestModal& b = MakeModal({.useBrickBG = false, .allowFullScreenDismiss = true});
    Stack(a);
    Stack(b);
    Frames();
    manager->SE_RemoveTopModalInStack->Raise();
    EXPECT_EQ(Current(), &a);
    EXPECT_TRUE(Shown(a));
    // Unlike the remove-current event, this one leaves the backdrops as the top had them, so the
    // dismiss area stays on although a does not allow it.
    EXPECT_TRUE(dismiss->GetNode().activeSelf());
    Frames();
    EXPECT_TRUE(Shown(a));
    manager->SE_RemoveTopModalInStack->Raise();
    EXPECT_EQ(Current(), nullptr);
    // Taking the last modal off the stack also puts the mode flag back to queue mode.
    EXPECT_FALSE(manager->SO_AllowModalStacking->Value);
}

TEST_F(ModalManagerTest, RemovingEveryModalDestroysCoveredModalsToo) {
    engine::Handle<TestModal> a = &MakeModal();
    engine::Handle<TestModal> b = &MakeModal();
    Stack(*a);
    Stack(*b);
    Frames();
    ASSERT_FALSE(Shown(*a));
    // Clears what the two adds sent, so the check below sees the messages of the removal alone: a
    // single true, not one for each modal.
    swipe.clear();
    manager->SE_RemoveModalStack->Raise();
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(manager->SO_AllowModalStacking->Value);
    EXPECT_TRUE(manager->PendingModals().empty());
    EXPECT_EQ(swipe, std::vector<bool>{true});
    Frames();
    EXPECT_FALSE(a) << "the covered modal must not stay behind, inactive";
    EXPECT_FALSE(b);
}

TEST_F(ModalManagerTest, RemovingAWaitingModalNotifiesItAndKeepsTheCurrentOne) {
    TestModal& a = MakeModal();
    TestModal& b = MakeModal();
    Queue(a);
    Queue(b);
    manager->SE_RemoveModalView->Raise(&b);
    EXPECT_EQ(Current(), &a);
    // A waiting modal that was not shown yet is still closed, exactly once.
    EXPECT_EQ(b.closeCalls, 1);
    EXPECT_TRUE(manager->PendingModals().empty());
}

TEST_F(ModalManagerTest, RemoveAllBelowClosesTheEntriesBeforeTheGivenOne) {
    std::vector<engine::Handle<TestModal>> m;
    for (int i = 0; i < 4; ++i) {
        m.emplace_back(&MakeModal());
        Stack(*m.back());
    }
    Frames();
    // The list runs from bottom to top, so naming m[2] closes m[0] and m[1] and leaves m[3] on top
    // as the current one.
    manager->SE_RemoveAllBelowModalInStack->Raise(m[2].Get());
    // In stack mode the list includes the shown modal as its last entry, where in queue mode it
    // holds just those still waiting.
    EXPECT_EQ(manager->PendingModals(), (std::vector<IModalView*>{m[2].Get(), m[3].Get()}));
    EXPECT_EQ(Current(), m[3].Get());
    Frames();
    EXPECT_FALSE(m[0]);
    EXPECT_FALSE(m[1]);
    EXPECT_TRUE(m[2]);
}

TEST_F(ModalManagerTest, AnnouncingModalRemovedByEventIsHandledOnceSoTheNextStaysCurrent) {
    TestModal& a = MakeModal();
    a.Announce = true;
    TestModal& b = MakeModal();
    Queue(a);
    Queue(b);
    // Closing a makes it raise the remove-current event as well. If the manager acted on that
    // second request, it would take b, which is next in line.
    manager->SE_RemoveModalView->Raise(&a);
    EXPECT_EQ(Current(), &b);
    EXPECT_TRUE(Shown(b));
}

TEST_F(ModalManagerTest, AnnouncingTopOfAStackRemovedByEventLeavesTheModalBeneathOnTheStack) {
    TestModal& a = MakeModal();
    TestModal& b = MakeModal({.allowFullScreenDismiss = true});
    b.Announce = true;
    Stack(a);
    Stack(b);
    Frames();
    manager->OnFullScreenDismissSelected();
    EXPECT_EQ(Current(), &a);
    // The top announces its own close during the dismissal, and a second removal would have
    // emptied the stack.
    EXPECT_EQ(manager->PendingModals(), std::vector<IModalView*>{&a});
}

TEST_F(ModalManagerTest, ClosingOrDestroyedModalIsNeverLaunched) {
    manager->DisableModals = true;
    engine::Handle<TestModal> closing = &MakeModal();
    engine::Handle<TestModal> destroyed = &MakeModal();
    TestModal& live = MakeModal();
    Queue(*closing);
    Queue(*destroyed);
    Queue(live);
    closing->Close();
    destroyed->GetNode().Destroy();
    // Carries out the destruction while the queue is still held, so the manager later meets an
    // entry whose object is gone and one that is already closing, both ahead of the live modal.
    Frames();
    EXPECT_FALSE(destroyed);
    manager->EnableModalsGameEvent->Raise(true);
    EXPECT_EQ(Current(), &live);
}

TEST_F(ModalManagerTest, QueuedAddDuringAStackCannotRelaunchTheClosingTop) {
    TestModal& a = MakeModal();
    TestModal& b = MakeModal();
    TestModal& c = MakeModal();
    Stack(a);
    Stack(b);
    Queue(c);  // switches the mode flag off while the stack is shown
    manager->SE_RemoveModalView->Raise(&b);
    // Rules out b alone; whether a or c becomes current is left open here.
    EXPECT_NE(Current(), &b);
    EXPECT_TRUE(b.IsClosing());
}

// A stack shown over a queued modal while another waits, and the same with
// the waiting modal queued only after the stack came up.
class MixedQueueAndStackTest : public ModalManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MixedQueueAndStackTest, TapOutsideClosesTheStackedTopAndTheWaitingModalLaunchesPlacedAfterTheStack) {
    const bool queuedAfterTheStack = GetParam();
    TestModal& first = MakeModal();
    TestModal& waiting = MakeModal();
    TestModal& stacked = MakeModal({.allowFullScreenDismiss = true});
    engine::Handle<TestModal> stackedHandle = &stacked;
    // Launches at once, as nothing else is up. The stacked modal later covers it, which puts a
    // queued modal at the bottom of a stack.
    Queue(first);
    if (!queuedAfterTheStack) {
        Queue(waiting);
    }
    Stack(stacked);
    if (queuedAfterTheStack) {
        Queue(waiting);
    }
    Frames();
    ASSERT_EQ(Current(), &stacked);
    EXPECT_TRUE(manager->SO_AllowModalStacking->Value) << "a queued add leaves a shown stack a stack";
    EXPECT_NE(waiting.GetNode().Parent(), container) << "a waiting modal is not placed yet";

    manager->OnFullScreenDismissSelected();
    EXPECT_EQ(stacked.closeCalls, 1) << "the tap closes the stacked modal";
    EXPECT_EQ(waiting.closeCalls, 0) << "and never the waiting one";
    // The modal beneath returns, not the waiting one, even though both arrived through the queue.
    EXPECT_EQ(Current(), &first);
    EXPECT_TRUE(Shown(first));
    Frames(2);
    EXPECT_FALSE(stackedHandle);

    // Removing the last modal of the stack hands over to the queue: the waiting one is placed and
    // shown, and the flag goes back to queue mode.
    manager->SE_RemoveModalView->Raise(&first);
    ASSERT_EQ(Current(), &waiting);
    EXPECT_EQ(waiting.GetNode().Parent(), container) << "placed before it shows";
    EXPECT_TRUE(Shown(waiting));
    EXPECT_FALSE(manager->SO_AllowModalStacking->Value);
    EXPECT_TRUE(manager->PendingModals().empty());
}

// The lambda gives the two runs readable names; googletest needs them unique and made of plain
// characters.
INSTANTIATE_TEST_SUITE_P(Orders, MixedQueueAndStackTest, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "QueuedAfterTheStack" : "QueuedBeforeTheStack");
});

TEST_F(ModalManagerTest, DismissButtonDoesNothingWhenTheModalForbidsIt) {
    TestModal& a = MakeModal({.allowFullScreenDismiss = false});
    Queue(a);
    // Calls the handler directly rather than through the button, so the refusal must come from the
    // handler and not from an inactive button.
    manager->OnFullScreenDismissSelected();
    EXPECT_EQ(Current(), &a);
    EXPECT_EQ(a.closeCalls, 0);
}

// A current modal destroyed by code that skipped every remove event: its dismiss area and dim go with it at the
// end of the frame, so no tap is caught by a catcher with nothing to dismiss, and the next modal shows; on a
// stack the modal beneath is shown again.
TEST_F(ModalManagerTest, ACurrentModalDestroyedWithoutBeingRemovedTakesItsBackdropsWithIt) {
    TestModal& gone = MakeModal({.allowFullScreenDismiss = true});
    TestModal& next = MakeModal();
    Queue(gone);
    Queue(next);
    ASSERT_EQ(Current(), &gone);
    ASSERT_TRUE(dismiss->GetNode().activeSelf());
    // Destroys the node behind the manager's back, so the manager has to notice the loss by itself
    // in the frames that follow.
    gone.GetNode().Destroy();
    Frames(2);
    EXPECT_EQ(Current(), &next) << "the waiting modal shows";
    EXPECT_FALSE(dismiss->GetNode().activeSelf()) << "the next modal forbids the dismiss area";
    manager->SE_RemoveModalView->Raise(&next);
    Frames(2);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(dismiss->GetNode().activeSelf());
    EXPECT_FALSE(background->GetNode().activeSelf());

    TestModal& below = MakeModal();
    TestModal& top = MakeModal({.allowFullScreenDismiss = true});
    Stack(below);
    Stack(top);
    // Lets the covered modal be hidden first; otherwise finding it active afterwards would prove
    // nothing about its being shown again.
    Frames(1);
    top.GetNode().Destroy();
    Frames(2);
    EXPECT_EQ(Current(), &below);
    EXPECT_TRUE(below.Transform()->GetNode().activeInHierarchy()) << "the modal beneath is shown again";
    EXPECT_FALSE(dismiss->GetNode().activeSelf());
}

// A modal whose close names itself for removal before anything else, as the
// potion purchase window does: the manager answers with the removed
// notification, which closes the modal it names. The close is entered once.
class SelfRemovingModal : public ModalView {
public:
    SelfRemovingModal() : ModalView({.close = CloseVariant::Always}) {}
    std::string TypeName() const override { return "SelfRemovingModal"; }
    void Bind(engine::AssetBinder& binder) override {
        ModalView::Bind(binder);
        binder.Field("SE_RemoveModalView", SE_RemoveModalView);
    }
    void CloseModal() override {
        // Counted before the raise, so a second entry caused by the notification would make the
        // count 2.
        ++closeCalls;
        if (SE_RemoveModalView) {
            // Raised ahead of the base close, so the manager's notification comes back while this
            // call is still running.
            SE_RemoveModalView->Raise(this);
        }
        ModalView::CloseModal();
    }
    GameEventIModalView* SE_RemoveModalView = nullptr;
    int closeCalls = 0;
};

TEST_F(ModalManagerTest, AModalWhoseCloseAsksForItsOwnRemovalClosesOnceAndGoes) {
    // Stays on the stack through both passes, so each one starts with the same single modal
    // beneath.
    TestModal& below = MakeModal();
    Stack(below);
    ModalTemplate<SelfRemovingModal> tmpl(engine.GetScene(), "SelfRemoving", [this](engine::Node& root) -> SelfRemovingModal& {
        return BuildModalFrame<SelfRemovingModal>(root, binder);
    });
    // Both ways into the close are tried, each with a fresh modal from the same template. The flag
    // is printed with a failed count to tell the passes apart.
    for (const bool byManager : {false, true}) {
        SelfRemovingModal* modal = tmpl.Instantiate();
        ASSERT_NE(modal, nullptr);
        const engine::Handle<SelfRemovingModal> handle(modal);
        Stack(*modal);
        ASSERT_EQ(Current(), modal);
        if (byManager) {
            manager->SE_RemoveModalView->Raise(modal);  // the manager closes it through the notification
        } else {
            modal->Close();  // its own close button
        }
        EXPECT_EQ(modal->closeCalls, 1) << byManager;
        EXPECT_EQ(Current(), &below) << "the modal below is uncovered";
        Frames(2);
        EXPECT_FALSE(handle) << "the closed modal is gone";
    }
}

}  // namespace
}  // namespace vr::test
