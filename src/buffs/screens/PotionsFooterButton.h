#pragma once

// The footer's shortcut to the potions page. It stands in the combat
// footer, outside the section that holds the potions page, so it asks for
// the page by name: the navigation slides to that page's section and pages
// to it, wherever the player is.

#include "framework/GameEventAliases.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <string>

namespace vr {

namespace engine {
class Node;
}
namespace ui {
class Button;
}

class PotionsFooterButton : public engine::Component {
public:
    SubscreenName AssociatedSubscreen = SubscreenName::PotionsScreen;
    engine::Handle<ui::Button> SectionButton;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "PotionsFooterButton"; }

    void OnSectionButtonSelected();
};

// Fills `parent` (already placed, about 150 × 44 or larger) with the button:
// the potions icon and the page's name, bound and ready to tap.
PotionsFooterButton& BuildPotionsFooterButton(engine::Node& parent, const engine::AssetBinder& binder);

}  // namespace vr
