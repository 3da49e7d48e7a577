/*
 * Pages a content rectangle between its sub-screens, by finger drag or by event. A drag locks to
 * one axis, becomes a compass direction and on release picks a neighbour; an event names a screen,
 * which is looked up or checked first. Both routes usually end in NavigateTo, which records the
 * screen in SO_CurrentSubScreen, updates the header and starts a slide that announces the screen
 * on arrival. SetSubScreen instead jumps, for the default page and for combat modes. The recorded
 * screen changes before the content moves, so the position may lag behind it.
 */
#include "app/navigation/SubScreenSwiper.h"

#include "app/navigation/EasedSlide.h"
#include "app/navigation/SubMatrixScreen.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/Debug.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vr {

namespace {

// Modes without a page of their own, NonCombat among them, fall to the quests page, so the caller
// has a name to look up whatever the mode.
SubscreenName CombatScreenFor(CombatMode mode) {
    switch (mode) {
        case CombatMode::EventVaultreach:
            return SubscreenName::EventsScreen;
        case CombatMode::Tower:
            return SubscreenName::TowerScreen;
        case CombatMode::Vaultreach:
            return SubscreenName::DungeonsScreen;
        default:
            return SubscreenName::QuestsScreen;
    }
}

// The one sub-screen of that name; two of them break the scene's invariant.
SubMatrixScreen* FindByName(const std::vector<SubMatrixScreen*>& screens, SubscreenName name,
                            bool& ambiguous) {
    SubMatrixScreen* found = nullptr;
    ambiguous = false;
    for (SubMatrixScreen* screen : screens) {
        if (screen->SubscreenName != name) {
            continue;
        }
        // Null is returned both for no match and for two, so the flag tells them apart: callers
        // log an error for the second and quietly ignore the first.
        if (found) {
            ambiguous = true;
            return nullptr;
        }
        found = screen;
    }
    return found;
}

float Sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

}  // namespace

void SubScreenSwiper::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CurrentSubScreen", SO_CurrentSubScreen);
    binder.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    binder.Field("SE_SwipeEnabledGameEvent", SE_SwipeEnabledGameEvent);
    binder.Field("SE_RequestSetSubScreen", SE_RequestSetSubScreen);
    binder.Field("SE_RequestSetSubScreenById", SE_RequestSetSubScreenById);
    binder.Field("SE_NavigateToSubscreenAndSection", SE_NavigateToSubscreenAndSection);
    binder.Field("SE_NavigateToSubscreenViaBreadcrumb", SE_NavigateToSubscreenViaBreadcrumb);
    binder.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    binder.Field("SE_CurrentSubScreenUpdated", SE_CurrentSubScreenUpdated);
    binder.Field("SE_CurrentBreadcrumbSubscreenUpdated", SE_CurrentBreadcrumbSubscreenUpdated);
}

void SubScreenSwiper::OnEnable() {
    swipeEnabled_.Listen<&SubScreenSwiper::OnSwipeEnabled>(this, SE_SwipeEnabledGameEvent);
    requestSetSubScreen_.Listen<&SubScreenSwiper::OnRequestSetSubScreen>(this, SE_RequestSetSubScreen);
    requestById_.Listen<&SubScreenSwiper::OnRequestSetSubscreenById>(this, SE_RequestSetSubScreenById);
    subscreenAndSection_.Listen<&SubScreenSwiper::OnNavigateToSubscreenAndSection>(
        this, SE_NavigateToSubscreenAndSection);
    viaBreadcrumb_.Listen<&SubScreenSwiper::OnNavigateToSubscreenViaBreadcrumb>(
        this, SE_NavigateToSubscreenViaBreadcrumb);
    if (IsCombatSectionSwiper) {
        combatModeUpdated_.Listen<&SubScreenSwiper::OnCombatModeUpdated>(this, SE_CurrentCombatModeUpdated);
    }
}

