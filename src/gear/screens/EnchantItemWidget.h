#pragma once

// One owned enchant on the enchant screen: its amount and stat, draggable
// onto a loadout slot (applies it), the sell zone (sells it) or another tile
// of the same stat (combines the two). A drop that hits nothing, or whose
// request the enchant manager refuses, slides the tile back to where the
// drag began; a drop whose enchant is removed destroys the tile.
//
// Guarantees: the tile hears the refusal and the removal of its request
// even when the manager answers while the request is being raised, and only
// the first outcome of a drop acts; zones announced in an earlier drag never
// take part in a later one.

#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "gear/screens/DragTile.h"
#include "gear/screens/IDropZone.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerHandlers.h"

#include <functional>
#include <memory>
#include <vector>

namespace vr {

namespace ui {
class Text;
}

class InstancedEnchantDetailModalView;
class SlottedItem;
struct InstancedEnchantItem;

class EnchantItemWidget : public engine::Component,
                          public IDropZone,
                          public ui::IBeginDragHandler,
                          public ui::IDragHandler,
                          public ui::IEndDragHandler {
public:
    using Enchant = std::shared_ptr<InstancedEnchantItem>;

    EnchantItemWidget();
    static constexpr double kTapDebounceSeconds = 0.5;

    // Makes the detail modal the tile's tap opens.
    std::function<InstancedEnchantDetailModalView*()> ItemDetailViewModalPrefab;
    GameEventOfIModalViewSubscreenNameBool* SE_AddModalViewScreenToStack = nullptr;

    engine::Handle<ui::Text> EnchantText;
    engine::Handle<ui::Text> StatText;

    GameEventBool* SE_EnchantItemDragging = nullptr;
    GameEventBool* SwipeEnabledGameEvent = nullptr;
    GameEventEnchantItemWidget* EnchantItemSelectedGameEvent = nullptr;
    GameEventEnchantItemWidget* EnchantItemUnselectedGameEvent = nullptr;
    GameEventEnchantItemWidget* EnchantSelectedGameEvent = nullptr;
    GameEventSlottedItemEnchant* AddEnchantToSlottedItemGameEvent = nullptr;
    GameEventInstancedEnchantItem* SE_SellEnchantItemForGold = nullptr;
    GameEvent* SE_RequestPlayDrag = nullptr;
    GameEvent* SE_RequestPlayDropFailed = nullptr;
    GameEventTwoInstancedEnchantItems* SE_CombineTwoEnchants = nullptr;
    GameEventDropZone* OtherDropZoneEvent = nullptr;
    GameEventDropZone* DropZoneGameEvent = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEventInstancedEnchantItem* SE_EnchantItemActionFailed = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "EnchantItemWidget"; }

    void SetEnchant(Enchant enchant);
    const Enchant& Item() const { return item_; }
    void UpdateVisual();

    DropZoneType ZoneType() const override { return DropZoneType::EnchantItem; }
    ui::RectF ZoneRect() const override;
    engine::Component& ZoneComponent() override { return *this; }

    // Opens the detail modal; a second tap within the debounce does nothing.
    void OnTap();

    void OnBeginDrag(ui::PointerData& data) override;
    void OnDrag(ui::PointerData& data) override;
    void OnEndDrag(ui::PointerData& data) override;

    bool Dragging() const { return dragging_; }
    bool Returning() const { return drag_.Returning(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnDropZone(IDropZone* zone, bool add);
    void OnOtherSelected(EnchantItemWidget* other);
    void OnRemoved(const Enchant& enchant);
    void OnRefused(const Enchant& enchant);
    bool HandOver();
    void StartReturn();

    Enchant item_;
    ListenerTable listeners_;
    DragTile drag_;
    bool dragging_ = false;
    bool awaitingOutcome_ = false;
    int savedSorting_ = 0;
    double lastTap_ = -1.0e9;
};

}  // namespace vr
