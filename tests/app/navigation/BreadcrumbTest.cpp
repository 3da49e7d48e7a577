/*
 * Feeds screen reports to the breadcrumb manager, presses the controller's back and forward, and
 * compares the two history lists, the navigation requests and the arrow events. Reports come in
 * through one event and requests go out through another. Nothing here answers a request with a
 * report, so whatever moves after a press is the breadcrumbs' own doing. The recorders are
 * attached before the scene loads and therefore also hear anything raised at start-up.
 */
#include "app/navigation/BreadcrumbController.h"
#include "app/navigation/BreadcrumbHistory.h"
#include "app/navigation/BreadcrumbManager.h"
#include "app/navigation/SubMatrixScreen.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace vr::test {

using S = SubscreenName;

// The manager and controller over three sub-screens, with every request
// and arrow event recorded.
class BreadcrumbTest : public ::testing::Test {
protected:
    BreadcrumbTest() {
        engine::Node& root = engine.GetScene().CreateRoot("Crumbs");
        // The root stays inactive while components are added and bound. It is switched on last,
        // when the history asset, the manager reference and the recorders are in place.
        root.SetActive(false);
        for (S name : {S::PartyScreen, S::MovesScreen, S::ForgeScreen}) {
            auto& screen =
                root.AddChild(std::string(SubscreenNameText(name))).AddComponent<SubMatrixScreen>();
            screen.SubscreenName = name;
            screens.push_back(&screen);
        }
        manager = &root.AddComponent<BreadcrumbManager>();
        controller = &root.AddComponent<BreadcrumbController>();
        // Maps the bound name to the asset that History() reads, so test and manager share one
        // history. It must precede the Bind calls.
        aliases.Add("History", "BreadcrumbHistory");
        manager->Bind(binder);
        controller->Bind(binder);
        controller->BreadcrumbManager = *manager;
        Listen("SE_BackWidgetAnimate", back);
        Listen("SE_ForwardWidgetAnimate", forward);
        navigateResponses.AddListener([this](SubMatrixScreen* s) { requests.push_back(s); });
        navigateListener.GameEvent = &Navigate();
        navigateListener.Event = &navigateResponses;
        Navigate().RegisterListener(navigateListener);
        root.SetActive(true);
        engine.LoadScene();
    }
    // The engine is declared before the recorders and so would be destroyed after them. Clearing
    // the scene here takes the components down while the vectors and listeners still exist.
    ~BreadcrumbTest() override { engine.GetScene().Clear(); }

    // Keeps a reference to the given vector, which must live as long as the listener. The fixture
    // passes its own members.
    void Listen(const std::string& name, std::vector<bool>& into) {
        auto& responses = boolResponses.emplace_back();
        responses.AddListener([&into](bool v) { into.push_back(v); });
        auto& listener = boolListeners.emplace_back();
        listener.GameEvent = &engine.Assets().GetOrCreate<GameEventBool>(name);
        listener.Event = &responses;
        listener.GameEvent->RegisterListener(listener);
    }
    GameEventOfSubMatrixScreen& Navigate() {
        return engine.Assets().GetOrCreate<GameEventOfSubMatrixScreen>("SE_NavigateToSubscreenViaBreadcrumb");
    }
    // Stands in for the navigation telling the breadcrumbs which screen is now shown. Null means
    // no screen.
    void Report(SubMatrixScreen* s) {
        engine.Assets()
            .GetOrCreate<GameEventOfSubMatrixScreen>("SE_CurrentBreadcrumbSubscreenUpdated")
            .Raise(s);
    }
    BreadcrumbHistory& History() {
        return engine.Assets().GetOrCreate<BreadcrumbHistory>("BreadcrumbHistory");
    }
    // Turns handles into plain pointers so that whole lists can be compared. A destroyed screen
    // appears as null.
    static std::vector<SubMatrixScreen*> Of(const std::vector<engine::Handle<SubMatrixScreen>>& list) {
        std::vector<SubMatrixScreen*> out;
        for (const auto& h : list) {
            out.push_back(h.Get());
        }
        return out;
    }

    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder{engine.Assets(), aliases};
    std::vector<SubMatrixScreen*> screens;
    BreadcrumbManager* manager = nullptr;
    BreadcrumbController* controller = nullptr;
    std::vector<bool> back;
    std::vector<bool> forward;
    std::vector<SubMatrixScreen*> requests;
    // Growing a deque at its end leaves the existing elements where they are. The listeners point
    // to their response lists, and the first pair must stay valid when the second is added.
    std::deque<ResponseList<bool>> boolResponses;
    std::deque<BasicGameEventListener<bool>> boolListeners;
    ResponseList<SubMatrixScreen*> navigateResponses;
    BasicGameEventListener<SubMatrixScreen*> navigateListener;
};