void SubScreenSwiper::OnDisable() {
    swipeEnabled_.Stop<&SubScreenSwiper::OnSwipeEnabled>(this, SE_SwipeEnabledGameEvent);
    requestSetSubScreen_.Stop<&SubScreenSwiper::OnRequestSetSubScreen>(this, SE_RequestSetSubScreen);
    requestById_.Stop<&SubScreenSwiper::OnRequestSetSubscreenById>(this, SE_RequestSetSubScreenById);
    subscreenAndSection_.Stop<&SubScreenSwiper::OnNavigateToSubscreenAndSection>(
        this, SE_NavigateToSubscreenAndSection);
    viaBreadcrumb_.Stop<&SubScreenSwiper::OnNavigateToSubscreenViaBreadcrumb>(
        this, SE_NavigateToSubscreenViaBreadcrumb);
    // The flag must still have the value it had in OnEnable; if it were cleared in between, the
    // combat listener would not be stopped here.
    if (IsCombatSectionSwiper) {
        combatModeUpdated_.Stop<&SubScreenSwiper::OnCombatModeUpdated>(this, SE_CurrentCombatModeUpdated);
    }
}

std::vector<SubMatrixScreen*> SubScreenSwiper::SubScreens() const {
    if (!Content) {
        return {};
    }
    return subScreens_.Of(Content->GetNode());
}

// A requested screen may lie outside this pager's Content, so handlers ask here before they
// navigate. Null counts as not held, which lets them pass an event's argument straight in.
bool SubScreenSwiper::Holds(const SubMatrixScreen* screen) const {
    if (!screen) {
        return false;
    }
    const auto screens = SubScreens();
    return std::find(screens.begin(), screens.end(), screen) != screens.end();
}

SubMatrixScreen* SubScreenSwiper::Current() const {
    return SO_CurrentSubScreen ? SO_CurrentSubScreen->Value.Get() : nullptr;
}

bool SubScreenSwiper::IsCurrentSubscreenFirst() const {
    const auto screens = SubScreens();
    if (DisableHorizontal || screens.empty()) {
        return false;
    }
    return Current() == screens.front();
}

bool SubScreenSwiper::IsCurrentSubscreenLast() const {
    const auto screens = SubScreens();
    if (DisableVertical || screens.empty()) {
        return false;
    }
    return Current() == screens.back();
}

bool SubScreenSwiper::MultiTouch() const {
    ui::UiSystem* ui = ui::UiSystem::Of(GetEngine());
    return ui && ui->Events().ActiveTouchCount() > 1;
}

bool SubScreenSwiper::ToContentLocal(ui::Vec2 screenPoint, ui::Vec2& local) const {
    return Content && ui::RectTransform::ScreenPointToLocalPointInRectangle(*Content, screenPoint, local);
}

void SubScreenSwiper::OnBeginDrag(ui::PointerData& data) {
    if (!isInteractable) {
        Debug::LogWarning("OnBeginDrag: Swiping disabled");
        return;
    }
    // A slide still under way has to stop first, or it would go on writing the content's position
    // against the finger.
    StopPagerRoutines();
    if (MultiTouch()) {
        return;
    }
    swipeDirection = SwipeDirection::NoDirection;
    swipePath = SwipePath::None;
    dragStartPos = data.position;
    startTime = GetTime().time();
    ToContentLocal(data.position, subScreenPointerStartLocalCursor);
}

void SubScreenSwiper::OnDrag(ui::PointerData& data) {
    if (!isInteractable) {
        Debug::LogWarning("OnBeginDrag: Swiping disabled");
        return;
    }
    if (MultiTouch()) {
        return;
    }
    ui::Vec2 local;
    if (!ToContentLocal(data.position, local)) {
        return;
    }
    // The axis is chosen once per drag, from the larger component, and kept until release, so a
    // page cannot turn from sideways to upright midway. A pull of (12, -5) locks Horizontal; equal
    // components, or a larger one on a disabled axis, leave None, and the next drag event tries
    // again.
    if (swipePath == SwipePath::None) {
        RefreshBounds();
        const ui::Vec2 d = local - subScreenPointerStartLocalCursor;
        if (std::fabs(d.x) > std::fabs(d.y) && !DisableHorizontal) {
            swipePath = SwipePath::Horizontal;
        } else if (std::fabs(d.x) < std::fabs(d.y) && !DisableVertical) {
            swipePath = SwipePath::Vertical;
        }
        if (swipePath == SwipePath::None) {
            return;
        }
    }
    swipeDirection = RecognizeDirection(data.position);
    if (swipeDirection == SwipeDirection::NoDirection) {
        return;
    }
    RefreshBounds();
    ui::Vec2 position = Content->anchoredPosition();
    // The point is measured inside the content, which has itself moved since the press, so this
    // difference is the part not yet followed, not the whole pull. At a scale of 1, if the finger
    // has gone 30 units right and the content 20, pulled.x is 10, and adding it to the current
    // position catches up.
    const ui::Vec2 pulled = local - subScreenPointerStartLocalCursor;
    if (swipePath == SwipePath::Horizontal) {
        position.x += pulled.x;
    } else {
        position.y += pulled.y;
    }
    if (!ValidateSwipeDirection(swipeDirection)) {
        return;
    }
    DragContent(position);
}

