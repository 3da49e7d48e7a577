#pragma once

// The moves page's button that shows and cycles how many points one tap on a
// move's "+" allocates. The choice lives in the player settings (saved with
// them) and in the shared selection the move rows read.

#include "app/navigation/EventHook.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace ui {
class LocalizedText;
}
class SelectedResourceEnum;

class ResourceAmountSelector : public engine::Component {
public:
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    engine::Handle<ui::LocalizedText> ResourceAmountText;
    SelectedResourceEnum* SelectedResourceAmount = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    GameEvent* SE_PlayerSettingsUpdated = nullptr;
    GameEventOfResourceAmountType* SE_ChangeResourceAllocAmount = nullptr;
    GameEventOfNumericalResourceAmountType* SE_ChangeNumericalResourceAllocAmount = nullptr;
    GameEvent* ResourceChangedEvent = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ResourceAmountSelector"; }

    void SetResourceButtonInfo();
    void OnResourceButtonClicked();
    void OnPlayerSettingsUpdated() { SetResourceButtonInfo(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<> settingsUpdated_;
};

// The selector under `parent`, filling it, bound.
ResourceAmountSelector& BuildResourceAmountSelector(engine::Node& parent, const engine::AssetBinder& binder);

}  // namespace vr
