#pragma once

// The back and forward buttons over the breadcrumb history. A tap moves one
// step through the lists before any navigation has happened and asks for the
// sub-screen with the breadcrumb request, which the navigation obeys without
// reporting back. Entries of sub-screens that are gone are dropped, never
// logged or asked for; a step from no current sub-screen leaves nothing to
// come back to. The buttons stay tappable while their arrow is hidden.

#include "app/navigation/EventHook.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace ui {
class Button;
}

class BreadcrumbHistory;
class BreadcrumbManager;
class BreadcrumbWidget;

class BreadcrumbController : public engine::Component {
public:
    engine::Handle<BreadcrumbWidget> BackWidget;
    engine::Handle<BreadcrumbWidget> ForwardWidget;
    engine::Handle<ui::Button> BackButton;
    engine::Handle<ui::Button> ForwardButton;
    engine::Handle<vr::BreadcrumbManager> BreadcrumbManager;
    BreadcrumbHistory* History = nullptr;
    GameEventOfSubMatrixScreen* SE_NavigateToSubscreenViaBreadcrumb = nullptr;
    GameEventBool* SE_ForwardWidgetAnimate = nullptr;
    GameEventBool* SE_BackWidgetAnimate = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BreadcrumbController"; }

    void OnBackButtonSelected();
    void OnForwardButtonSelected();
    void OnBackWidgetAnimate(bool show);
    void OnForwardWidgetAnimate(bool show);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RaiseBack(bool show);
    void RaiseForward(bool show);

    EventHook<bool> backAnimate_;
    EventHook<bool> forwardAnimate_;
};

}  // namespace vr
