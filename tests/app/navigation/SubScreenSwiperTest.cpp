/*
 * Drives the combat pager with scripted drags and with events, and checks where it ends, where its
 * content stands and what it reports. Drags go straight to the pager's handlers, while page
 * requests, mode changes and the swipe switch go through shared assets. A drag must first be
 * recognised by distance and time; then the content follows it, and the release either pages or
 * returns to the current page. The last tests check the slide's timing without a navigation.
 */
#include "NavigationFixture.h"

#include "app/navigation/EasedSlide.h"
#include "framework/CombatModeVariable.h"
#include "framework/TypedEvents.h"
#include "platform/ui/PointerHandlers.h"

#include <cmath>

namespace vr::test {

using S = SubscreenName;

// Scripted drags straight into the combat pager: a press point, a drag step
// after some frames of game time, then the release.
class SwipeTest : public NavigationFixture {
protected:
    SubScreenSwiper& pager() { return Pager("Combat"); }

    void Begin(ui::Vec2 at) {
        data.position = at;
        pager().OnBeginDrag(data);
    }
    void DragTo(ui::Vec2 at) {
        data.position = at;
        pager().OnDrag(data);
    }
    void Release() { pager().OnEndDrag(data); }
    // Goes to a page by request and waits for the slide to end. The longest jump used here, from
    // page 0 to page 4, covers 2160 units at 576 per half second, or 1.875 s, which fits in the
    // wait.
    void JumpTo(S name) {
        Asset<GameEventOfSubMatrixScreen>("SE_RequestSetSubScreen").Raise(Screen(name));
        Wait(2.5);
    }

    // One object serves a whole gesture, so the release carries the position of the last drag
    // step.
    ui::PointerData data;
};

// One gesture from the dungeons page, the middle of the three expected ones. A negative travelX is
// a drag to the left, which leads to the next page; framesBeforeStep is the time between the press
// and the single drag step.
struct SwipeCase {
    const char* name;
    float travelX;
    int framesBeforeStep;
    S expected;
};

class SwipeRecognition : public SwipeTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(SwipeRecognition, PagesOnlyPastFiftyPixelsWithinHalfASecond) {
    const SwipeCase& c = GetParam();
    JumpTo(S::DungeonsScreen);
    Begin({300.0f, 400.0f});
    Frames(c.framesBeforeStep);
    DragTo({300.0f + c.travelX, 400.0f});
    Release();
    // A slide of one page takes 540 / 576 of half a second, about 0.47 s.
    Wait(1.5);
    EXPECT_EQ(pager().Current(), Screen(c.expected));
    EXPECT_FLOAT_EQ(ContentX("Combat"), PageX(c.expected == S::QuestsScreen     ? 0
                                              : c.expected == S::DungeonsScreen ? 1
                                                                                : 2));
}

// The cases stand close to both limits: 50 pixels is not enough but 51 is, and 29 frames still
// count while 31 are too late, however far the drag goes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SwipeRecognition,
    ::testing::Values(SwipeCase{"LeftPastThresholdPagesForward", -51.0f, 3, S::TowerScreen},
                      SwipeCase{"RightPastThresholdPagesBack", 51.0f, 3, S::QuestsScreen},
                      SwipeCase{"ExactlyFiftyStays", -50.0f, 3, S::DungeonsScreen},
                      SwipeCase{"ShortStays", 30.0f, 3, S::DungeonsScreen},
                      SwipeCase{"JustInsideTheWindowPages", -200.0f, 29, S::TowerScreen},
                      SwipeCase{"AfterTheWindowStays", -200.0f, 31, S::DungeonsScreen},
                      SwipeCase{"VerticalDragOnAHorizontalPagerStays", 0.0f, 3, S::DungeonsScreen}),
    [](const auto& info) { return std::string(info.param.name); });

