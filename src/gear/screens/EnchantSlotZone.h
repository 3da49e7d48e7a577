#pragma once

// A loadout slot on the enchant screen as a drop target for enchant tiles:
// it answers a tile's drag only while its item carries the tile's stat below
// that stat's cap, shows the item's icon and stats, opens the item's detail
// when tapped, and when its item is enchanted asks for the stat bolt from
// itself to the stat's box. The bonus slots show only once the party has
// opened them.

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

#include <functional>
#include <memory>

namespace vr {

namespace ui {
class Image;
class Text;
}  // namespace ui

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
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEvent* SE_BonusLoadoutSlotsUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    LootSlot Slot = LootSlot::NotSet;
    engine::Handle<ui::Text> Label;
    engine::Handle<ui::Image> Icon;
    // The slot kind's name, shown while the slot is empty.
    std::string EmptyTerm;
    // Opens the owned item's detail; unset, a tap only plays its sound.
    std::function<void(const std::shared_ptr<InstancedItem>&)> OpenItemDetail;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "EnchantSlotZone"; }
    void UpdateVisual();

    DropZoneType ZoneType() const override { return DropZoneType::Slot; }
    ui::RectF ZoneRect() const override;
    engine::Component& ZoneComponent() override { return *this; }
    SlottedItem* ZoneSlottedItem() override { return &slotted_; }
    // The slotted item carries `stat` below its cap.
    bool Accepts(Stat stat) const;
    void OnTapped();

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
