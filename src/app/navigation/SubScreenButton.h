#pragma once

// One entry of a footer sub-menu: a tap asks the pagers for its sub-screen,
// and its highlight shows exactly while that sub-screen is current.
// Derived entries that override OnEnable or OnDisable must call these.

#include "app/navigation/EventHook.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace render {
class AudioSource;
}
namespace ui {
class Image;
}

class SubScreenButton : public engine::Component {
public:
    engine::Handle<vr::SubMatrixScreen> SubMatrixScreen;
    engine::Handle<ui::Image> HighlightImage;
    engine::Handle<render::AudioSource> Audio;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    GameEventOfSubMatrixScreen* SE_RequestSetMatrixSubscreen = nullptr;
    GameEventOfSubMatrixScreen* SE_SubScreenUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "SubScreenButton"; }

    void OnButtonSelected();
    void OnSubScreenUpdated(vr::SubMatrixScreen* screen);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowHighlight(bool on);

    EventHook<vr::SubMatrixScreen*> subScreenUpdated_;
};

}  // namespace vr
