/*
 * Builds the grid of gear slot tiles for the forge screen and lets an item be dragged from its
 * tile onto a forge drop zone. A slot tile listens for loadout events, writes the item into its
 * shared SlottedItem record, redraws itself, and hands Inconceivable items to the drag tile inside
 * it. The drag tile gathers drop zones while a drag runs, offers its item to the forge on release,
 * then waits for the removal answer before sliding back. Event pointers must be bound before the
 * tiles are enabled, so the builder keeps the grid inactive until the end.
 */
#include "forge/screens/SpecialsLoadoutTiles.h"

#include "app/AppAudioShell.h"
#include "app/navigation/NavigationInstaller.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "gear/LoadoutSlots.h"
#include "characters/records/PlayerCharacter.h"
#include "common/EnumNames.h"
#include "data/catalogue/records/VersionConfig.h"
#include "gear/SlottedItem.h"
#include "gear/records/GearLootTableItem.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"

#include <algorithm>

namespace vr {

// The result must match an existing sprite name. It follows the same pattern as "Item Backing
// Deactivated 40x40", the empty slot's backing, so changing an entry in RarityNames also changes
// which sprite is requested.
std::string RarityBackgroundFilename(Rarity rarity) {
    return "Item Backing " + std::string(EnumToName(RarityNames, rarity)) + " 40x40";
}

// --- the drag tile ---

void SpecialsDraggableGear::Bind(engine::AssetBinder& b) {
    // These strings are the second half of the alias keys:
    // "SpecialsDraggableGear.AddItemToForgeEvent" in AddSpecialsLoadoutAliases pairs the
    // component's type name with the field name here. Change both together.
    b.Field("DropZoneGameEvent", DropZoneGameEvent);
    b.Field("SwipeEnabledGameEvent", SwipeEnabledGameEvent);
    b.Field("SpecialsGearSelectedGameEvent", SpecialsGearSelectedGameEvent);
    b.Field("SpecialsUnselectedGameEvent", SpecialsUnselectedGameEvent);
    b.Field("AddItemToForgeEvent", AddItemToForgeEvent);
    b.Field("SE_InventoryItemDragging", SE_InventoryItemDragging);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SE_LootItemRemovalSuccess", SE_LootItemRemovalSuccess);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("ForgingItemResetGameEvent", ForgingItemResetGameEvent);
}

// World coordinates, because OnEndDrag compares this with the rectangle of a zone elsewhere in the
// node tree. Without a RectTransform the result is a default RectF.
ui::RectF SpecialsDraggableGear::ZoneRect() const {
    const auto* rect = GetNode().GetComponent<ui::RectTransform>();
    return rect ? rect->WorldRect() : ui::RectF{};
}

void SpecialsDraggableGear::OnEnable() {
    // The handlers are registered on the first enable and kept; later cycles just switch the table
    // on and off, so a handler is never added twice.
    if (listeners_.Empty()) {
        // Undoes the zero scale that OnLootItemRemovedSuccess sets, so the tile can be seen again
        // once the forge is reset.
        listeners_.Add(&ForgingItemResetGameEvent, [this] {
            if (auto* rect = GetNode().GetComponent<ui::RectTransform>()) {
                rect->SetLocalScale({1.0f, 1.0f});
            }
        });
        // Compares ids rather than pointers, so a different object that stands for the same item
        // still matches.
        listeners_.Add(&SE_InstancedItemRemoved, [this](const std::shared_ptr<InstancedItem>& removed) {
            if (removed && Item && removed->UniqueId == Item->UniqueId) {
                GetNode().Destroy();
            }
        });
    }
    listeners_.Enable();
}

void SpecialsDraggableGear::OnDisable() {
    listeners_.Disable();
    // Each subscription has its own flag, so Stop runs just for what was started, whichever phase
    // of the drag the tile is disabled in.
    if (dragging_) {
        dropZone_.Stop<&SpecialsDraggableGear::OnGameEventDropZone>(this, DropZoneGameEvent);
        dragging_ = false;
    }
    if (awaitingRemoval_) {
        removal_.Stop<&SpecialsDraggableGear::OnLootItemRemovedSuccess>(this, SE_LootItemRemovalSuccess);
        awaitingRemoval_ = false;
    }
    availableDropZones_.clear();
    // Update cannot finish the slide on a disabled tile, so the tile jumps straight to where the
    // drag began.
    if (returning_) {
        returning_ = false;
        if (auto* rect = GetNode().GetComponent<ui::RectTransform>()) {
            rect->SetPosition(startPosition_);
        }
    }
    // Balances the Raise(true) from OnBeginDrag; otherwise listeners would go on believing that an
    // item is being dragged. The flag is cleared first, so a nested call cannot report the end
    // twice.
    if (draggingReported_ && SE_InventoryItemDragging) {
        draggingReported_ = false;
        SE_InventoryItemDragging->Raise(false);
    }
}

void SpecialsDraggableGear::OnGameEventDropZone(IDropZone* zone, bool add) {
    if (!zone) {
        return;
    }
    if (add) {
        // The zone pointer is raw and not owned here. The handle stored beside it lets OnEndDrag
        // check that the zone's component still exists before using the pointer.
        availableDropZones_.push_back({engine::Handle<engine::Component>(&zone->ZoneComponent()), zone});
        return;
    }
    std::erase_if(availableDropZones_, [zone](const Zone& z) { return z.zone == zone; });
}

void SpecialsDraggableGear::OnBeginDrag(ui::PointerData&) {
    // A tile still sliding back cannot be picked up; otherwise startPosition_ would be overwritten
    // with a point halfway along the slide and the tile would settle there.
    if (DraggingDisabled() || dragging_ || returning_) {
        return;
    }
    dragging_ = true;
    PlaySoundEffect(DragSound.Get(), SO_PlayerSettings);
    if (SE_InventoryItemDragging) {
        SE_InventoryItemDragging->Raise(true);
        draggingReported_ = true;
    }
    // Zones left from an earlier drag are dropped first. Listening starts before the selected
    // event below is raised, so a zone that announces itself in answer to that event is recorded.
    availableDropZones_.clear();
    dropZone_.Listen<&SpecialsDraggableGear::OnGameEventDropZone>(this, DropZoneGameEvent);
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(false);
    }
    if (auto* rect = GetNode().GetComponent<ui::RectTransform>()) {
        // The point that MoveBack and OnDisable return the tile to.
        startPosition_ = rect->position();
    }
    if (SpecialsGearSelectedGameEvent) {
        SpecialsGearSelectedGameEvent->Raise(this);
    }
    if (auto* canvas = GetNode().GetComponent<ui::Canvas>()) {
        // The old order is kept for OnEndDrag, and the tile is drawn at kDragSortOrder while it
        // follows the pointer.
        initialSortOrder_ = canvas->sortingOrder;
        canvas->overrideSorting = true;
        canvas->sortingOrder = kDragSortOrder;
    }
}

