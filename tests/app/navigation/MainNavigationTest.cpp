/*
 * Runs the whole main navigation on a 540 by 960 canvas: a strip of sections, a pager of
 * sub-screens within each section, headers, footer buttons, sub-menus and breadcrumbs. Tests start
 * a move with a tap or a request event, let time pass, and then check strip and pager positions,
 * titles and recorded events. The variable for the current section changes at once, whereas the
 * update events wait for the slide to end, so the moment of a check matters as much as its value.
 * Apart from one subclass that starts it by hand, the navigation is already running when a test
 * begins.
 */
#include "NavigationFixture.h"

#include "app/navigation/MainNavFootButton.h"
#include "app/navigation/StandardHeaderScript.h"
#include "app/navigation/SubNavController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ClipAbove.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"

#include <functional>
#include <vector>

namespace vr::test {

using S = SubscreenName;

TEST_F(NavigationFixture, StartShowsTheCombatSectionOnItsQuestScreen) {
    EXPECT_EQ(CurrentSection(), &Section("Combat"));
    // PageX gives the offset for a page's index. Combat has index 2 in the strip, and the footer
    // buttons and sub-menus follow the same order.
    EXPECT_FLOAT_EQ(StripX(), PageX(2));
    for (NavScreenSection* section : nav.Sections) {
        EXPECT_EQ(section->CurrentSubScreen(), section->ScreenSwiper->DefaultScreen.Get())
            << section->ScreenId;
    }
    EXPECT_EQ(Pager("Combat").Current(), Screen(S::QuestsScreen));
    EXPECT_TRUE(nav.FooterButtons[2]->IsHighlighted());
    EXPECT_FALSE(nav.FooterButtons[0]->IsHighlighted());
}

// The strip stands at the start section from the navigation's first frame:
// the start-up request slides it nowhere, so no page of another section comes
// into view while the game opens.
class NavigationBeforeStartTest : public NavigationFixture {
protected:
    // The second argument keeps the fixture from starting the navigation, so that the test can
    // start it and watch from the first frame on.
    NavigationBeforeStartTest() : NavigationFixture({}, false) {}
};

TEST_F(NavigationBeforeStartTest, TheStripStandsAtTheStartSectionFromTheFirstFrameAndTheStartSlidesItNowhere) {
    StartMainNavigation(engine.Assets());
    // Checks before it steps, so the state directly after the start is covered as well. A start-up
    // slide would show up as a strip offset or as a second section in view.
    for (int frame = 0; frame < 90; ++frame) {
        EXPECT_FLOAT_EQ(StripX(), PageX(2)) << "frame " << frame;
        for (const NavScreenSection* section : nav.Sections) {
            EXPECT_EQ(ui::InView(section->GetNode()), section->ScreenId == "Combat")
                << section->ScreenId << " in frame " << frame;
        }
        Frames(1);
    }
}

// The fixture starts the navigation in the canvas's first frame, whose Start
// comes before the layout phase has sized the canvas to the screen.
TEST_F(NavigationFixture, SectionsPagersAndSubscreensTakeTheScreenSizeWhenStartedInTheCanvasFirstFrame) {
    // Between the header bar and the footer.
    const float viewH = 960.0f - 110.0f - 90.0f;
    // 960 - 110 - 90 leaves 760 units. The pager takes the full height of its section, so nothing
    // more is subtracted.
    const float pagerH = viewH;
    for (NavScreenSection* section : nav.Sections) {
        const ui::RectF sectionRect = section->Rect()->rect();
        EXPECT_FLOAT_EQ(sectionRect.w, 540.0f) << section->ScreenId;
        EXPECT_FLOAT_EQ(sectionRect.h, viewH) << section->ScreenId;
        const ui::RectF pagerRect =
            section->ScreenSwiper->GetNode().GetComponent<ui::RectTransform>()->rect();
        EXPECT_FLOAT_EQ(pagerRect.w, 540.0f) << section->ScreenId;
        EXPECT_FLOAT_EQ(pagerRect.h, pagerH) << section->ScreenId;
        for (SubMatrixScreen* screen : section->ScreenSwiper->SubScreens()) {
            EXPECT_FLOAT_EQ(screen->ScreenRect()->width(), 540.0f)
                << SubscreenNameText(screen->SubscreenName);
            EXPECT_FLOAT_EQ(screen->ScreenRect()->height(), pagerH)
                << SubscreenNameText(screen->SubscreenName);
        }
    }
}

TEST_F(NavigationFixture, EverySubscreenNameHasOnePageUnderOneSectionWithItsHeaderTerms) {
    // Relies on the names being numbered from 1 to 23 without a gap. A new name needs a higher
    // bound here, or it goes unchecked.
    for (int v = 1; v <= 23; ++v) {
        const auto name = static_cast<S>(v);
        SubMatrixScreen* screen = Screen(name);
        ASSERT_NE(screen, nullptr) << v;
        EXPECT_EQ(screen->SubscreenName, name);
        EXPECT_EQ(screen->HeaderTerm, HeaderTermOf(name));
        EXPECT_TRUE(screen->HeaderWidget) << v;
        // Counted over all sections, so a page that no pager holds fails just as one held by two
        // does.
        int holders = 0;
        for (NavScreenSection* section : nav.Sections) {
            holders += section->ScreenSwiper->Holds(screen) ? 1 : 0;
        }
        EXPECT_EQ(holders, 1) << SubscreenNameText(name);
    }
}

TEST_F(NavigationFixture, SectionSlideNotifiesOnlyWhenItEndsWithTheSectionsSubscreen) {
    // The three recorders are in place before the request, so an event raised too early, at the
    // start of the slide, would be caught.
    Recorder<NavScreenSection> sectionUpdates(
        Asset<GameEventOfNavScreenSection>("SE_CurrentNavSectionUpdated"));
    Recorder<SubMatrixScreen> crumbs(
        Asset<GameEventOfSubMatrixScreen>("SE_CurrentBreadcrumbSubscreenUpdated"));
    Recorder<SubMatrixScreen> screens(Asset<GameEventOfSubMatrixScreen>("SE_CurrentScreenUpdated"));
    auto& navigate = Asset<GameEventOfNavScreenSection>("SE_NavigateToSection");

    navigate.Raise(&Section("Store"));
    EXPECT_EQ(CurrentSection(), &Section("Store"));  // the variable moves at once
    Frames(1);
    // Two sections are 1080 units: 0.9375 s of real time.
    EXPECT_NEAR(nav.Controller->TweenTime(), 0.9375f, 1e-4f);
    // About 0.85 s into a slide of 0.9375 s: the strip is between the two pages and nothing has
    // been announced. The next 0.2 s take it past the end. Offsets fall as the index rises, hence
    // less than page 2 and greater than page 4.
    Wait(0.85);
    EXPECT_TRUE(sectionUpdates.seen.empty());
    EXPECT_LT(StripX(), PageX(2));
    EXPECT_GT(StripX(), PageX(4));
    Wait(0.2);
    EXPECT_FLOAT_EQ(StripX(), PageX(4));
    ASSERT_EQ(sectionUpdates.seen.size(), 1u);
    EXPECT_EQ(sectionUpdates.seen[0], &Section("Store"));
    // The breadcrumbs and the screen event get one notice each, for the sub-screen the Store pager
    // stands on, although the request named only the section.
    ASSERT_EQ(crumbs.seen.size(), 1u);
    EXPECT_EQ(crumbs.seen[0], Screen(S::BundlesScreen));
    ASSERT_EQ(screens.seen.size(), 1u);
    EXPECT_EQ(screens.seen[0], Screen(S::BundlesScreen));
    EXPECT_TRUE(nav.FooterButtons[4]->IsHighlighted());
    EXPECT_FALSE(nav.FooterButtons[2]->IsHighlighted());
}

TEST_F(NavigationFixture, SlideStoppedByANewerRequestRaisesNothing) {
    Recorder<NavScreenSection> sectionUpdates(
        Asset<GameEventOfNavScreenSection>("SE_CurrentNavSectionUpdated"));
    auto& navigate = Asset<GameEventOfNavScreenSection>("SE_NavigateToSection");
    navigate.Raise(&Section("Store"));
    // Long enough for the slide to be under way and well short of its 0.9375 s. The newer request
    // then replaces it, so the Store is never announced and the one event seen belongs to
    // Character.
    Wait(0.3);
    navigate.Raise(&Section("Character"));
    Wait(2.0);
    ASSERT_EQ(sectionUpdates.seen.size(), 1u);
    EXPECT_EQ(sectionUpdates.seen[0], &Section("Character"));
    EXPECT_FLOAT_EQ(StripX(), PageX(0));
}

// There is no distance to slide here, but whoever waits for the update event after a request must
// still get it.
TEST_F(NavigationFixture, RequestForTheCurrentSectionStillNotifies) {
    Recorder<NavScreenSection> sectionUpdates(
        Asset<GameEventOfNavScreenSection>("SE_CurrentNavSectionUpdated"));
    Asset<GameEventOfNavScreenSection>("SE_NavigateToSection").Raise(&Section("Combat"));
    Frames(2);
    EXPECT_EQ(sectionUpdates.seen.size(), 1u);
}

TEST_F(NavigationFixture, ByNameRequestMovesSectionAndPagerAndUnknownNameMovesNothing) {
    auto& byName = Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName");
    byName.Raise(S::ForgeScreen);
    Wait(2.0);
    EXPECT_EQ(CurrentSection(), &Section("Gear"));
    EXPECT_EQ(Pager("Gear").Current(), Screen(S::ForgeScreen));
    // Moving the section is not enough: the pager inside it must also have come to rest on the
    // third page, where the requested screen is.
    EXPECT_FLOAT_EQ(ContentX("Gear"), PageX(2));

    // With its node switched off the screen no longer counts as a target, so its name is treated
    // as unknown and the Gear section stays.
    Screen(S::BoostsScreen)->GetNode().SetActive(false);
    byName.Raise(S::BoostsScreen);
    Wait(2.0);
    EXPECT_EQ(CurrentSection(), &Section("Gear"));
}

// Visits the quest page, then two pages of the Store, and walks back over both. The first back
// pages within the Store, the second changes the section, and one step forward returns to the
// Store. The quest page was never tapped, so the start of the navigation must have entered it in
// the breadcrumbs.
TEST_F(NavigationFixture, FooterTapsSectionThenSubMenuEntryThenBreadcrumbBackAndForward) {
    ASSERT_TRUE(driver.Tap("Foot Store"));
    Wait(1.2);
    EXPECT_EQ(CurrentSection(), &Section("Store"));
    EXPECT_TRUE(nav.SubMenus[4]->CurrentNavStateOpen);
    ASSERT_TRUE(driver.Tap("SubMenu Store/EventBundlesScreen"));
    Wait(1.5);
    EXPECT_EQ(Pager("Store").Current(), Screen(S::EventBundlesScreen));
    EXPECT_FLOAT_EQ(ContentX("Store"), PageX(2));
    auto* title = canvas.FindDeep("Header Store")->Find("Titles/Title")->GetComponent<ui::LocalizedText>();
    EXPECT_EQ(title->Term(), HeaderTermOf(S::EventBundlesScreen));

    ASSERT_TRUE(driver.Tap("Breadcrumbs/Back"));
    Wait(1.5);
    EXPECT_EQ(Pager("Store").Current(), Screen(S::BundlesScreen));
    ASSERT_TRUE(driver.Tap("Breadcrumbs/Back"));
    Wait(1.5);
    EXPECT_EQ(CurrentSection(), &Section("Combat"));
    EXPECT_EQ(Pager("Combat").Current(), Screen(S::QuestsScreen));
    ASSERT_TRUE(driver.Tap("Breadcrumbs/Forward"));
    Wait(1.5);
    EXPECT_EQ(CurrentSection(), &Section("Store"));
    EXPECT_FLOAT_EQ(StripX(), PageX(4));
}

TEST_F(NavigationFixture, SecondTapOnTheCurrentSectionTogglesItsSubMenuAndAMenuItOpensHidesByItself) {
    SubNavController& menu = *nav.SubMenus[2];
    ASSERT_TRUE(driver.Tap("Foot Combat"));  // already current: opens
    Wait(0.5);
    EXPECT_TRUE(menu.CurrentNavStateOpen);
    EXPECT_TRUE(menu.IsHiderPending());
    // Half a second after the tap the menu is open with its hider pending, and after three more
    // seconds it must have closed without another tap.
    Wait(3.0);
    EXPECT_FALSE(menu.CurrentNavStateOpen)
        << "a menu opened by hand goes away as one opened by a section tap";
    ASSERT_TRUE(driver.Tap("Foot Combat"));
    Wait(0.5);
    ASSERT_TRUE(menu.CurrentNavStateOpen);
    // This tap comes while the hider is still waiting, so the closing seen half a second later is
    // due to the tap.
    ASSERT_TRUE(driver.Tap("Foot Combat"));
    Wait(0.5);
    EXPECT_FALSE(menu.CurrentNavStateOpen);
    // A closed menu shrinks to its minimum height and its node stays in place.
    EXPECT_FLOAT_EQ(menu.Rect()->height(), menu.minHeight);
}

TEST_F(NavigationFixture, EverySubMenuOpensRightAboveItsFooterButton) {
    for (std::size_t i = 0; i < nav.Sections.size(); ++i) {
        const std::string id = nav.Sections[i]->ScreenId;
        ASSERT_TRUE(driver.Tap("Foot " + id));
        Wait(0.6);
        ASSERT_TRUE(nav.SubMenus[i]->CurrentNavStateOpen) << id;
        const ui::RectF menu = driver.Read("SubMenu " + id).rect;
        const ui::RectF button = driver.Read("Foot " + id).rect;
        // The menu has to span the middle of its button but need not be centred on it, since it
        // must also stay within the 540 units of the screen. That matters for the outermost
        // buttons.
        const float centre = button.x + button.w / 2.0f;
        EXPECT_LE(menu.x, centre) << id;
        EXPECT_GE(menu.x + menu.w, centre) << id;
        EXPECT_GE(menu.x, 0.0f) << id;
        EXPECT_LE(menu.x + menu.w, 540.0f) << id;
        // Screen positions count from the top, so the footer's upper edge lies at 960 - 110 = 850,
        // and the menu's lower edge has to meet it.
        EXPECT_NEAR(menu.y + menu.h, 960.0f - 110.0f, 0.5f) << id << ": it stands on the footer";
    }
}

TEST_F(NavigationFixture, AClosedSubMenuLeavesTheRowsBeneathItTappable) {
    // A row of the quest page where the adventure menu opens.
    engine::Node& row = Screen(S::QuestsScreen)->GetNode().AddChild("Row");
    auto& rect = row.AddComponent<ui::RectTransform>();
    // Stretched over the page's full width and fixed to its lower edge, 300 units high, so that
    // the open menu lies over it.
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetSizeDelta({0.0f, 300.0f});
    row.AddComponent<ui::Image>();
    int taps = 0;
    row.AddComponent<ui::Button>().onClick.AddListener([&taps] { ++taps; });
    Frames(2);
    // Shows that the row takes taps before any menu was opened. Without this, a failure below
    // could not be blamed on the closed menu.
    ASSERT_TRUE(driver.Tap("Row"));
    ASSERT_EQ(taps, 1);
    ASSERT_TRUE(driver.Tap("Foot Combat"));
    Wait(0.6);
    ASSERT_TRUE(nav.SubMenus[2]->CurrentNavStateOpen);
    ASSERT_TRUE(driver.Tap("Foot Combat"));
    Wait(0.6);
    ASSERT_FALSE(nav.SubMenus[2]->CurrentNavStateOpen);
    const ui::RectF where = driver.Read("Row").rect;
    // Eight taps, from 10 to 290 units down the 300 unit row, along the middle of the screen. One
    // tap could miss a narrow leftover of the menu that still catches input, so the row is probed
    // every 40 units.
    for (float y = where.y + 10.0f; y < where.y + where.h; y += 40.0f) {
        const int before = taps;
        driver.TapAt({270.0f, y});
        EXPECT_EQ(taps, before + 1) << "a tap at y " << y << " is swallowed";
    }
}

TEST_F(NavigationFixture, EverySectionHeaderNamesItsSubScreenAndASlideShowsTheDestinationFromItsStart) {
    auto title = [this](const std::string& section) {
        return canvas.FindDeep("Header " + section)
            ->Find("Titles/Title")
            ->GetComponent<ui::LocalizedText>()
            ->Term();
    };
    for (NavScreenSection* section : nav.Sections) {
        EXPECT_EQ(title(section->ScreenId), section->CurrentSubScreen()->HeaderTerm) << section->ScreenId;
    }
    Asset<GameEventOfSubMatrixScreen>("SE_NavigateToSubscreenAndSection").Raise(Screen(S::SettingsScreen));
    // Three frames are enough for the slide to have begun but not to have ended. The title must
    // already be the destination's by then, not change on arrival.
    Frames(3);
    ASSERT_NE(StripX(), PageX(2)) << "the slide is under way";
    EXPECT_EQ(title("Character"), HeaderTermOf(S::SettingsScreen));
    Wait(1.5);
    EXPECT_EQ(title("Character"), HeaderTermOf(S::SettingsScreen));
}

// Every header a player could see at this moment: on screen, not switched off.
std::vector<StandardHeaderScript*> HeadersOnScreen(engine::Node& canvas) {
    std::vector<StandardHeaderScript*> shown;
    for (StandardHeaderScript* header : canvas.GetComponentsInChildren<StandardHeaderScript>()) {
        const ui::RectF r = header->GetNode().GetComponent<ui::RectTransform>()->WorldRect();
        // Half a unit of tolerance at both edges of the 540 unit screen, so that a header parked
        // just outside is not counted because of rounding.
        if (r.x + r.w > 0.5f && r.x < 539.5f) {
            shown.push_back(header);
        }
    }
    return shown;
}

TEST_F(NavigationFixture, ASectionSlideShowsOneWholeHeaderWithTheDestinationsTitleFromItsStart) {
    struct Move {
        const char* what;
        // Returns nothing, because ASSERT_TRUE leaves its function with a plain return. A failed
        // tap therefore ends the lambda, not the test.
        std::function<void()> request;
        SubscreenName destination;
    };
    // The order matters, since a move starts where the one before it ended. The last goes back
    // from the settings screen and reaches the XP upgrades screen because the second move went
    // there.
    const std::vector<Move> moves{
        {"footer tap past the gear section", [this] { ASSERT_TRUE(driver.Tap("Foot Character")); },
         S::CharacterScreen},
        {"by name past two sections",
         [this] {
             Asset<GameEventOfSubscreenName>("SE_RequestSetSubscreenByName").Raise(S::XPUpgradesScreen);
         },
         S::XPUpgradesScreen},
        {"sub-screen and section, paging as well",
         [this] {
             Asset<GameEventOfSubMatrixScreen>("SE_NavigateToSubscreenAndSection")
                 .Raise(Screen(S::SettingsScreen));
         },
         S::SettingsScreen},
        {"breadcrumb back", [this] { ASSERT_TRUE(driver.Tap("Breadcrumbs/Back")); }, S::XPUpgradesScreen},
    };
    for (const Move& move : moves) {
        move.request();
        const std::string title = HeaderTermOf(move.destination);
        int frames = 0;
        // Steps before it looks, so at least one frame is examined even if the slide begins in
        // that frame. The title is compared in each frame of the slide, which catches a header
        // that is still the old one for a moment.
        do {
            Frames(1);
            ++frames;
            const std::vector<StandardHeaderScript*> shown = HeadersOnScreen(canvas);
            ASSERT_EQ(shown.size(), 1u) << move.what << ", frame " << frames;
            const ui::RectF r = shown[0]->GetNode().GetComponent<ui::RectTransform>()->WorldRect();
            // The header must fill the screen from its left edge throughout. One that travelled
            // with its section would be partly off screen during the slide.
            EXPECT_FLOAT_EQ(r.x, 0.0f) << move.what << ", frame " << frames << ": a cut-off header";
            EXPECT_FLOAT_EQ(r.w, 540.0f) << move.what << ", frame " << frames;
            EXPECT_EQ(shown[0]->HeaderLocalize->Term(), title) << move.what << ", frame " << frames;
        } while (nav.Controller->IsSliding());
        // Guards against a loop that ends at once, in which case the checks above would have seen
        // hardly any of the slide.
        EXPECT_GT(frames, 20) << move.what << ": the slide was watched while under way";
        Wait(1.0);
        // Looked at again a second after the slide, in case the notices raised at its end switch
        // the header or its title.
        const std::vector<StandardHeaderScript*> after = HeadersOnScreen(canvas);
        ASSERT_EQ(after.size(), 1u) << move.what;
        EXPECT_EQ(after[0]->HeaderLocalize->Term(), title) << move.what;
    }
    // A pager paging in a section not on display leaves the shown header alone.
    Asset<GameEventOfSubMatrixScreen>("SE_RequestSetSubScreen").Raise(Screen(S::DungeonsScreen));
    Wait(1.0);
    const std::vector<StandardHeaderScript*> shown = HeadersOnScreen(canvas);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->HeaderLocalize->Term(), HeaderTermOf(S::XPUpgradesScreen));
}

