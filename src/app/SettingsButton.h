#pragma once

// The small widget that opens the settings modal, stacked over what is shown.

#include "app/SettingsModal.h"
#include "app/modals/ModalTemplate.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Component.h"

namespace vr {

class SettingsButton : public engine::Component {
public:
    ModalTemplate<SettingsModal> settingsModalViewPrefab;
    GameEventOfIModalViewBool* AddModalViewGameEvent = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "SettingsButton"; }

    void OnSettingsButtonClicked();
};

}  // namespace vr
