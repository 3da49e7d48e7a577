#pragma once

// The pager of one main section: it shows exactly one of the section's
// sub-screens. A quick swipe (more than 50 px of travel within 0.5 s of game
// time) pages to the neighbour, with the content following the finger and
// stretching elastically past the horizontal ends; requests page with an
// eased move in real time. At most one page move runs per pager: a new move
// or a new drag stops the one under way. The sub-screen list is gathered from
// the hierarchy again whenever the tree has changed since it was last
// gathered, so it always reads as the hierarchy stands. The combat section's pager follows the first
// combat-mode change after each enable with an instant jump.

#include "app/navigation/EventHook.h"
#include "app/navigation/SubscreenName.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentsUnder.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Vec2.h"

#include <string>
#include <vector>

namespace vr {

namespace ui {
class RectTransform;
}

class SubMatrixScreen;

enum class SwipeDirection : int { NoDirection = 0, North = 1, East = 2, South = 3, West = 4 };
enum class SwipePath : int { None = 0, Horizontal = 1, Vertical = 2 };

// An axis-aligned box in the pager's local space.
struct SwipeBounds {
    ui::Vec2 center;
    ui::Vec2 size;
    float Left() const { return center.x - size.x * 0.5f; }
    float Right() const { return center.x + size.x * 0.5f; }
};

class SubScreenSwiper : public engine::Component,
                        public ui::IBeginDragHandler,
                        public ui::IDragHandler,
                        public ui::IEndDragHandler {
public:
    static constexpr float swipeTime = 0.5f;
    static constexpr int swipeVelocityThreshold = 50;
    static constexpr float HorizontalUnitsPerHalfSecond = 576.0f;
    static constexpr float VerticalUnitsPerHalfSecond = 1164.0f;

    bool DisableHorizontal = false;
    bool DisableVertical = false;
    engine::Handle<SubMatrixScreen> DefaultScreen;
    engine::Handle<ui::RectTransform> Content;
    SubMatrixScreenVariable* SO_CurrentSubScreen = nullptr;
    bool IsCombatSectionSwiper = false;
    // Set when another component slides this pager's content on
    // SE_RequestSetSubScreen (the store's merchant selector): the pager then
    // takes the request as its current sub-screen, names it in the header and
    // announces it, and leaves the content to that component. Swipes,
    // breadcrumbs and requests by name still slide it here.
    bool FollowsRequestedSlides = false;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;

    GameEventBool* SE_SwipeEnabledGameEvent = nullptr;
    GameEventOfSubMatrixScreen* SE_RequestSetSubScreen = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubScreenById = nullptr;
    GameEventOfSubMatrixScreen* SE_NavigateToSubscreenAndSection = nullptr;
    GameEventOfSubMatrixScreen* SE_NavigateToSubscreenViaBreadcrumb = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentSubScreenUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentBreadcrumbSubscreenUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "SubScreenSwiper"; }

    void OnBeginDrag(ui::PointerData& data) override;
    void OnDrag(ui::PointerData& data) override;
    void OnEndDrag(ui::PointerData& data) override;

    void NavigateTo(SubMatrixScreen* screen, bool notifyBreadcrumbListeners);
    void SetSubScreen(SubMatrixScreen* screen, bool notify);
    bool IsCurrentSubscreenFirst() const;
    bool IsCurrentSubscreenLast() const;
    void OnCombatModeUpdated();

    void OnSwipeEnabled(bool enabled) { isInteractable = enabled; }
    void OnRequestSetSubScreen(SubMatrixScreen* screen);
    void OnRequestSetSubscreenById(SubscreenName name);
    void OnNavigateToSubscreenAndSection(SubMatrixScreen* screen);
    void OnNavigateToSubscreenViaBreadcrumb(SubMatrixScreen* screen);

    // The active sub-screens under Content, in hierarchy order.
    std::vector<SubMatrixScreen*> SubScreens() const;
    bool Holds(const SubMatrixScreen* screen) const;
    SubMatrixScreen* Current() const;

    bool IsInteractable() const { return isInteractable; }
    SwipeDirection CurrentSwipeDirection() const { return swipeDirection; }
    SwipePath CurrentSwipePath() const { return swipePath; }
    bool IsMoving() const { return pageMove_.IsRunning(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool MultiTouch() const;
    bool ToContentLocal(ui::Vec2 screenPoint, ui::Vec2& local) const;
    void RefreshBounds();
    SwipeDirection RecognizeDirection(ui::Vec2 screenPosition);
    bool ValidateSwipeDirection(SwipeDirection direction) const;
    void DragContent(ui::Vec2 position);
    SubMatrixScreen* ScreenChangeValidate() const;
    void SetContentAnchoredPosition(ui::Vec2 position);
    void StopPagerRoutines();
    void StartPageMove(ui::Vec2 target, bool announce, bool notifyBreadcrumbListeners);
    engine::Routine PageMove(ui::Vec2 target, bool announce, bool notifyBreadcrumbListeners);
    engine::Routine AnnounceFollowed();
    void AnnounceCurrent(bool notifyBreadcrumbListeners);
    engine::Routine DisconnectCombatMode();

    ui::Vec2 subScreenPointerStartLocalCursor;
    ui::Vec2 dragStartPos;
    float tweenTime = 0.0f;
    double startTime = 0.0;
    SwipeDirection swipeDirection = SwipeDirection::NoDirection;
    SwipePath swipePath = SwipePath::None;
    ui::Vec2 velocity;
    SwipeBounds contentBounds;
    SwipeBounds viewBounds;
    bool isInteractable = true;

    // SubScreens() until the tree changes: a page's
    // whole tree lies under Content, and the navigation asks for the list
    // several times for each request.
    engine::ComponentsUnder<SubMatrixScreen> subScreens_;
    engine::RoutineHandle pageMove_;
    engine::RoutineHandle disconnect_;
    EventHook<bool> swipeEnabled_;
    EventHook<SubMatrixScreen*> requestSetSubScreen_;
    EventHook<SubscreenName> requestById_;
    EventHook<SubMatrixScreen*> subscreenAndSection_;
    EventHook<SubMatrixScreen*> viaBreadcrumb_;
    EventHook<> combatModeUpdated_;
};

}  // namespace vr