// Here velocity holds the distance from the press in screen units; time is tested just as a limit.
// With a threshold of 50, a point 60 left of the press gives -60 and East, the next page, while 60
// right gives West, the one before. OnDrag stores each new answer, so moving back within the
// threshold clears the direction and the release then keeps the current page.
SwipeDirection SubScreenSwiper::RecognizeDirection(ui::Vec2 screenPosition) {
    if (swipePath == SwipePath::Horizontal && !DisableHorizontal) {
        velocity.x = screenPosition.x - dragStartPos.x;
    } else if (swipePath == SwipePath::Vertical && !DisableVertical) {
        velocity.y = screenPosition.y - dragStartPos.y;
    } else {
        return SwipeDirection::NoDirection;
    }
    // From swipeTime on, a drag event yields no direction: OnDrag stops moving the content, and a
    // release after that returns to the current page.
    if (GetTime().time() - startTime >= swipeTime) {
        return SwipeDirection::NoDirection;
    }
    const auto threshold = static_cast<float>(swipeVelocityThreshold);
    if (swipePath == SwipePath::Horizontal) {
        if (std::fabs(velocity.x) > threshold) {
            return velocity.x > 0.0f ? SwipeDirection::West : SwipeDirection::East;
        }
        return SwipeDirection::NoDirection;
    }
    if (std::fabs(velocity.y) > threshold) {
        return velocity.y > 0.0f ? SwipeDirection::South : SwipeDirection::North;
    }
    return SwipeDirection::NoDirection;
}

// North and West lead back in screen order, South and East forward. The answer decides whether the
// content follows the finger; swipeDirection stays set either way, and ScreenChangeValidate judges
// it again on release.
bool SubScreenSwiper::ValidateSwipeDirection(SwipeDirection direction) const {
    switch (direction) {
        case SwipeDirection::North:
            return !IsCurrentSubscreenFirst() && !DisableVertical;
        case SwipeDirection::South:
            return !IsCurrentSubscreenLast() && !DisableVertical;
        case SwipeDirection::East:
            return !IsCurrentSubscreenLast() && !DisableHorizontal;
        case SwipeDirection::West:
            return !IsCurrentSubscreenFirst() && !DisableHorizontal;
        default:
            return false;
    }
}

