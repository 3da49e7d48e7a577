/*
 * Moves one step back or forward through History and keeps the two arrows in line with what is
 * left. A step takes the last live entry of one list as target, puts the manager's current screen
 * on the other list, requests the navigation and records the target as current. Arrow changes go
 * out as events that this component also listens to while enabled, so RaiseBack and RaiseForward
 * end in ShowArrow.
 */
#include "app/navigation/BreadcrumbController.h"

#include "app/navigation/BreadcrumbHistory.h"
#include "app/navigation/BreadcrumbManager.h"
#include "app/navigation/BreadcrumbWidget.h"
#include "app/navigation/SubMatrixScreen.h"
#include "common/Debug.h"
#include "platform/engine/Asset.h"
#include "platform/ui/Button.h"

namespace vr {

namespace {

std::string NameOf(const SubMatrixScreen& screen) {
    return std::string(SubscreenNameText(screen.SubscreenName));
}

}  // namespace

void BreadcrumbController::Bind(engine::AssetBinder& binder) {
    binder.Field("History", History);
    binder.Field("SE_NavigateToSubscreenViaBreadcrumb", SE_NavigateToSubscreenViaBreadcrumb);
    binder.Field("SE_ForwardWidgetAnimate", SE_ForwardWidgetAnimate);
    binder.Field("SE_BackWidgetAnimate", SE_BackWidgetAnimate);
}

void BreadcrumbController::OnEnable() {
    // Both arrows start switched off, until an event asks for them.
    OnBackWidgetAnimate(false);
    OnForwardWidgetAnimate(false);
    backAnimate_.Listen<&BreadcrumbController::OnBackWidgetAnimate>(this, SE_BackWidgetAnimate);
    forwardAnimate_.Listen<&BreadcrumbController::OnForwardWidgetAnimate>(this, SE_ForwardWidgetAnimate);
}

void BreadcrumbController::OnDisable() {
    backAnimate_.Stop<&BreadcrumbController::OnBackWidgetAnimate>(this, SE_BackWidgetAnimate);
    forwardAnimate_.Stop<&BreadcrumbController::OnForwardWidgetAnimate>(this, SE_ForwardWidgetAnimate);
}

// With back [A, B], current C and an empty forward list, a tap leaves back [A], current B and
// forward [C], and the forward arrow is shown.
void BreadcrumbController::OnBackButtonSelected() {
    if (!History) {
        return;
    }
    auto& back = History->BackwardHistory;
    auto& forward = History->ForwardHistory;
    // Afterwards the list is empty or ends in a live screen, which the dereference of target below
    // relies on.
    BreadcrumbHistory::DropMissingTail(back);
    vr::BreadcrumbManager* manager = BreadcrumbManager.Get();
    if (!back.empty() && manager) {
        SubMatrixScreen* target = back.back().Get();
        if (SubMatrixScreen* current = manager->CurrentScreen.Get()) {
            Debug::LogFormat("Adding {0} to forward history", NameOf(*current));
            forward.emplace_back(current);
        }
        back.pop_back();
        Debug::LogFormat("Should be navigating to {0}", NameOf(*target));
        if (SE_NavigateToSubscreenViaBreadcrumb) {
            SE_NavigateToSubscreenViaBreadcrumb->Raise(target);
        }
        manager->CurrentScreen = target;
        RaiseForward(!forward.empty());
    }
    // The pop may have exposed an entry whose screen is gone, so the tail is trimmed again before
    // the list is judged: with back [gone, B], going to B leaves nothing, and the back arrow is
    // hidden.
    BreadcrumbHistory::DropMissingTail(back);
    if (back.empty()) {
        RaiseBack(false);
    }
}

// The same step with the lists swapped: back [A], current B and forward [C] become back [A, B],
// current C and an empty forward list, so the back arrow is shown and the forward arrow hidden.
void BreadcrumbController::OnForwardButtonSelected() {
    if (!History) {
        return;
    }
    auto& back = History->BackwardHistory;
    auto& forward = History->ForwardHistory;
    BreadcrumbHistory::DropMissingTail(forward);
    vr::BreadcrumbManager* manager = BreadcrumbManager.Get();
    if (!forward.empty() && manager) {
        SubMatrixScreen* target = forward.back().Get();
        if (SubMatrixScreen* current = manager->CurrentScreen.Get()) {
            back.emplace_back(current);
        }
        forward.pop_back();
        Debug::LogFormat("Should be navigating to {0}", NameOf(*target));
        if (SE_NavigateToSubscreenViaBreadcrumb) {
            SE_NavigateToSubscreenViaBreadcrumb->Raise(target);
        }
        manager->CurrentScreen = target;
        RaiseBack(!back.empty());
    }
    BreadcrumbHistory::DropMissingTail(forward);
    if (forward.empty()) {
        RaiseForward(false);
    }
}

void BreadcrumbController::RaiseBack(bool show) {
    if (SE_BackWidgetAnimate) {
        SE_BackWidgetAnimate->Raise(show);
    }
}

void BreadcrumbController::RaiseForward(bool show) {
    if (SE_ForwardWidgetAnimate) {
        SE_ForwardWidgetAnimate->Raise(show);
    }
}

namespace {

// An arrow with nothing behind it is not pressable and looks it.
void ShowArrow(BreadcrumbWidget* widget, ui::Button* button, bool show) {
    if (widget) {
        show ? widget->AnimateIn() : widget->AnimateOut();
    }
    if (button) {
        button->SetInteractable(show);
    }
}

}  // namespace

void BreadcrumbController::OnBackWidgetAnimate(bool show) {
    ShowArrow(BackWidget.Get(), BackButton.Get(), show);
}

void BreadcrumbController::OnForwardWidgetAnimate(bool show) {
    ShowArrow(ForwardWidget.Get(), ForwardButton.Get(), show);
}

}  // namespace vr