void SpecialsDraggableGear::OnDrag(ui::PointerData& data) {
    if (!dragging_) {
        return;
    }
    if (auto* rect = GetNode().GetComponent<ui::RectTransform>()) {
        // Adds the pointer's movement instead of jumping to its position, so the tile keeps the
        // offset at which it was grabbed.
        rect->SetPosition(rect->position() + data.delta);
    }
}

void SpecialsDraggableGear::OnEndDrag(ui::PointerData&) {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    // Stops listening before the unselected event goes out, so a zone that withdraws in answer to
    // it stays in the list for the hit test below.
    dropZone_.Stop<&SpecialsDraggableGear::OnGameEventDropZone>(this, DropZoneGameEvent);
    const ui::RectF own = ZoneRect();
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(true);
    }
    if (SpecialsUnselectedGameEvent) {
        SpecialsUnselectedGameEvent->Raise(this);
    }
    if (auto* canvas = GetNode().GetComponent<ui::Canvas>()) {
        canvas->sortingOrder = initialSortOrder_;
        // A tile that began at order 0 goes back to its parent's sorting; one that began at 5,
        // say, keeps its override.
        canvas->overrideSorting = initialSortOrder_ != 0;
    }
    bool success = false;
    // The first live forge zone that the tile hits takes the item, and the break keeps overlapping
    // zones from receiving it twice. Zones of other types are passed over.
    for (const Zone& z : availableDropZones_) {
        if (!z.owner || !DropZoneHit(own, z.zone->ZoneRect()) || z.zone->ZoneType() != DropZoneType::Forge) {
            continue;
        }
        success = true;
        if (AddItemToForgeEvent) {
            // The subscription is made before the item is offered, so an answer raised from inside
            // that call is still heard. The flag also prevents a second subscription when an
            // earlier offer has not been answered yet.
            if (!awaitingRemoval_) {
                awaitingRemoval_ = true;
                removal_.Listen<&SpecialsDraggableGear::OnLootItemRemovedSuccess>(this, SE_LootItemRemovalSuccess);
            }
            AddItemToForgeEvent->Raise(Item);
        }
        break;
    }
    availableDropZones_.clear();
    if (success) {
        // An accepted drop reports the end of the drag at once. After a failed drop the report
        // waits until the tile has slid home, in Update.
        if (SE_InventoryItemDragging) {
            SE_InventoryItemDragging->Raise(false);
            draggingReported_ = false;
        }
        return;
    }
    PlaySoundEffect(DropFailedAudio.Get(), SO_PlayerSettings);
    MoveBack();
}