// The pager's and the strip's lists are kept between reads; each change of
// the pages or the sections under them shows in the next read.
TEST_F(SwipeTest, TheListsOfPagesAndSectionsFollowEachChangeOfTheTree) {
    const std::size_t pages = pager().SubScreens().size();
    const std::size_t sections = nav.Controller->Screens().size();
    ASSERT_GE(pages, 2u);
    SubMatrixScreen* first = pager().SubScreens().front();
    first->GetNode().SetActive(false);
    EXPECT_EQ(pager().SubScreens().size(), pages - 1) << "switched off";
    first->GetNode().SetActive(true);
    EXPECT_EQ(pager().SubScreens().front(), first) << "switched on again, in its place";
    Section("Store").GetNode().SetActive(false);
    EXPECT_EQ(nav.Controller->Screens().size(), sections - 1) << "a section switched off";
    Section("Store").GetNode().SetActive(true);
    EXPECT_EQ(nav.Controller->Screens().size(), sections);
    pager().SubScreens().back()->GetNode().Destroy();
    // The list is read a frame after Destroy, unlike the switches above, which show in the very
    // next read.
    Frames(1);
    EXPECT_EQ(pager().SubScreens().size(), pages - 1) << "destroyed";
    engine::Node& extra = pager().Content->GetNode().AddChild("Extra");
    extra.AddComponent<ui::RectTransform>();
    extra.AddComponent<SubMatrixScreen>();
    // One page was destroyed and one added, so the count is back at its first value.
    EXPECT_EQ(pager().SubScreens().size(), pages) << "a page added";
}

TEST_F(SwipeTest, ContentFollowsTheFingerOnlyAfterRecognition) {
    JumpTo(S::DungeonsScreen);
    Begin({300.0f, 400.0f});
    DragTo({260.0f, 400.0f});
    // 40 pixels are below the threshold, so the content has not moved.
    EXPECT_FLOAT_EQ(ContentX("Combat"), PageX(1));
    DragTo({200.0f, 400.0f});
    // Once recognised, the drag counts from the press point: the content jumps by the full 100,
    // not by the 50 beyond the threshold.
    EXPECT_FLOAT_EQ(ContentX("Combat"), PageX(1) - 100.0f);
    // The direction names the side of the page being revealed, so a drag to the left is East.
    EXPECT_EQ(pager().CurrentSwipeDirection(), SwipeDirection::East);
}

TEST_F(SwipeTest, OnTheFirstPageADragTowardsThePreviousDoesNotMove) {
    Begin({300.0f, 400.0f});
    DragTo({450.0f, 400.0f});
    // The swipe is recognised, as the direction below shows, yet the content stays pinned because
    // no page lies before the first.
    EXPECT_FLOAT_EQ(ContentX("Combat"), PageX(0));
    EXPECT_EQ(pager().CurrentSwipeDirection(), SwipeDirection::West);
    Release();
    Wait(1.0);
    EXPECT_EQ(pager().Current(), Screen(S::QuestsScreen));
}

TEST_F(SwipeTest, OnTheLastPageOfAHorizontalPagerTheDragStretchesElasticallyAndReturns) {
    JumpTo(S::HuntScreen);
    // Created after the jump, so the jump's own report is not counted below.
    Recorder<SubMatrixScreen> crumbs(
        Asset<GameEventOfSubMatrixScreen>("SE_CurrentBreadcrumbSubscreenUpdated"));
    Begin({400.0f, 400.0f});
    DragTo({200.0f, 400.0f});
    // Pulled 200 past the end: pinned at the edge, then out by the elastic term.
    const float w = 540.0f;
    // The stretch grows ever more slowly and stays below one page width: 200 pulled gives 200 *
    // 0.55 / 540 = 0.204, and (1 - 1 / 1.204) * 540 is about 91.
    const float elastic = (1.0f - 1.0f / (200.0f * 0.55f / w + 1.0f)) * w;
    EXPECT_NEAR(ContentX("Combat"), PageX(4) - elastic, 1e-3f);
    Release();
    Wait(1.0);
    EXPECT_EQ(pager().Current(), Screen(S::HuntScreen));
    EXPECT_FLOAT_EQ(ContentX("Combat"), PageX(4));
    ASSERT_EQ(crumbs.seen.size(), 1u);  // a release without a target still reports
    EXPECT_EQ(crumbs.seen[0], Screen(S::HuntScreen));
}

