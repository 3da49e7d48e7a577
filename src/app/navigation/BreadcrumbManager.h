#pragma once

// Keeps the breadcrumb history from the reports of ordinary moves: each
// report clears the forward list and, when it names a new sub-screen, puts
// the one the history stood on at the end of the back list. Raises the arrow
// events as the lists fill and empty.

#include "app/navigation/EventHook.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

class BreadcrumbHistory;
class SubMatrixScreen;

class BreadcrumbManager : public engine::Component {
public:
    engine::Handle<SubMatrixScreen> CurrentScreen;
    BreadcrumbHistory* History = nullptr;
    GameEventOfSubMatrixScreen* SE_CurrentBreadcrumbSubscreenUpdated = nullptr;
    GameEventBool* SE_ForwardWidgetAnimate = nullptr;
    GameEventBool* SE_BackWidgetAnimate = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "BreadcrumbManager"; }

    void OnCurrentSubScreenUpdated(SubMatrixScreen* screen);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<SubMatrixScreen*> updated_;
};

}  // namespace vr