void SpecialsDraggableGear::OnLootItemRemovedSuccess(bool success) {
    if (!awaitingRemoval_) {
        return;
    }
    // A removed item's tile shrinks to nothing, so its way back is not seen; on refusal the scale
    // is left alone and the tile visibly returns. The subscription stays until the slide ends or
    // the tile is disabled.
    if (success) {
        if (auto* rect = GetNode().GetComponent<ui::RectTransform>()) {
            rect->SetLocalScale({0.0f, 0.0f});
        }
    }
    MoveBack();
}

void SpecialsDraggableGear::MoveBack() {
    auto* rect = GetNode().GetComponent<ui::RectTransform>();
    // The slide starts from the current position. Without a RectTransform both ends are the same
    // point, and Update still runs to its end and does the cleanup there.
    from_ = rect ? rect->position() : startPosition_;
    t_ = 0.0f;
    returning_ = true;
}

void SpecialsDraggableGear::Update() {
    if (!returning_) {
        return;
    }
    // Unscaled time keeps the slide moving when game time is slowed or paused. Capping at 1 stops
    // it from overshooting: from x 100 to a start of 20, t_ 0.25 gives 80 and t_ 1 gives 20.
    t_ = std::min(1.0f, t_ + kReturnSpeed * GetEngine().GetTime().unscaledDeltaTime());
    auto* rect = GetNode().GetComponent<ui::RectTransform>();
    if (rect) {
        rect->SetPosition({ui::Lerp(from_.x, startPosition_.x, t_), ui::Lerp(from_.y, startPosition_.y, t_)});
    }
    if (t_ < 1.0f) {
        return;
    }
    returning_ = false;
    if (awaitingRemoval_) {
        awaitingRemoval_ = false;
        removal_.Stop<&SpecialsDraggableGear::OnLootItemRemovedSuccess>(this, SE_LootItemRemovalSuccess);
    }
    // After an accepted drop the flag is already false, so the end of the drag is not reported a
    // second time.
    if (draggingReported_ && SE_InventoryItemDragging) {
        draggingReported_ = false;
        SE_InventoryItemDragging->Raise(false);
    }
}

// --- the slot tile ---

void SpecialsLoadoutSlotItem::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_BonusLoadoutSlotsUpdated", SE_BonusLoadoutSlotsUpdated);
    b.Field("SlottedItemUpdatedGameEvent", SlottedItemUpdatedGameEvent);
    b.Field("SlottedItemResetGameEvent", SlottedItemResetGameEvent);
    b.Field("SE_StatFilledOnItem", SE_StatFilledOnItem);
    b.Field("SE_LoadoutUpdatedGameEvent", SE_LoadoutUpdatedGameEvent);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