TEST_F(SwipeTest, ReleaseWhileSwipingIsSwitchedOffSnapsBackToTheCurrentPage) {
    JumpTo(S::DungeonsScreen);
    auto& swipe = Asset<GameEventBool>("SE_SwipeEnabledGameEvent");
    Begin({300.0f, 400.0f});
    DragTo({150.0f, 400.0f});
    ASSERT_NE(ContentX("Combat"), PageX(1));
    // Swiping is switched off in the middle of a recognised drag. The 150 pixels would otherwise
    // page forward; instead the release must bring the content back, so that it is not left
    // between two pages.
    swipe.Raise(false);
    Release();
    Wait(1.0);
    EXPECT_EQ(pager().Current(), Screen(S::DungeonsScreen));
    EXPECT_FLOAT_EQ(ContentX("Combat"), PageX(1));
    swipe.Raise(true);
}

TEST_F(SwipeTest, SwipingOffIgnoresDragsButNotRequests) {
    GameEventBool* modalSide = nullptr;
    // The binder resolves this field name through the aliases; the pager reacting to the raise
    // below shows that both names lead to one event.
    binder.Field("SwipeEnabledGameEvent", modalSide);  // the modal manager's name for it
    modalSide->Raise(false);
    EXPECT_FALSE(pager().IsInteractable());
    Begin({300.0f, 400.0f});
    DragTo({100.0f, 400.0f});
    EXPECT_FLOAT_EQ(ContentX("Combat"), PageX(0));
    JumpTo(S::TowerScreen);
    EXPECT_EQ(pager().Current(), Screen(S::TowerScreen));
}

TEST_F(SwipeTest, PageMoveNotifiesAndLogsAtItsEndEvenWhenAlreadyThere) {
    Recorder<SubMatrixScreen> screens(Asset<GameEventOfSubMatrixScreen>("SE_CurrentScreenUpdated"));
    Recorder<SubMatrixScreen> crumbs(
        Asset<GameEventOfSubMatrixScreen>("SE_CurrentBreadcrumbSubscreenUpdated"));
    // The pager already stands on this page, so there is no distance to cover, and both reports
    // arrive within two frames.
    Asset<GameEventOfSubMatrixScreen>("SE_RequestSetSubScreen").Raise(Screen(S::QuestsScreen));
    Frames(2);
    EXPECT_EQ(screens.seen.size(), 1u);
    EXPECT_EQ(crumbs.seen.size(), 1u);
}

TEST_F(SwipeTest, BreadcrumbRequestPagesWithoutReporting) {
    Recorder<SubMatrixScreen> crumbs(
        Asset<GameEventOfSubMatrixScreen>("SE_CurrentBreadcrumbSubscreenUpdated"));
    Asset<GameEventOfSubMatrixScreen>("SE_NavigateToSubscreenViaBreadcrumb").Raise(Screen(S::TowerScreen));
    // Two pages take 1080 / 576 of half a second, about 0.94 s.
    Wait(1.5);
    EXPECT_EQ(pager().Current(), Screen(S::TowerScreen));
    EXPECT_TRUE(crumbs.seen.empty());
}

TEST_F(SwipeTest, RequestWithNoSubscreenResetsEveryPagerAtOnceWithoutNotification) {
    JumpTo(S::TowerScreen);
    Recorder<SubMatrixScreen> screens(Asset<GameEventOfSubMatrixScreen>("SE_CurrentScreenUpdated"));
    Asset<GameEventOfSubMatrixScreen>("SE_RequestSetSubScreen").Raise(nullptr);
    // Checked before a frame runs: a null request moves the pager inside the raise itself, with no
    // slide. The frames after it give a late notification time to show up.
    EXPECT_EQ(pager().Current(), Screen(S::QuestsScreen));
    EXPECT_FLOAT_EQ(ContentX("Combat"), PageX(0));
    Frames(2);
    EXPECT_TRUE(screens.seen.empty());
}

