#pragma once

// A one-time shortcut from one sub-screen to another: shown while its own
// sub-screen is current, and gone for the rest of the run once used.

#include "app/navigation/EventHook.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

class SubMatrixScreen;

class Breadcrumb : public engine::Component {
public:
    engine::Handle<SubMatrixScreen> CurrentScreen;
    engine::Handle<SubMatrixScreen> TargetSubscreen;
    engine::Handle<engine::Node> BreadcrumbContainer;
    GameEventOfSubMatrixScreen* SE_CurrentSubscreenUpdated = nullptr;
    GameEventOfSubMatrixScreen* SE_NavigateToSubscreenAndSection = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "Breadcrumb"; }

    void OnTargetButtonSelected();
    void OnCurrentScreenUpdated(SubMatrixScreen* screen);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<SubMatrixScreen*> updated_;
};

}  // namespace vr