// Both lists work as stacks with the newest entry at the end. After a, b, c the first back takes b
// and leaves c in the forward list, and the second takes a and adds b behind c. Forward then takes
// b, the last one added, and puts a back on the backward list.
TEST_F(BreadcrumbTest, BackAndForwardWalkTheHistoryLikeABrowser) {
    SubMatrixScreen* a = screens[0];
    SubMatrixScreen* b = screens[1];
    SubMatrixScreen* c = screens[2];
    Report(a);
    Report(b);
    Report(c);
    EXPECT_EQ(Of(History().BackwardHistory), (std::vector<SubMatrixScreen*>{a, b}));
    EXPECT_EQ(manager->CurrentScreen.Get(), c);
    EXPECT_TRUE(back.back());
    EXPECT_FALSE(forward.back());

    controller->OnBackButtonSelected();
    EXPECT_EQ(requests.back(), b);
    EXPECT_EQ(Of(History().BackwardHistory), (std::vector<SubMatrixScreen*>{a}));
    EXPECT_EQ(Of(History().ForwardHistory), (std::vector<SubMatrixScreen*>{c}));
    EXPECT_TRUE(forward.back());

    controller->OnBackButtonSelected();
    EXPECT_EQ(requests.back(), a);
    EXPECT_TRUE(History().BackwardHistory.empty());
    EXPECT_EQ(Of(History().ForwardHistory), (std::vector<SubMatrixScreen*>{c, b}));
    EXPECT_FALSE(back.back());

    controller->OnForwardButtonSelected();
    EXPECT_EQ(requests.back(), b);
    EXPECT_EQ(Of(History().BackwardHistory), (std::vector<SubMatrixScreen*>{a}));
    EXPECT_EQ(Of(History().ForwardHistory), (std::vector<SubMatrixScreen*>{c}));
    EXPECT_TRUE(back.back());
}

TEST_F(BreadcrumbTest, ReportOfTheCurrentScreenClearsForwardAndAddsNothing) {
    Report(screens[0]);
    Report(screens[1]);
    controller->OnBackButtonSelected();
    ASSERT_FALSE(History().ForwardHistory.empty());
    // The back press has already made this screen current and moved the other one to the forward
    // list. Reporting it again drops that forward entry, yet does not add the screen to its own
    // past.
    Report(screens[0]);
    EXPECT_TRUE(History().ForwardHistory.empty());
    EXPECT_TRUE(History().BackwardHistory.empty());
    EXPECT_FALSE(forward.back());
}

// A screen may stand in the history and be current as well. Repeats are skipped when the same
// screen is reported in a row, not when it is revisited later.
TEST_F(BreadcrumbTest, VisitingABAGivesBackListAB) {
    Report(screens[0]);
    Report(screens[1]);
    Report(screens[0]);
    EXPECT_EQ(Of(History().BackwardHistory), (std::vector<SubMatrixScreen*>{screens[0], screens[1]}));
    EXPECT_EQ(manager->CurrentScreen.Get(), screens[0]);
}

TEST_F(BreadcrumbTest, EmptyListTapOnlyHidesItsArrow) {
    controller->OnBackButtonSelected();
    controller->OnForwardButtonSelected();
    EXPECT_TRUE(requests.empty());
    // Comparing the whole vector shows two things: the tap raised one event, and start-up raised
    // none before it.
    EXPECT_EQ(back, std::vector<bool>{false});
    EXPECT_EQ(forward, std::vector<bool>{false});
}

TEST_F(BreadcrumbTest, BackNeverNavigatesToAScreenThatIsGone) {
    Report(screens[0]);
    Report(screens[1]);
    Report(screens[2]);
    screens[1]->GetNode().Destroy();
    // Lets a frame pass for the destruction to take effect. The backward list was {a, b} with b
    // now gone, so the press has to skip it and ask for a, with a single request.
    engine.RunFrames(1, 1.0f / 60.0f);
    controller->OnBackButtonSelected();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], screens[0]);
    EXPECT_TRUE(History().BackwardHistory.empty());
    EXPECT_FALSE(back.back());
}

TEST_F(BreadcrumbTest, BackFromNoCurrentScreenKeepsNoneOutOfTheForwardList) {
    Report(screens[0]);
    Report(screens[1]);
    // Clears the current screen without adding the second screen to the backward list, which is
    // why the press below leads to the first. With no current screen there is nothing to put in
    // the forward list, and a null entry there would light an arrow that leads nowhere.
    Report(nullptr);
    controller->OnBackButtonSelected();
    EXPECT_EQ(requests.back(), screens[0]);
    EXPECT_TRUE(History().ForwardHistory.empty());
    EXPECT_FALSE(forward.back());
    EXPECT_EQ(manager->CurrentScreen.Get(), screens[0]);
}

}  // namespace vr::test