TEST_F(SwipeTest, CombatPagerFollowsOnlyTheFirstModeChangeUntilReenabled) {
    auto& mode = Asset<CombatModeVariable>("SO_CurrentCombatMode");
    auto& changed = Asset<GameEvent>("SE_CurrentCombatModeUpdated");
    Recorder<SubMatrixScreen> crumbs(
        Asset<GameEventOfSubMatrixScreen>("SE_CurrentBreadcrumbSubscreenUpdated"));
    Recorder<SubMatrixScreen> screens(Asset<GameEventOfSubMatrixScreen>("SE_CurrentScreenUpdated"));

    // The value is set before the event is raised, because the event carries no mode and the pager
    // has to read it from the variable.
    mode.SetValue(CombatMode::Tower);
    changed.Raise();
    EXPECT_EQ(pager().Current(), Screen(S::TowerScreen));  // an instant jump
    EXPECT_FLOAT_EQ(ContentX("Combat"), PageX(2));
    // The jump reports the current screen but not a breadcrumb, unlike a page request, which
    // reports both.
    ASSERT_EQ(screens.seen.size(), 1u);
    EXPECT_TRUE(crumbs.seen.empty());
    Frames(1);

    mode.SetValue(CombatMode::Vaultreach);
    changed.Raise();
    // The first change has used up the pager's response, so the new mode is ignored.
    EXPECT_EQ(pager().Current(), Screen(S::TowerScreen));

    // Switching the node off and on arms the pager again; the next raise then applies the mode
    // that was set before and ignored.
    pager().GetNode().SetActive(false);
    pager().GetNode().SetActive(true);
    changed.Raise();
    EXPECT_EQ(pager().Current(), Screen(S::DungeonsScreen));
    Frames(1);
    EXPECT_EQ(Pager("Store").Current(), Screen(S::BundlesScreen));  // other pagers ignore the mode
}

struct SlideCase {
    ui::Vec2 delta;
    float seconds;
};

class PageMoveDuration : public ::testing::TestWithParam<SlideCase> {};

// Each axis has its own speed and the slower one sets the duration; they are not added. For
// (-1152, 100) the horizontal part needs 1.0 s and the vertical about 0.04 s, so the result is
// 1.0. The start away from the origin shows that only the difference counts, and a slide of no
// length is not running from the outset.
TEST_P(PageMoveDuration, HalfASecondPer576HorizontalOr1164VerticalUnits) {
    const EasedSlide slide({10.0f, 20.0f}, ui::Vec2{10.0f, 20.0f} + GetParam().delta,
                           SubScreenSwiper::HorizontalUnitsPerHalfSecond,
                           SubScreenSwiper::VerticalUnitsPerHalfSecond);
    EXPECT_NEAR(slide.Duration(), GetParam().seconds, 1e-5f);
    EXPECT_EQ(slide.Running(), GetParam().seconds > 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PageMoveDuration,
                         ::testing::Values(SlideCase{{576.0f, 0.0f}, 0.5f}, SlideCase{{0.0f, -1164.0f}, 0.5f},
                                           SlideCase{{-1152.0f, 100.0f}, 1.0f},
                                           SlideCase{{0.0f, 0.0f}, 0.0f}));

TEST(EasedSlideTest, FollowsSmoothStepInRealTimeAndEndsOnTheTarget) {
    EasedSlide slide({0.0f, 0.0f}, {576.0f, 0.0f}, 576.0f, 1164.0f);
    EXPECT_FLOAT_EQ(slide.Step(0.25f).x, 0.0f);    // the first frame stands at the start
    // Each step returns the position for the time before it and then adds its own. The two steps
    // use up the whole 0.5 s, so the slide stops running although the last position returned is
    // half way; a caller cannot take that value for the target.
    EXPECT_FLOAT_EQ(slide.Step(0.25f).x, 288.0f);  // u = 0.5: half way
    EXPECT_FALSE(slide.Running());
}

}  // namespace vr::test
