#pragma once

// A loadout slot on the enchant screen as a drop target for enchant tiles:
// it answers every tile's drag with itself and shows the item's stats, so a
// player sees the stat rise when an enchant lands.

#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/SlottedItem.h"
#include "gear/screens/IDropZone.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <memory>

namespace vr {

namespace ui {
class Text;
}

struct PlayerCharacter;

class EnchantSlotZone : public engine::Component, public IDropZone {
public:
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEventEnchantItemWidget* EnchantItemSelectedGameEvent = nullptr;
    GameEventEnchantItemWidget* EnchantItemUnselectedGameEvent = nullptr;
    GameEventDropZone* DropZoneGameEvent = nullptr;
    GameEventListInstancedEnchantItem* EnchantsUpdatedGameEvent = nullptr;
    // The position in the active character's combined loadout.
    int LoadoutIndex = 0;
    engine::Handle<ui::Text> Label;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "EnchantSlotZone"; }
    void UpdateVisual();

    DropZoneType ZoneType() const override { return DropZoneType::Slot; }
    ui::RectF ZoneRect() const override;
    engine::Component& ZoneComponent() override { return *this; }
    SlottedItem* ZoneSlottedItem() override { return &slotted_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }

private:
    SlottedItem slotted_;
    ListenerTable listeners_;
};

}  // namespace vr