// A missing party variable and an empty one both reach LoadoutSlotOpen as null, which leaves that
// case for it to decide.
bool SpecialsLoadoutSlotItem::BonusSlotShown() const {
    return LoadoutSlotOpen(SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr, Slot);
}

void SpecialsLoadoutSlotItem::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SlottedItemUpdatedGameEvent, [this](const std::shared_ptr<InstancedItem>& item) {
            // The event carries items for other slots too, so a tile picks out its own by slot.
            if (item && item->Slot == Slot) {
                UpdateSlottedItem(item);
            }
        });
        listeners_.Add(&SlottedItemResetGameEvent, [this](LootSlot slot) { OnSlottedItemReset(slot); });
        listeners_.Add(&SE_StatFilledOnItem, [this](const std::shared_ptr<InstancedItem>& item) {
            // The conditional yields a temporary shared_ptr, which this reference keeps alive to
            // the end of the handler.
            const auto& held = Item ? Item->Item : nullptr;
            if (item && held && item->UniqueId == held->UniqueId) {
                ShowStatsFull(*held);
            }
        });
        listeners_.Add(&SE_LoadoutUpdatedGameEvent,
                       [this](const ListRef<std::shared_ptr<InstancedItem>>& items) { OnLoadoutUpdated(items); });
        listeners_.Add(&SE_BonusLoadoutSlotsUpdated, [this] { OnBonusLoadoutSlotsUpdated(); });
    }
    listeners_.Enable();
    // Events raised while the listeners were off did not reach this tile, so it redraws from the
    // shared record.
    if (Item && Item->Item) {
        UpdateSlottedItem(Item->Item);
    }
}

void SpecialsLoadoutSlotItem::OnDisable() {
    listeners_.Disable();
}

void SpecialsLoadoutSlotItem::Start() {
    OnBonusLoadoutSlotsUpdated();
    // OnEnable draws nothing for an empty slot, so the empty look is set here.
    if (!Item || !Item->Item) {
        OnSlottedItemReset(Slot);
    }
}

void SpecialsLoadoutSlotItem::ShowStatsFull(const InstancedItem& item) {
    if (ui::Image* full = StatsFullImage.Get()) {
        // Without a config there are no levelling rules to judge the stats by, so the marker is
        // hidden.
        const VersionConfig* config = SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
        full->GetNode().SetActive(config && item.StatsFull(config->GearLevelingConfig));
    }
}

void SpecialsLoadoutSlotItem::UpdateSlottedItem(const std::shared_ptr<InstancedItem>& item) {
    // The argument may be a reference to this very field, as when OnEnable calls; assigning a
    // shared_ptr to itself leaves it intact.
    if (Item) {
        Item->Item = item;
    }
    // Slots Eleven and Twelve are the bonus slots, so their container is checked again whenever
    // their item changes.
    if (Slot == LootSlot::Eleven || Slot == LootSlot::Twelve) {
        if (engine::Node* container = Container.Get()) {
            container->SetActive(BonusSlotShown());
        }
    }
    SpecialsDraggableGear* drag = DraggableGear.Get();
    if (!item) {
        if (engine::Node* rect = ItemRect.Get()) {
            rect->SetActive(false);
        }
        if (ui::Image* backing = RarityBG.Get()) {
            backing->GetNode().SetActive(false);
        }
        if (drag) {
            drag->Item = nullptr;
        }
        return;
    }
    if (engine::Node* rect = ItemRect.Get()) {
        rect->SetActive(true);
    }
    if (drag) {
        // Other rarities are drawn in the slot, but their drag tile holds no item, so it has
        // nothing to offer to the forge.
        drag->Item = item->Rarity == Rarity::Inconceivable ? item : nullptr;
    }
    const VersionConfig* config = SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
    const std::int32_t boltsPerUpgrade = config ? config->SpecialsConfig.EveBoltsPerGearUpgrade : 0;
    std::string icon = item->IconName();
    // The ultimate icon needs both an upgrade level of at least 1 and ultimate data on the base
    // item; otherwise the item's regular icon stays.
    if (item->GetUltimateUpgradeLevel(boltsPerUpgrade) >= 1 && item->BaseItem && item->BaseItem->UltimateItemData) {
        icon = item->BaseItem->UltimateItemData->IconPath;
    }
    if (ui::Image* slotted = SlottedIcon.Get()) {
        slotted->LoadSprite(icon);
        // OnSlottedItemReset hides this node, so loading a sprite alone would not bring the icon
        // back.
        slotted->GetNode().SetActive(true);
    }
    ShowStatsFull(*item);
    if (engine::Node* indicator = LevelIndicatorPrefab.Get()) {
        // Level 1 shows no badge; from level 2 the number appears.
        indicator->SetActive(item->Level > 1);
    }
    if (ui::Text* level = LevelText.Get()) {
        level->SetText(std::to_string(item->Level));
    }
    if (ui::Image* backing = RarityBG.Get()) {
        backing->LoadSprite(RarityBackgroundFilename(item->Rarity));
        backing->GetNode().SetActive(true);
    }
}