// Both boxes are expressed in this node's own space, so DragContent can compare their edges
// directly. They describe the content where it stands now and go stale once it moves, hence the
// repeated calls during a drag.
void SubScreenSwiper::RefreshBounds() {
    const auto* own = GetNode().GetComponent<ui::RectTransform>();
    if (!own || !Content) {
        return;
    }
    const auto boxOf = [own](const ui::RectTransform& rect) {
        // Starting from the extremes lets the first corner replace both. It has to be lowest() for
        // the upper bound, because min() of a float is a tiny positive number and would be wrong
        // for a box wholly on the negative side.
        ui::Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        ui::Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
        for (const ui::Vec2 corner : rect.GetWorldCorners()) {
            const ui::Vec2 p = own->InverseTransformPoint(corner);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return SwipeBounds{(lo + hi) * 0.5f, hi - lo};
    };
    viewBounds = boxOf(*own);
    contentBounds = boxOf(*Content);
    const float excess = viewBounds.size.x - contentBounds.size.x;
    // Content narrower than the view is treated as filling it, or the gap would be taken for
    // overshoot. The shift keeps the pivot side in place: a view of 1000, content of 600 and pivot
    // 0 give an excess of 400 and move the centre by 200, so the left edge stays and the extra
    // width lies to the right.
    if (excess > 0.0f) {
        contentBounds.size.x = viewBounds.size.x;
        contentBounds.center.x -= excess * (Content->pivot().x - 0.5f);
    }
}

// Lets the page be pulled past its edge against growing resistance. The overshoot is first taken
// back in full, then a reduced part is returned: with a view 1000 wide and the left edge pulled
// 200 inside it, overshoot is -200 and the returned part is (1 - 1 / 1.11) * 1000, about 99. That
// part stays below the view's width however far the pull goes. The limit applies to x; y passes
// through as given.
void SubScreenSwiper::DragContent(ui::Vec2 position) {
    const ui::Vec2 delta = position - Content->anchoredPosition();
    float overshoot = 0.0f;
    if (contentBounds.Left() + delta.x > viewBounds.Left()) {
        overshoot = viewBounds.Left() - (contentBounds.Left() + delta.x);
    } else if (contentBounds.Right() + delta.x < viewBounds.Right()) {
        overshoot = viewBounds.Right() - (contentBounds.Right() + delta.x);
    }
    position.x += overshoot;
    if (overshoot != 0.0f) {
        const float w = viewBounds.size.x;
        position.x -= (1.0f - 1.0f / (std::fabs(overshoot) * 0.55f / w + 1.0f)) * w * Sign(overshoot);
    }
    if (position != Content->anchoredPosition()) {
        Content->SetAnchoredPosition(position);
        RefreshBounds();
    }
}

void SubScreenSwiper::OnEndDrag(ui::PointerData&) {
    if (MultiTouch()) {
        return;
    }
    if (!isInteractable) {
        // Swiping was switched off under the finger: put the page back rather
        // than leave the content between two sub-screens.
        if (SubMatrixScreen* current = Current(); current && current->ScreenRect()) {
            StopPagerRoutines();
            // Going round NavigateTo with both flags off means this return raises no event and
            // logs no analytics.
            StartPageMove(current->ScreenRect()->anchoredPosition() * -1.0f, false, false);
        }
        swipeDirection = SwipeDirection::NoDirection;
        swipePath = SwipePath::None;
        return;
    }
    // A release without a swipe navigates too: OnBeginDrag stopped any move under way together
    // with its announcement, so going to the current page both puts the content back and announces
    // it.
    if (SubMatrixScreen* target = ScreenChangeValidate()) {
        NavigateTo(target, true);
    } else if (SubMatrixScreen* current = Current()) {
        NavigateTo(current, true);
    }
    swipeDirection = SwipeDirection::NoDirection;
    swipePath = SwipePath::None;
}

// May return the current screen itself: where an end test holds, the index is left alone and
// NavigateTo slides the same page back into place.
SubMatrixScreen* SubScreenSwiper::ScreenChangeValidate() const {
    if (swipeDirection == SwipeDirection::NoDirection) {
        return nullptr;
    }
    const auto screens = SubScreens();
    const auto it = std::find(screens.begin(), screens.end(), Current());
    long i = it == screens.end() ? -1 : static_cast<long>(it - screens.begin());
    switch (swipeDirection) {
        case SwipeDirection::North:
            if (!DisableVertical && !IsCurrentSubscreenFirst()) {
                --i;
            }
            break;
        case SwipeDirection::South:
            if (!DisableVertical && !IsCurrentSubscreenLast()) {
                ++i;
            }
            break;
        case SwipeDirection::East:
            if (!DisableHorizontal && !IsCurrentSubscreenLast()) {
                ++i;
            }
            break;
        case SwipeDirection::West:
            if (!DisableHorizontal && !IsCurrentSubscreenFirst()) {
                --i;
            }
            break;
        default:
            break;
    }
    // The end tests answer false while the axis flag they read is set, so a step can leave the
    // list: with DisableVertical set, East from the last of three screens makes i 3. Null then
    // sends OnEndDrag back to the current page. A current screen missing from the list starts at
    // -1 and is caught here too, unless the step raises it to 0.
    if (i < 0 || i >= static_cast<long>(screens.size())) {
        return nullptr;
    }
    return screens[static_cast<std::size_t>(i)];
}

void SubScreenSwiper::SetContentAnchoredPosition(ui::Vec2 position) {
    if (Content && !SamePosition(Content->anchoredPosition(), position)) {
        Content->SetAnchoredPosition(position);
    }
}

// Stops all routines of this component, not just the slide, so a pending DisconnectCombatMode goes
// as well.
void SubScreenSwiper::StopPagerRoutines() {
    StopAllRoutines();
    pageMove_ = {};
    disconnect_ = {};
}

// The variable is set before the slide starts because AnnounceCurrent reads it at the end.
// Stopping earlier routines makes a newer request replace an older one along with its
// announcement. A screen without a rectangle is refused before anything changes.
void SubScreenSwiper::NavigateTo(SubMatrixScreen* screen, bool notifyBreadcrumbListeners) {
    if (!screen || !SO_CurrentSubScreen || !screen->ScreenRect()) {
        return;
    }
    SO_CurrentSubScreen->Value = engine::Handle<SubMatrixScreen>(screen);
    // The header names where the page goes from the start of the move, so a
    // section sliding in at the same time shows it too.
    screen->ShowInHeader();
    StopPagerRoutines();
    // The content moves opposite to the page it should show: a page at x = 1080 needs the content
    // at -1080.
    StartPageMove(screen->ScreenRect()->anchoredPosition() * -1.0f, true, notifyBreadcrumbListeners);
}

void SubScreenSwiper::StartPageMove(ui::Vec2 target, bool announce, bool notifyBreadcrumbListeners) {
    pageMove_ = StartRoutine(PageMove(target, announce, notifyBreadcrumbListeners));
}

engine::Routine SubScreenSwiper::PageMove(ui::Vec2 target, bool announce, bool notifyBreadcrumbListeners) {
    // The slide starts from wherever the content stands after this wait, while the target was
    // worked out by the caller before it.
    co_await engine::EndOfFrame{};
    if (!Content) {
        co_return;
    }
    EasedSlide slide(Content->anchoredPosition(), target, HorizontalUnitsPerHalfSecond,
                     VerticalUnitsPerHalfSecond);
    tweenTime = slide.Duration();
    while (slide.Running()) {
        // Unscaled time keeps the page moving while game time is paused.
        SetContentAnchoredPosition(slide.Step(GetTime().unscaledDeltaTime()));
        co_await engine::NextFrame{};
    }
    // Puts the content on the target itself, whatever the last step gave, before listeners are
    // told.
    SetContentAnchoredPosition(target);
    if (announce) {
        AnnounceCurrent(notifyBreadcrumbListeners);
    }
}

engine::Routine SubScreenSwiper::AnnounceFollowed() {
    co_await engine::EndOfFrame{};
    AnnounceCurrent(true);
}

// Reads the current screen at the moment of the call, so it reports the latest one recorded. If
// there is none, the events carry null and analytics get the text for NotSet.
void SubScreenSwiper::AnnounceCurrent(bool notifyBreadcrumbListeners) {
    SubMatrixScreen* current = Current();
    if (SE_CurrentSubScreenUpdated) {
        SE_CurrentSubScreenUpdated->Raise(current);
    }
    if (notifyBreadcrumbListeners) {
        Debug::LogFormat("NOTIFYING BREADCRUM LISTNERS");
        if (SE_CurrentBreadcrumbSubscreenUpdated) {
            SE_CurrentBreadcrumbSubscreenUpdated->Raise(current);
        }
    }
    const std::string name(SubscreenNameText(current ? current->SubscreenName : SubscreenName::NotSet));
    AnalyticsManager::LogEvent("SwipeToView", cloud::ParameterNames::ItemId, std::string_view(name));
    AnalyticsManager::LogEvent("ScreenView", std::vector<AnalyticsParameter>{AnalyticsParameter(
                                                 std::string(cloud::ParameterNames::ItemId), name)});
}

// Listeners are told before the content moves, whereas NavigateTo tells them after the slide, and
// no breadcrumb event or analytics follow. A null screen clears the current one and leaves the
// content where it is.
void SubScreenSwiper::SetSubScreen(SubMatrixScreen* screen, bool notify) {
    if (const auto* own = GetNode().GetComponent<ui::RectTransform>()) {
        const ui::RectF rect = own->rect();
        for (SubMatrixScreen* each : SubScreens()) {
            if (ui::RectTransform* r = each->ScreenRect()) {
                r->SetSizeDelta({rect.w, rect.h});
                r->SetLocalScale({1.0f, 1.0f});
            }
        }
    }
    if (SO_CurrentSubScreen) {
        SO_CurrentSubScreen->Value = engine::Handle<SubMatrixScreen>(screen);
    }
    if (screen) {
        screen->ShowInHeader();
    }
    if (notify && SE_CurrentSubScreenUpdated) {
        SE_CurrentSubScreenUpdated->Raise(screen);
    }
    if (screen && screen->ScreenRect()) {
        SetContentAnchoredPosition(screen->ScreenRect()->anchoredPosition() * -1.0f);
    }
}

// Null asks for the default page, which is set by a jump and without an event. With
// FollowsRequestedSlides the page is recorded and announced at the end of the frame, but its
// content position is left alone.
void SubScreenSwiper::OnRequestSetSubScreen(SubMatrixScreen* screen) {
    if (!screen) {
        SetSubScreen(DefaultScreen.Get(), false);
    } else if (!Holds(screen)) {
        return;
    } else if (FollowsRequestedSlides && SO_CurrentSubScreen) {
        SO_CurrentSubScreen->Value = engine::Handle<SubMatrixScreen>(screen);
        screen->ShowInHeader();
        StopPagerRoutines();
        pageMove_ = StartRoutine(AnnounceFollowed());
    } else {
        NavigateTo(screen, true);
    }
}

void SubScreenSwiper::OnRequestSetSubscreenById(SubscreenName name) {
    bool ambiguous = false;
    SubMatrixScreen* found = FindByName(SubScreens(), name, ambiguous);
    if (ambiguous) {
        Debug::LogErrorFormat("Two sub-screens of one pager are named {0}",
                              std::string(SubscreenNameText(name)));
        return;
    }
    if (!found) {
        return;
    }
    // Listeners get this event before the move and again from AnnounceCurrent at its end; at this
    // first raise SO_CurrentSubScreen has not yet been given the new screen.
    if (SE_CurrentSubScreenUpdated) {
        SE_CurrentSubScreenUpdated->Raise(found);
    }
    NavigateTo(found, true);
}

void SubScreenSwiper::OnNavigateToSubscreenAndSection(SubMatrixScreen* screen) {
    if (Holds(screen)) {
        NavigateTo(screen, true);
    }
}

void SubScreenSwiper::OnNavigateToSubscreenViaBreadcrumb(SubMatrixScreen* screen) {
    if (Holds(screen)) {
        // Passing false keeps a move that came from a breadcrumb from being reported back to the
        // breadcrumb listeners.
        NavigateTo(screen, false);
    }
}

void SubScreenSwiper::OnCombatModeUpdated() {
    const SubscreenName name =
        CombatScreenFor(SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat);
    bool ambiguous = false;
    SubMatrixScreen* found = FindByName(SubScreens(), name, ambiguous);
    if (ambiguous) {
        Debug::LogErrorFormat("Two sub-screens of one pager are named {0}",
                              std::string(SubscreenNameText(name)));
        return;
    }
    if (!found) {
        return;
    }
    // The jump below is SetSubScreen because NavigateTo stops all routines and would take this one
    // with it. A mode without a matching page has returned above, so the listener stays for a
    // later update.
    disconnect_ = StartRoutine(DisconnectCombatMode());
    SetSubScreen(found, true);
}

engine::Routine SubScreenSwiper::DisconnectCombatMode() {
    // Not inside the handler: the event's listener list must not change
    // while it dispatches.
    co_await engine::EndOfFrame{};
    combatModeUpdated_.Unregister(SE_CurrentCombatModeUpdated);
}

}  // namespace vr
