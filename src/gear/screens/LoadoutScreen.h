#pragma once

// The loadout page: the twelve loadout slots, the sell zone and the grid of
// the active character's unequipped gear, whose tiles are dragged onto a
// slot (equip), an equal tile (combine) or the sell zone (sell for gold).
//
// Drop targets answer a tile's drag on the drop-zone event; the tile keeps
// them by weak handle only for that one drag, so a target destroyed since
// (a sold or combined tile) is never touched.

#include "app/navigation/EventHook.h"
#include "app/WhenInView.h"
#include "app/navigation/SubMatrixScreen.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/OneShotReply.h"
#include "framework/SubscreenName.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/SlottedItem.h"
#include "gear/screens/DragTile.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/GearDisplayTables.h"
#include "gear/screens/IDropZone.h"
#include "gear/screens/ItemParts.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Vec2.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vr {

namespace ui {
class Image;
class Text;
class RectTransform;
}  // namespace ui
struct PlayerCharacter;
struct CharacterParty;
struct VersionConfig;
struct NavigationBuildOptions;


class InventoryItemWidget : public engine::Component,
                            public IDropZone,
                            public ui::IBeginDragHandler,
                            public ui::IDragHandler,
                            public ui::IEndDragHandler,
                            public ui::IPointerClickHandler {
public:
    static constexpr float kMoveBackSeconds = DragTile::kReturnSeconds;
    static constexpr double kTapDebounceSeconds = 0.5;

    std::shared_ptr<InstancedItem> Item;
    bool DraggingDisabled = false;
    engine::Handle<ui::Image> ItemImage;
    engine::Handle<ui::Image> RarityImage;
    engine::Handle<ui::Text> LevelText;
    engine::Handle<engine::Node> LevelIndicatorPrefab;
    engine::Handle<engine::Node> StatsFullImage;
    engine::Handle<engine::Node> ForgeLock;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEventInstancedItem* SE_StatFilledOnItem = nullptr;
    // Opens the owned item's detail; unset, a tap only plays its sound.
    std::function<void(const std::shared_ptr<InstancedItem>&)> OpenItemDetail;

    GameEventBool* SE_InventoryItemDragging = nullptr;
    GameEventBool* SwipeEnabledGameEvent = nullptr;
    GameEventInventoryItemWidget* ItemSelectedGameEvent = nullptr;
    GameEventInventoryItemWidget* ItemUnselectedGameEvent = nullptr;
    GameEventDropZone* DropZoneGameEvent = nullptr;
    GameEventInventoryItemWidget* InventoryItemSelectedGameEvent = nullptr;
    GameEventDropZone* OtherDropZoneEvent = nullptr;
    GameEventOfInstancedItemAndSlot* SE_AssignItemToSlot = nullptr;
    GameEventInstancedItem* SellItemGameEvent = nullptr;
    GameEventInstancedItem* AddItemToForgeEvent = nullptr;
    GameEventTwoInstancedItems* SE_CombineTwoItems = nullptr;
    GameEventBool* SE_LootItemRemovalSuccess = nullptr;
    GameEventBool* SE_CombineTwoItemsSuccess = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventInstancedItem* SE_InstancedItemUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestPlayDrag = nullptr;
    GameEvent* SE_RequestPlayDropFailed = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InventoryItemWidget"; }

    DropZoneType ZoneType() const override { return DropZoneType::InventoryItem; }
    ui::RectF ZoneRect() const override;
    engine::Component& ZoneComponent() override { return *this; }

    void OnBeginDrag(ui::PointerData& data) override;
    void OnDrag(ui::PointerData& data) override;
    void OnEndDrag(ui::PointerData& data) override;
    void OnPointerClick(ui::PointerData& data) override;
    void OnItemButtonSelected();
    void UpdateVisual();
    bool IsMovingBack() const { return drag_.Returning(); }
    std::size_t AvailableDropZoneCount() const { return drag_.ZoneCount(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnDropZone(IDropZone* zone, bool add) { drag_.OnDropZone(zone, add); }
    void OnOtherTileSelected(InventoryItemWidget* tile);
    void OnItemRemoved(const std::shared_ptr<InstancedItem>& item);
    void OnItemUpdated(const std::shared_ptr<InstancedItem>& item);
    void OnStatFilled(const std::shared_ptr<InstancedItem>& item);
    // True when the drop was handed to a receiver.
    bool HandOver(IDropZone& zone);
    void OnOutcome(bool success);
    void MoveBack(bool reportDragOver);

    bool dragging_ = false;
    bool settled_ = true;
    bool reportDragOverWhenBack_ = false;
    double tapAllowedAt_ = 0.0;
    DragTile drag_;
    EventHook<IDropZone*, bool> dropZone_;
    EventHook<InventoryItemWidget*> otherSelected_;
    EventHook<std::shared_ptr<InstancedItem>> removed_;
    EventHook<std::shared_ptr<InstancedItem>> updated_;
    EventHook<std::shared_ptr<InstancedItem>> statFilled_;
    CueEventOfBool outcomeResponses_;
    OneShotReply<bool> outcome_;

public:
    InventoryItemWidget();
};

// The loadout page's grid: a tile for each piece of the inventory, in cells
// padded to the capacity. Each publication rebuilds it while the page is in
// view; one that comes while a tile is dragged waits for the drag's end and is
// then asked for again, and one that comes while the page is out of view is
// asked for again when the page comes into view.
class InventoryManagement : public engine::Component {
public:
    VersionConfigVariable* SO_VersionConfig = nullptr;
    GameEventListInstancedItem* InventoryUpdatedGameEVent = nullptr;
    GameEventBool* SE_InventoryItemDragging = nullptr;
    GameEvent* SE_RequestInventoryItems = nullptr;
    engine::Handle<engine::Node> GridView;
    // Makes one tile under a cell; the screen's template.
    std::function<InventoryItemWidget&(engine::Node& cell, const std::shared_ptr<InstancedItem>&)> MakeTile;
    std::function<engine::Node&(engine::Node& grid)> MakeCell;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InventoryManagement"; }
    void OnInventoryUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items);
    void OnItemDragging(bool dragging);
    // Whether a publication arrived while the page was out of view, so the
    // grid is built again when the page comes into view.
    bool GridOwed() const { return shown_.Owed(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    bool inventoryItemBeingDragged_ = false;
    bool doRefreshInventory_ = false;
    WhenInView shown_;
    EventHook<ListRef<std::shared_ptr<InstancedItem>>> updated_;
    EventHook<bool> dragging_;
};

class SlotItemScript : public engine::Component, public IDropZone {
public:
    static constexpr float kTargetGrowth = 30.0f;

    LootSlot Slot = LootSlot::NotSet;
    SlottedItem* Item = nullptr;
    engine::Handle<engine::Node> Container;
    engine::Handle<ui::Image> SlottedIcon;
    engine::Handle<ui::Image> RarityBG;
    engine::Handle<ui::Text> LevelText;
    engine::Handle<engine::Node> LevelIndicatorPrefab;
    engine::Handle<engine::Node> StatsFullImage;
    engine::Handle<ui::Image> ActiveSlotEffect;
    std::function<void(const std::shared_ptr<InstancedItem>&)> OpenItemDetail;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEventInventoryItemWidget* ItemSelectedGameEvent = nullptr;
    GameEventInventoryItemWidget* ItemUnselectedGameEvent = nullptr;
    GameEventDropZone* DropZoneEvent = nullptr;
    GameEventInstancedItem* SlottedItemUpdatedGameEvent = nullptr;
    GameEventLootSlot* SlottedItemResetGameEvent = nullptr;
    GameEventListInstancedItem* SE_LoadoutUpdatedGameEvent = nullptr;
    GameEvent* SE_BonusLoadoutSlotsUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventInstancedItem* SE_StatFilledOnItem = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "SlotItemScript"; }
    DropZoneType ZoneType() const override { return DropZoneType::Slot; }
    ui::RectF ZoneRect() const override;
    engine::Component& ZoneComponent() override { return *this; }

    bool IsBonusSlot() const { return IsBonusLoadoutSlot(Slot); }
    bool BonusSlotUnlocked() const;
    void UpdateSlottedItem(const std::shared_ptr<InstancedItem>& item);
    void ShowFromCharacter();
    void OnTapped();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTileSelected(InventoryItemWidget* tile);
    void OnTileUnselected(InventoryItemWidget* tile);
    void OnSlottedItemUpdated(const std::shared_ptr<InstancedItem>& item);
    void OnSlotReset(LootSlot slot);
    void OnLoadoutUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items);
    void OnBonusSlotsUpdated();
    void ShowContainerByBonusRule();
    std::shared_ptr<InstancedItem> CharacterItem() const;

    bool answered_ = false;
    EventHook<InventoryItemWidget*> selected_;
    EventHook<InventoryItemWidget*> unselected_;
    EventHook<std::shared_ptr<InstancedItem>> slottedUpdated_;
    EventHook<LootSlot> reset_;
    EventHook<ListRef<std::shared_ptr<InstancedItem>>> loadoutUpdated_;
    EventHook<> bonusUpdated_;
    EventHook<std::shared_ptr<InstancedItem>> statFilled_;
};

struct LoadoutScreenOptions {
    // Where a tapped tile or slot opens its item; unset, the page opens the
    // owned-gear detail modal on the modal stack.
    std::function<void(const std::shared_ptr<InstancedItem>&)> OpenItemDetail;
    StatDisplay Stats;
};

// One inventory tile in a grid cell, bound and then switched on; the loadout
// and forge grids both make their tiles with it.
InventoryItemWidget& MakeInventoryItemTile(engine::Node& cell, const std::shared_ptr<InstancedItem>& item,
                                           const engine::AssetBinder& binder,
                                           std::function<void(const std::shared_ptr<InstancedItem>&)> open = {});

// Opens an owned item's detail modal on the modal stack, as opened from
// `openedOn` (whose way to the inventory it then leaves out).
std::function<void(const std::shared_ptr<InstancedItem>&)> GearDetailOpener(engine::Node& page,
                                                                            const engine::AssetBinder& binder,
                                                                            const StatDisplay& stats,
                                                                            SubscreenName openedOn);

// Fills the loadout page and binds it.
SubMatrixScreen& InstallLoadoutScreen(engine::Node& page, const engine::AssetBinder& binder,
                                      LoadoutScreenOptions options = {});
void AddLoadoutAliases(engine::AssetAliases& aliases);
void AddLoadoutScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           LoadoutScreenOptions options = {});

}  // namespace vr