void SpecialsLoadoutSlotItem::OnSlottedItemReset(LootSlot slot) {
    // Each tile hears the resets of other slots as well and must leave its own item alone for
    // those.
    if (slot != Slot) {
        return;
    }
    if (Item) {
        Item->Item = nullptr;
    }
    if (SpecialsDraggableGear* drag = DraggableGear.Get()) {
        drag->Item = nullptr;
    }
    for (const auto& part : {StatsFullImage, SlottedIcon}) {
        if (ui::Image* image = part.Get()) {
            image->GetNode().SetActive(false);
        }
    }
    if (engine::Node* indicator = LevelIndicatorPrefab.Get()) {
        indicator->SetActive(false);
    }
    if (ui::Image* backing = RarityBG.Get()) {
        backing->LoadSprite("Item Backing Deactivated 40x40");
    }
}

void SpecialsLoadoutSlotItem::OnLoadoutUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items) {
    // The list serves as a signal: an empty one changes nothing, and the items themselves are read
    // from the active character below.
    if (!items || items->empty()) {
        return;
    }
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        return;
    }
    if (Slot == LootSlot::Eleven || Slot == LootSlot::Twelve) {
        // Eleven reads bonusGear[0] and Twelve reads bonusGear[1]. With one bonus item the check
        // for Twelve is 1 < 1, so that tile stays as it was.
        const std::size_t index = Slot == LootSlot::Eleven ? 0 : 1;
        if (index < pc->bonusGear.size() && pc->bonusGear[index]) {
            UpdateSlottedItem(pc->bonusGear[index]);
        }
        return;
    }
    const auto worn = std::find_if(pc->gearLoadout.begin(), pc->gearLoadout.end(),
                                   [this](const auto& item) { return item && item->Slot == Slot; });
    // A slot with no matching gear passes null, which clears the record and hides the item.
    UpdateSlottedItem(worn != pc->gearLoadout.end() ? *worn : nullptr);
}

void SpecialsLoadoutSlotItem::OnBonusLoadoutSlotsUpdated() {
    if (Slot != LootSlot::Eleven && Slot != LootSlot::Twelve) {
        return;
    }
    if (engine::Node* container = Container.Get()) {
        container->SetActive(BonusSlotShown());
    }
}

void SpecialsLoadoutSlotItem::OnSlotButtonSelected() {
    // A copy of the shared_ptr keeps the item alive through both calls below, even if a handler
    // empties the record. An empty slot raises no tap event and opens nothing.
    const auto item = Item ? Item->Item : nullptr;
    if (!item) {
        return;
    }
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (OpenItemDetail) {
        OpenItemDetail(item);
    }
}

