#pragma once

// The sell zone of the loadout and enchant pages: a drop target offered to
// every gear and every enchant tile while it is dragged, whatever the item;
// it shows the gold balance (0 when more was spent than earned), and its
// button leads to the potions page, where gold is spent.

#include "app/navigation/EventHook.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/screens/IDropZone.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"

#include <memory>
#include <string>

namespace vr {

namespace ui {
class Image;
class Text;
}  // namespace ui
struct PlayerCharacter;
class InventoryItemWidget;
class EnchantItemWidget;

class SellForGoldScript : public engine::Component, public IDropZone {
public:
    engine::Handle<engine::Node> DropZoneContainer;
    engine::Handle<ui::Text> GoldBalanceText;
    engine::Handle<ui::Image> GoldHighlight;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    GameEventInventoryItemWidget* ItemSelectedGameEvent = nullptr;
    GameEventInventoryItemWidget* ItemUnselectedGameEvent = nullptr;
    GameEventEnchantItemWidget* EnchantSelectedGameEvent = nullptr;
    GameEventEnchantItemWidget* EnchantUnselectedGameEvent = nullptr;
    GameEventDropZone* DropZoneEvent = nullptr;
    GameEvent* GoldBalanceUpdatedGameEvent = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "SellForGoldScript"; }
    DropZoneType ZoneType() const override { return DropZoneType::Sell; }
    ui::RectF ZoneRect() const override;
    engine::Component& ZoneComponent() override { return *this; }
    void UpdateGoldText();
    // The potions button.
    void OnButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Offer(bool add);
    void OnTileSelected(InventoryItemWidget*) { Offer(true); }
    void OnTileUnselected(InventoryItemWidget*) { Offer(false); }
    void OnEnchantSelected(EnchantItemWidget*) { Offer(true); }
    void OnEnchantUnselected(EnchantItemWidget*) { Offer(false); }

    EventHook<InventoryItemWidget*> selected_;
    EventHook<InventoryItemWidget*> unselected_;
    EventHook<EnchantItemWidget*> enchantSelected_;
    EventHook<EnchantItemWidget*> enchantUnselected_;
    EventHook<> gold_;
};

// The zone as a band named `name`, `top` below the page's top: the drop area with the gold
// text (`term` carries the "gold" parameter) and the potions button at its
// right. Bound with the page's binder.
SellForGoldScript& BuildSellZone(engine::Node& page, const engine::AssetBinder& binder, const std::string& name,
                                 float top, float height, const std::string& term);
// The pairs of fields that name one asset on both sides of a drag.
void AddSellZoneAliases(engine::AssetAliases& aliases);

}  // namespace vr
