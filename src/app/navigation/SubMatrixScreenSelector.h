#pragma once

// A listener on the two sub-screen requests that does nothing with them;
// scenes keep it where a selector used to act.

#include "app/navigation/EventHook.h"
#include "app/navigation/SubscreenName.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Component.h"

#include <string>

namespace vr {

class SubMatrixScreenSelector : public engine::Component {
public:
    GameEventOfSubMatrixScreen* SE_RequestSetSubScreen = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubScreenById = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "SubMatrixScreenSelector"; }

    void OnRequestSetSubScreen(SubMatrixScreen*) {}
    void OnRequestSetSubscreenById(SubscreenName) {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<SubMatrixScreen*> setSubScreen_;
    EventHook<SubscreenName> setById_;
};

}  // namespace vr
