#pragma once

// The forge's slot and its item grid. The slot shows the forging item,
// offers itself as the drop target while a tile that may go there is
// dragged, and opens the item's detail when tapped; the drop itself is the
// dragged tile's request. The grid runs the Inventory, Loadout and Specials
// tabs and lays out the active character's items (the forging item left
// out) in cells padded to the inventory capacity. A list published while a
// tile is dragged waits for the drag's end and is then asked for again; one
// published while the page is out of view is not laid out, and the grid shows
// the tab's items when the page comes into view.
// Entering or leaving the Specials tab empties the forge.

#include "app/WhenInView.h"
#include "forge/records/GridShowing.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "gear/screens/IDropZone.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace render {
class AudioSource;
}
namespace ui {
class Image;
class LocalizedText;
class Text;
}  // namespace ui
class ForgeResultWidget;
class InventoryItemWidget;
struct InstancedItem;
struct PlayerCharacter;

class ForgingItemWidget : public engine::Component, public IDropZone {
public:
    InstancedItemVariable* CurrentlyForgingItem = nullptr;
    ForgeGridShowingVariable* SO_GridShowing = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    bool DropZoneDisabled = false;
    engine::Handle<ui::Image> ActiveEffect;
    engine::Handle<ui::Text> LevelText;
    engine::Handle<engine::Node> LevelIndicatorPrefab;
    GameEventDropZone* DropZoneEvent = nullptr;
    GameEventInventoryItemWidget* ItemSelectedGameEvent = nullptr;
    GameEventInventoryItemWidget* ItemUnselectedGameEvent = nullptr;
    GameEventOfSpecialsDraggableGear* SE_SpecialsGearSelected = nullptr;
    GameEventOfSpecialsDraggableGear* SE_SpecialsGearUnSelected = nullptr;
    GameEventOfSparkDraggableWidget* SE_SparkSelected = nullptr;
    GameEventOfSparkDraggableWidget* SE_SparkUnSelected = nullptr;
    GameEventOfBoltDraggableWidget* SE_BoltSelected = nullptr;
    GameEventOfBoltDraggableWidget* SE_BoltUnSelected = nullptr;
    GameEventInstancedItem* ForgingItemUpdatedGameEvent = nullptr;
    GameEvent* ForgingItemResetGameEvent = nullptr;
    engine::Handle<render::AudioSource> AddItemAudio;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    engine::Handle<ForgeResultWidget> ForginItemWidget;
    // Opens the forging item's detail; unset, a tap on the slot opens nothing.
    std::function<void(const std::shared_ptr<InstancedItem>&)> OpenItemDetail;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ForgingItemWidget"; }
    DropZoneType ZoneType() const override { return DropZoneType::Forge; }
    ui::RectF ZoneRect() const override;
    engine::Component& ZoneComponent() override { return *this; }

    void UpdateUI();
    void OnForgingItemButtonSelected();
    bool Offered() const { return offered_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override { UpdateUI(); }

private:
    bool SpecialsShowing() const;
    std::shared_ptr<InstancedItem> Forging() const;
    void Offer(bool glow);
    void Withdraw();
    void OnInventoryItemSelected(InventoryItemWidget* tile);
    void OnCurrencyTileSelected();
    void OnForgingItemUpdated(const std::shared_ptr<InstancedItem>& item);

    ListenerTable listeners_;
    bool offered_ = false;
    std::shared_ptr<InstancedItem> shown_;
};

class ForgeItemsManagement : public engine::Component {
public:
    VersionConfigVariable* SO_VersionConfig = nullptr;
    ForgeGridShowingVariable* SO_GridShowing = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    engine::Handle<engine::Node> InventoryButtonHighlight;
    engine::Handle<engine::Node> LoadoutButtonHighlight;
    engine::Handle<engine::Node> SpecialsButtonHightlight;
    engine::Handle<engine::Node> SpecialsGrid;
    engine::Handle<ui::LocalizedText> SparksBalanceParams;
    engine::Handle<ui::LocalizedText> BoltsBalanceParams;
    engine::Handle<engine::Node> InventoryGrid;
    engine::Handle<engine::Node> GridView;
    std::shared_ptr<InstancedItem> CurrentForgingItem;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEvent* SE_RequestInventoryItems = nullptr;
    GameEvent* SE_RequestLoadoutItems = nullptr;
    GameEventListInstancedItem* InventoryItemsUpdatedGameEVent = nullptr;
    GameEventListInstancedItem* LoadoutItemsUpdatedGameEVent = nullptr;
    GameEventInstancedItem* ForgingItemUpdatedGameEvent = nullptr;
    GameEvent* ForgingItemResetGameEvent = nullptr;
    GameEventBool* SE_InventoryItemDragging = nullptr;
    GameEvent* SE_SparksBalanceUpdated = nullptr;
    GameEvent* SE_BoltsBalanceUpdated = nullptr;
    GameEventInstancedItem* SE_SlottedItemUpdated = nullptr;
    // The cell and tile templates.
    std::function<engine::Node&(engine::Node& grid)> MakeCell;
    std::function<InventoryItemWidget&(engine::Node& cell, const std::shared_ptr<InstancedItem>&)> MakeTile;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "ForgeItemsManagement"; }

    GridShowing CurrentGridShowing() const;
    void SetCurrentGridShowing(GridShowing showing);
    void OnInventoryButtonSelected();
    void OnLoadoutButtonSelected();
    void OnSpecialsButtonSelected();
    void UpdateItemsList(const ListRef<std::shared_ptr<InstancedItem>>& items);
    void UpdateBalances();
    // Whether the grid waits for the page to come into view.
    bool GridOwed() const { return shown_.Owed(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    std::shared_ptr<PlayerCharacter> Active() const;
    // The active character's items of a tab, a copy; none without a character.
    ListRef<std::shared_ptr<InstancedItem>> TabItems(GridShowing tab) const;
    void UpdateVisibles();
    void PlayTap() const;
    void OnInventoryItemDragging(bool dragging);

    ListenerTable listeners_;
    bool inventoryItemBeingDragged_ = false;
    bool doRefreshInventory_ = false;
    WhenInView shown_;
};

}  // namespace vr
