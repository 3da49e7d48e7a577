#pragma once

// The forge's Specials tab: one tile per loadout slot showing the equipped
// item, and on it a drag tile that carries an Inconceivable item onto the
// forge slot, which makes it the forging item. A drop that hits no forge
// zone glides back in a quarter of a second; a taken item's tile stays
// hidden until the forge is emptied. Nothing can be dragged without an
// Inconceivable item.

#include "app/navigation/EventHook.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/IDropZone.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/PointerHandlers.h"
#include "platform/ui/Vec2.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

namespace render {
class AudioSource;
}
namespace ui {
class Image;
class Text;
}  // namespace ui
class SlottedItem;
struct PlayerCharacter;

// "Item Backing <rarity> 40x40".
std::string RarityBackgroundFilename(Rarity rarity);

class SpecialsDraggableGear : public engine::Component,
                              public ui::IBeginDragHandler,
                              public ui::IDragHandler,
                              public ui::IEndDragHandler,
                              public IDropZone {
public:
    static constexpr float kReturnSpeed = 4.0f;
    static constexpr int kDragSortOrder = 1000;

    std::string TypeName() const override { return "SpecialsDraggableGear"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<InstancedItem> Item;
    GameEventDropZone* DropZoneGameEvent = nullptr;
    GameEventBool* SwipeEnabledGameEvent = nullptr;
    GameEventOfSpecialsDraggableGear* SpecialsGearSelectedGameEvent = nullptr;
    GameEventOfSpecialsDraggableGear* SpecialsUnselectedGameEvent = nullptr;
    GameEventInstancedItem* AddItemToForgeEvent = nullptr;
    GameEventBool* SE_InventoryItemDragging = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    engine::Handle<render::AudioSource> DragSound;
    engine::Handle<render::AudioSource> DropFailedAudio;
    GameEventBool* SE_LootItemRemovalSuccess = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEvent* ForgingItemResetGameEvent = nullptr;

    bool DraggingDisabled() const { return !Item || Item->Rarity != Rarity::Inconceivable; }
    bool IsReturning() const { return returning_; }

    DropZoneType ZoneType() const override { return DropZoneType::LoadoutItem; }
    ui::RectF ZoneRect() const override;
    engine::Component& ZoneComponent() override { return *this; }

    void OnBeginDrag(ui::PointerData& data) override;
    void OnDrag(ui::PointerData& data) override;
    void OnEndDrag(ui::PointerData& data) override;
    void OnGameEventDropZone(IDropZone* zone, bool add);
    void OnLootItemRemovedSuccess(bool success);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Zone {
        engine::Handle<engine::Component> owner;
        IDropZone* zone = nullptr;
    };
    void MoveBack();

    std::vector<Zone> availableDropZones_;
    bool dragging_ = false;
    bool returning_ = false;
    bool awaitingRemoval_ = false;
    bool draggingReported_ = false;
    float t_ = 0.0f;
    int initialSortOrder_ = 0;
    ui::Vec2 startPosition_{};
    ui::Vec2 from_{};
    EventHook<IDropZone*, bool> dropZone_;
    EventHook<bool> removal_;
    ListenerTable listeners_;
};

class SpecialsLoadoutSlotItem : public engine::Component {
public:
    std::string TypeName() const override { return "SpecialsLoadoutSlotItem"; }
    void Bind(engine::AssetBinder& binder) override;

    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    LootSlot Slot = LootSlot::NotSet;
    SlottedItem* Item = nullptr;
    engine::Handle<SpecialsDraggableGear> DraggableGear;
    engine::Handle<engine::Node> ItemRect;
    engine::Handle<ui::Image> RarityBG;
    engine::Handle<ui::Image> SlottedIcon;
    engine::Handle<ui::Image> StatsFullImage;
    engine::Handle<ui::Text> LevelText;
    engine::Handle<engine::Node> LevelIndicatorPrefab;
    engine::Handle<engine::Node> Container;
    GameEvent* SE_BonusLoadoutSlotsUpdated = nullptr;
    GameEventInstancedItem* SlottedItemUpdatedGameEvent = nullptr;
    GameEventLootSlot* SlottedItemResetGameEvent = nullptr;
    GameEventInstancedItem* SE_StatFilledOnItem = nullptr;
    GameEventListInstancedItem* SE_LoadoutUpdatedGameEvent = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    // Shows the slotted item's detail view.
    std::function<void(const std::shared_ptr<InstancedItem>&)> OpenItemDetail;

    void UpdateSlottedItem(const std::shared_ptr<InstancedItem>& item);
    void OnSlottedItemReset(LootSlot slot);
    void OnLoadoutUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items);
    void OnBonusLoadoutSlotsUpdated();
    void OnSlotButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    bool BonusSlotShown() const;
    void ShowStatsFull(const InstancedItem& item);

    ListenerTable listeners_;
};

using OpenItemDetailView = std::function<void(const std::shared_ptr<InstancedItem>&)>;

// The twelve slot tiles under `grid` (the Specials tab's gear area); a tap
// on a filled tile opens the item's detail.
void BuildSpecialsLoadout(engine::Node& grid, const engine::AssetBinder& binder, OpenItemDetailView openDetail = {});

// The tiles' fields under the names the forge slot, the forge rules and the gear manager use.
void AddSpecialsLoadoutAliases(engine::AssetAliases& aliases);

struct NavigationBuildOptions;
// Fills the Specials tab of the forge page, when the page has one.
void AddSpecialsLoadoutToForgeScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                                     OpenItemDetailView openDetail = {});

}  // namespace vr