void BuildSpecialsLoadout(engine::Node& grid, const engine::AssetBinder& binder, OpenItemDetailView openDetail) {
    // While the grid is inactive, the new components are not enabled, so their OnEnable does not
    // run before Bind has filled in the event pointers.
    const bool wasActive = grid.activeSelf();
    grid.SetActive(false);
    // A layout already on the grid keeps its own settings. The one made here puts twelve tiles in
    // two rows of six: 6 x 76 + 5 x 8 + 16 = 512 wide and 2 x 76 + 8 + 16 = 176 high.
    if (!grid.GetComponent<ui::GridLayoutGroup>()) {
        auto& layout = grid.AddComponent<ui::GridLayoutGroup>();
        layout.cellSize = {76.0f, 76.0f};
        layout.spacing = {8.0f, 8.0f};
        layout.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
        layout.constraintCount = 6;
        layout.padding = {8.0f, 8.0f, 8.0f, 8.0f};
    }
    engine::AssetRegistry& assets = grid.GetScene().GetEngine().Assets();
    // One drag sound and one failed-drop sound for the twelve tiles.
    const auto sound = [&grid](const char* name, const char* clip) {
        // An existing node of this name is reused, so the grid does not gain a second source for
        // the same sound.
        engine::Node* node = grid.Find(name);
        if (!node) {
            node = &grid.AddChild(name);
            node->AddComponent<render::AudioSource>().clip = clip;
        }
        return engine::Handle<render::AudioSource>(node->GetComponent<render::AudioSource>());
    };
    const auto dragSound = sound("DragSound", "drag");
    const auto dropFailed = sound("DropFailedAudio", "drop_failed");
    // The range includes both ends and walks the raw enum values, so the slots must stay
    // consecutive from Head to Twelve; a value inserted between them gets a tile too.
    for (int value = static_cast<int>(LootSlot::Head); value <= static_cast<int>(LootSlot::Twelve); ++value) {
        const auto slotKind = static_cast<LootSlot>(value);
        const std::string slotName(EnumToName(LootSlotNames, slotKind));
        engine::Node& cell = grid.AddChild("SpecialsSlot " + slotName);
        cell.AddComponent<ui::RectTransform>();
        auto& slot = cell.AddComponent<SpecialsLoadoutSlotItem>();
        // A bonus slot hides its parts, never the tile whose listeners decide it.
        engine::Node& node = cell.AddChild("Container");
        node.AddComponent<ui::RectTransform>().Stretch();
        engine::Node& back = node.AddChild("RarityBG");
        back.AddComponent<ui::RectTransform>().Stretch();
        auto& backing = back.AddComponent<ui::Image>();
        backing.SetSprite("Item Backing Deactivated 40x40");
        slot.Slot = slotKind;
        // The record is found by name in the asset registry, so other code that asks for the same
        // name shares it. The tile keeps a plain pointer and does not own it.
        auto& slotted = assets.GetOrCreate<SlottedItem>("SlottedItem " + slotName);
        slotted.Slot = slotKind;
        slot.Item = &slotted;
        slot.Container = engine::Handle<engine::Node>(&node);
        slot.RarityBG = engine::Handle<ui::Image>(&backing);

        engine::Node& itemRect = node.AddChild("ItemRect");
        itemRect.AddComponent<ui::RectTransform>().Stretch();
        slot.ItemRect = engine::Handle<engine::Node>(&itemRect);
        engine::Node& drag = itemRect.AddChild("DragTile");
        // The inset of 6 on each side leaves a 64 x 64 tile in a 76 x 76 cell, with the rarity
        // backing showing as a border.
        drag.AddComponent<ui::RectTransform>().Stretch({6.0f, 6.0f}, {-6.0f, -6.0f});
        // OnBeginDrag raises this canvas's sorting order; without a canvas of its own the tile
        // could not be lifted over its neighbours.
        drag.AddComponent<ui::Canvas>();
        auto& icon = drag.AddComponent<ui::Image>();
        icon.preserveAspect = true;
        slot.SlottedIcon = engine::Handle<ui::Image>(&icon);
        auto& gear = drag.AddComponent<SpecialsDraggableGear>();
        gear.DragSound = dragSound;
        gear.DropFailedAudio = dropFailed;
        slot.OpenItemDetail = openDetail;
        // The click handler holds a handle and tests it, so a click that outlives the slot
        // component does nothing.
        cell.AddComponent<ui::Button>().onClick.AddListener([s = engine::Handle<SpecialsLoadoutSlotItem>(slot)] {
            if (s) {
                s->OnSlotButtonSelected();
            }
        });
        slot.DraggableGear = engine::Handle<SpecialsDraggableGear>(&gear);
        engine::Node& indicator = itemRect.AddChild("LevelIndicator");
        auto& indicatorRect = indicator.AddComponent<ui::RectTransform>();
        // With no extra size the badge fills its anchor box: 45% by 30% of a 76 x 76 cell, about
        // 34 x 23.
        indicatorRect.SetAnchors({0.55f, 0.0f}, {1.0f, 0.3f});
        indicatorRect.SetSizeDelta({0.0f, 0.0f});
        indicator.AddComponent<ui::Image>().color = {0.1f, 0.1f, 0.14f, 0.85f};
        engine::Node& level = indicator.AddChild("Level");
        level.AddComponent<ui::RectTransform>().Stretch();
        auto& levelText = level.AddComponent<ui::Text>();
        levelText.SetFontSize(13.0f);
        levelText.alignment = ui::TextAlign::MiddleCenter;
        levelText.color = {0.96f, 0.93f, 0.84f, 1.0f};
        levelText.raycastTarget = false;
        slot.LevelText = engine::Handle<ui::Text>(&levelText);
        slot.LevelIndicatorPrefab = engine::Handle<engine::Node>(&indicator);
        // The contents stay hidden until UpdateSlottedItem receives an item.
        itemRect.SetActive(false);

        // Narrowing the binder to the component's type name supplies the first half of the alias
        // keys, so the two components can use different names for shared events.
        engine::AssetBinder forGear = binder.ForComponent(gear.TypeName());
        gear.Bind(forGear);
        engine::AssetBinder forSlot = binder.ForComponent(slot.TypeName());
        slot.Bind(forSlot);
    }
    // Tiles may be enabled from here on, now that they are bound; a grid that was inactive before
    // the call stays so.
    grid.SetActive(wasActive);
}

