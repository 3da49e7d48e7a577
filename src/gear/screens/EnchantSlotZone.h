#pragma once

// A loadout slot on the enchant screen as a drop target for enchant tiles:
// it answers a tile's drag only while its item carries the tile's stat below
// that stat's cap, shows the item's stats, and when its item is enchanted
// asks for the stat bolt from itself to the stat's box.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/SlottedItem.h"
#include "gear/screens/IDropZone.h"
#include "gear/screens/LightningBoltWidget.h"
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
    GameEventInstancedItem* SlottedItemUpdatedEvent = nullptr;
    GameEventLootSlot* SE_SlottedItemReset = nullptr;
    GameEventListInstancedItem* SE_LoadoutUpdatedGameEvent = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEventOfInstancedItemAndStat* SE_InstancedItemEnchanted = nullptr;
    GameEventOfStatPoints* SE_ShowStatLightningBolt = nullptr;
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
    // The slotted item carries `stat` below its cap.
    bool Accepts(Stat stat) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }

private:
    SlottedItem slotted_;
    ListenerTable listeners_;
    bool answered_ = false;
};

}  // namespace vr
