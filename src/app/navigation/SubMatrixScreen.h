#pragma once

// The base of every sub-screen: the name requests target, the header terms
// shown while it is current, and the rectangle the pagers size and place.
// Derived screens that override OnEnable or OnDisable must call these: they
// hold the header subscription.

#include "app/navigation/EventHook.h"
#include "app/navigation/SubscreenName.h"
#include "framework/GameEventAliases.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace ui {
class RectTransform;
}

class StandardHeaderScript;

class SubMatrixScreen : public engine::Component {
public:
    vr::SubscreenName SubscreenName = vr::SubscreenName::NotSet;
    std::string HeaderTerm;
    std::string SubHeaderTerm;
    engine::Handle<StandardHeaderScript> HeaderWidget;
    GameEventOfSubMatrixScreen* SE_SubScreenUpdated = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "SubMatrixScreen"; }

    void OnSubScreenUpdated(SubMatrixScreen* screen);
    // Puts this screen's terms into its header.
    void ShowInHeader() const;
    ui::RectTransform* ScreenRect() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    EventHook<SubMatrixScreen*> subScreenUpdated_;
};

}  // namespace vr