void AddSpecialsLoadoutAliases(engine::AssetAliases& aliases) {
    // Left is component and field, right is the asset name the field resolves to. The entries must
    // be in place before BuildSpecialsLoadout binds the tiles.
    aliases.Add("SpecialsDraggableGear.SpecialsGearSelectedGameEvent", "SE_SpecialsGearSelected");
    aliases.Add("SpecialsDraggableGear.SpecialsUnselectedGameEvent", "SE_SpecialsGearUnSelected");
    aliases.Add("SpecialsDraggableGear.AddItemToForgeEvent", "SE_AddItemToForge");
    aliases.Add("SpecialsLoadoutSlotItem.SlottedItemUpdatedGameEvent", "SlottedItemUpdatedEvent");
    aliases.Add("SpecialsLoadoutSlotItem.SlottedItemResetGameEvent", "SE_SlottedItemReset");
}

void AddSpecialsLoadoutToForgeScreen(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                                     OpenItemDetailView openDetail) {
    SubScreenMaker& maker = navigation.Makers[SubscreenName::ForgeScreen];
    // The forge screen's own maker has to be installed before this call, since there is nothing to
    // wrap without it.
    if (!maker) {
        return;
    }
    // The old maker is copied into the lambda before the assignment replaces it; calling through
    // the maker reference instead would make the lambda call itself. The binder is copied as well,
    // because pages are built after this function has returned.
    maker = [inner = maker, binder, openDetail](engine::Node& page) -> SubMatrixScreen& {
        SubMatrixScreen& screen = inner(page);
        // The inner maker has to run first, because it builds the page searched here. A page
        // without this node is returned as it was made.
        if (engine::Node* gear = page.Find("SpecialsGrid/SpecialsGear")) {
            BuildSpecialsLoadout(*gear, binder, openDetail);
        }
        return screen;
    };
}

}  // namespace vr
