#pragma once

// The overlay a feature screen shows over itself while it cannot be used:
// its go button leads by name (set by the owning screen) or, failing that,
// to a fixed sub-screen. It keeps whatever destination was set last.

#include "app/navigation/SubscreenName.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace ui {
class Button;
class LocalizedText;
class Text;
}  // namespace ui

class SubMatrixScreen;

class ScreenLockScript : public engine::Component {
public:
    engine::Handle<ui::Text> LockDescriptionText;
    engine::Handle<ui::LocalizedText> LockedDescLocalize;
    engine::Handle<ui::LocalizedText> LockedButtonLocalize;
    engine::Handle<ui::Button> GoButton;
    engine::Handle<SubMatrixScreen> NavigateToScreen;
    SubscreenName NavToScreenName = SubscreenName::NotSet;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventOfSubMatrixScreen* SE_NavigateToSubscreenAndSection = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ScreenLockScript"; }

    void OnGoButtonSelected();
};

}  // namespace vr