TEST_F(NavigationFixture, ABreadcrumbArrowWithNothingBehindItCannotBePressedAndLooksIt) {
    auto look = [this](const char* arrow) {
        return canvas.FindDeep("Breadcrumbs")->Find(arrow)->GetComponent<ui::CanvasGroup>()->alpha;
    };
    // Taken from a newly made button, so the expected dimming follows the default and is not a
    // number repeated here.
    const float unavailable = ui::Button().disabledAlpha;
    // At the start the quest page is current and no other page has been visited, so there is
    // nothing to go to in either direction.
    EXPECT_FALSE(driver.Read("Breadcrumbs/Back").interactable);
    EXPECT_FALSE(driver.Read("Breadcrumbs/Forward").interactable);
    EXPECT_FLOAT_EQ(look("Back"), unavailable);
    // One move gives the back arrow a target and full opacity. The forward arrow stays dimmed,
    // because it gains a target only from a step back.
    ASSERT_TRUE(driver.Tap("Foot Store"));
    Wait(1.5);
    EXPECT_TRUE(driver.Read("Breadcrumbs/Back").interactable);
    EXPECT_FLOAT_EQ(look("Back"), 1.0f);
    EXPECT_FALSE(driver.Read("Breadcrumbs/Forward").interactable);
    EXPECT_FLOAT_EQ(look("Forward"), unavailable);
}

}  // namespace vr::test
