/*
 * Runs one inventory tile that can be tapped, dragged onto a drop zone, and dropped on by other
 * tiles. A drag goes from OnBeginDrag through OnDrag to OnEndDrag, which passes the first zone hit
 * to HandOver; that raises the event matching the zone and starts waiting for an answer. OnOutcome
 * receives the answer and either destroys the tile or starts the slide home, which Update steps
 * until the tile has landed. DraggingDisabled blocks a new drag from the drop until that landing,
 * and settled_ limits each drop to one answer.
 */
#include "gear/screens/LoadoutScreen.h"

#include "gear/records/GearConfigs.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/screens/InstancedItemDetailView.h"
#include "gear/screens/InventoryStatusWidget.h"
#include "gear/screens/ItemParts.h"
#include "gear/screens/SellForGoldScript.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/VaultreachNumberFormatter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "framework/EndOfFrame.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/UiSystem.h"
#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"

#include <algorithm>
#include <array>

namespace vr {

InventoryItemWidget::InventoryItemWidget() : outcome_(EndOfFrameOf(*this)) {}

void InventoryItemWidget::Bind(engine::AssetBinder& b) {
    b.Field("SE_InventoryItemDragging", SE_InventoryItemDragging);
    b.Field("SwipeEnabledGameEvent", SwipeEnabledGameEvent);
    b.Field("ItemSelectedGameEvent", ItemSelectedGameEvent);
    b.Field("ItemUnselectedGameEvent", ItemUnselectedGameEvent);
    b.Field("DropZoneGameEvent", DropZoneGameEvent);
    b.Field("InventoryItemSelectedGameEvent", InventoryItemSelectedGameEvent);
    b.Field("OtherDropZoneEvent", OtherDropZoneEvent);
    b.Field("SE_AssignItemToSlot", SE_AssignItemToSlot);
    b.Field("SellItemGameEvent", SellItemGameEvent);
    b.Field("AddItemToForgeEvent", AddItemToForgeEvent);
    b.Field("SE_CombineTwoItems", SE_CombineTwoItems);
    b.Field("SE_LootItemRemovalSuccess", SE_LootItemRemovalSuccess);
    b.Field("SE_CombineTwoItemsSuccess", SE_CombineTwoItemsSuccess);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_InstancedItemUpdated", SE_InstancedItemUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_StatFilledOnItem", SE_StatFilledOnItem);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_RequestPlayDrag", SE_RequestPlayDrag);
    b.Field("SE_RequestPlayDropFailed", SE_RequestPlayDropFailed);
}

// OnEndDrag uses this as the dragged tile's own area when it looks for the zones it was dropped
// on.
ui::RectF InventoryItemWidget::ZoneRect() const {
    return GrownWorldRect(*this);
}

// These four stay connected while the tile is enabled. The drop zone listener runs only during a
// drag, and outcome_ only after a drop.
void InventoryItemWidget::OnEnable() {
    otherSelected_.Listen<&InventoryItemWidget::OnOtherTileSelected>(this, InventoryItemSelectedGameEvent);
    removed_.Listen<&InventoryItemWidget::OnItemRemoved>(this, SE_InstancedItemRemoved);
    updated_.Listen<&InventoryItemWidget::OnItemUpdated>(this, SE_InstancedItemUpdated);
    statFilled_.Listen<&InventoryItemWidget::OnStatFilled>(this, SE_StatFilledOnItem);
}

void InventoryItemWidget::OnDisable() {
    // The drop zone listener exists only while dragging_ is set, so it is stopped under the same
    // flag. With the flag cleared, a later OnEndDrag returns at its first check and hands nothing
    // over.
    if (dragging_) {
        dropZone_.Stop<&InventoryItemWidget::OnDropZone>(this, DropZoneGameEvent);
        dragging_ = false;
    }
    // The waiting callbacks capture this, so the wait ends here and not after the tile has gone.
    outcome_.Cancel();
    statFilled_.Stop<&InventoryItemWidget::OnStatFilled>(this, SE_StatFilledOnItem);
    updated_.Stop<&InventoryItemWidget::OnItemUpdated>(this, SE_InstancedItemUpdated);
    removed_.Stop<&InventoryItemWidget::OnItemRemoved>(this, SE_InstancedItemRemoved);
    otherSelected_.Stop<&InventoryItemWidget::OnOtherTileSelected>(this, InventoryItemSelectedGameEvent);
}

void InventoryItemWidget::UpdateVisual() {
    ShowItemParts(Item, {ItemImage, RarityImage, LevelText, LevelIndicatorPrefab, StatsFullImage, ForgeLock},
                  SO_VersionConfig);
}

// When a different tile is selected and the two items match for loot leveling, this tile raises
// itself as a drop zone. The selected tile hears its own event too and is ruled out by the pointer
// comparison.
void InventoryItemWidget::OnOtherTileSelected(InventoryItemWidget* tile) {
    if (tile && tile != this && Item && tile->Item && Item->LootLevelingMatch(*tile->Item) &&
        OtherDropZoneEvent) {
        OtherDropZoneEvent->Raise(this, true);
    }
}

void InventoryItemWidget::OnItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    // Compares the items themselves, not the pointers, so an event carrying another instance that
    // equals this one still counts.
    if (item && Item && *item == *Item) {
        GetNode().Destroy();
    }
}

void InventoryItemWidget::OnStatFilled(const std::shared_ptr<InstancedItem>& item) {
    OnItemUpdated(item);
}

void InventoryItemWidget::OnItemUpdated(const std::shared_ptr<InstancedItem>& item) {
    if (item && Item && *item == *Item) {
        UpdateVisual();
    }
}

void InventoryItemWidget::OnBeginDrag(ui::PointerData& data) {
    auto* rt = GetNode().GetComponent<ui::RectTransform>();
    // DraggingDisabled is still set while a dropped tile waits for its answer or slides home. The
    // dragging_ check keeps a second start from connecting the drop zone listener twice.
    if (DraggingDisabled || dragging_ || !Item || !rt) {
        return;
    }
    dragging_ = true;
    drag_.Begin(*rt, data.position);
    if (SE_InventoryItemDragging) {
        SE_InventoryItemDragging->Raise(true);
    }
    if (SE_RequestPlayDrag) {
        SE_RequestPlayDrag->Raise();
    }
    // Connected before ItemSelectedGameEvent is raised, so a zone that answers from within that
    // raise is heard.
    dropZone_.Listen<&InventoryItemWidget::OnDropZone>(this, DropZoneGameEvent);
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(false);
    }
    if (ItemSelectedGameEvent) {
        ItemSelectedGameEvent->Raise(this);
    }
    if (auto* canvas = GetNode().GetComponent<ui::Canvas>()) {
        // Lifts the tile above canvases with a lower sorting order while it follows the pointer;
        // OnEndDrag undoes both settings.
        canvas->overrideSorting = true;
        canvas->sortingOrder = 1000;
    }
    AnalyticsManager::LogEvent(
        "GearDragDrop",
        std::vector<AnalyticsParameter>{{"Action", "BeginDrag"},
                                        {std::string(cloud::ParameterNames::ItemId), Item->IdKey}});
}

void InventoryItemWidget::OnDrag(ui::PointerData& data) {
    if (!dragging_) {
        return;
    }
    if (auto* rt = GetNode().GetComponent<ui::RectTransform>()) {
        drag_.Move(*rt, data.position);
    }
}

void InventoryItemWidget::OnEndDrag(ui::PointerData&) {
    if (!dragging_) {
        return;
    }
    dragging_ = false;
    DraggingDisabled = true;
    // Stopped before ItemUnselectedGameEvent goes out, so answers to that raise no longer reach
    // OnDropZone.
    dropZone_.Stop<&InventoryItemWidget::OnDropZone>(this, DropZoneGameEvent);
    const ui::RectF own = ZoneRect();
    if (SwipeEnabledGameEvent) {
        SwipeEnabledGameEvent->Raise(true);
    }
    if (ItemUnselectedGameEvent) {
        ItemUnselectedGameEvent->Raise(this);
    }
    if (auto* canvas = GetNode().GetComponent<ui::Canvas>()) {
        canvas->overrideSorting = false;
        canvas->sortingOrder = 0;
    }
    // The hits are copied out before ClearZones empties the drag's own list.
    const std::vector<IDropZone*> hits = drag_.Hits(own);
    drag_.ClearZones();
    // Only the first hit is tried. If the tile lies over zones A and B and A declines, B is not
    // asked and the tile goes home.
    const bool handedOver = !hits.empty() && HandOver(*hits.front());
    // ItemReturned tells whether a request was sent, not how it ended: a sale that is refused
    // later is still logged as "False".
    AnalyticsManager::LogEvent(
        "GearDragDrop", std::vector<AnalyticsParameter>{
                            {"Action", "EndDrag"},
                            {std::string(cloud::ParameterNames::ItemId), Item ? Item->IdKey : std::string()},
                            {"ItemReturned", handedOver ? "False" : "True"}});
    if (!handedOver) {
        if (SE_RequestPlayDropFailed) {
            SE_RequestPlayDropFailed->Raise();
        }
        MoveBack(true);
    } else if (!drag_.Returning() && SE_InventoryItemDragging) {
        // A refusal that already came back reports the drag over once the tile
        // is home, so a held rebuild does not cut its slide short.
        SE_InventoryItemDragging->Raise(false);
    }
}

// Returns true once a request has been raised and false if none was sent. The answer is listened
// for before the raise, so one that comes during it is not missed.
bool InventoryItemWidget::HandOver(IDropZone& zone) {
    const auto listenRemoval = [this] {
        settled_ = false;
        if (SE_LootItemRemovalSuccess) {
            outcome_.Listen(*SE_LootItemRemovalSuccess, outcomeResponses_,
                            [this](bool ok) { OnOutcome(ok); });
        }
    };
    switch (zone.ZoneType()) {
        case DropZoneType::Slot: {
            if (!SE_AssignItemToSlot) {
                return false;
            }
            listenRemoval();
            // The cast has no runtime check: it relies on Slot being reported only by a
            // SlotItemScript.
            SE_AssignItemToSlot->Raise(Item, static_cast<SlotItemScript&>(zone).Slot);
            return true;
        }
        case DropZoneType::Sell:
            if (!SellItemGameEvent) {
                return false;
            }
            listenRemoval();
            // Logged before the request goes out, so refused sales are counted too.
            AnalyticsManager::LogEvent("Gear_Sold", "Location", "GearDragDrop");
            SellItemGameEvent->Raise(Item);
            return true;
        case DropZoneType::Forge:
            if (!AddItemToForgeEvent) {
                return false;
            }
            listenRemoval();
            AddItemToForgeEvent->Raise(Item);
            return true;
        case DropZoneType::InventoryItem: {
            auto& other = static_cast<InventoryItemWidget&>(zone);
            // Declines a drop on itself, on an empty tile or on an equal item. The empty check
            // must stay ahead of the comparison, which dereferences other.Item.
            if (&other == this || !other.Item || *other.Item == *Item || !SE_CombineTwoItems) {
                return false;
            }
            settled_ = false;
            if (SE_CombineTwoItemsSuccess) {
                outcome_.Listen(*SE_CombineTwoItemsSuccess, outcomeResponses_,
                                [this](bool ok) { OnOutcome(ok); });
            }
            // The target tile's item goes first and the dragged one second; on success it is the
            // dragged tile that is destroyed.
            SE_CombineTwoItems->Raise(other.Item, Item);
            return true;
        }
        default:
            return false;
    }
}

void InventoryItemWidget::OnOutcome(bool success) {
    // One outcome per drop: a later answer is about another tile.
    if (settled_) {
        return;
    }
    settled_ = true;
    if (success) {
        GetNode().Destroy();
        return;
    }
    MoveBack(true);
}

// Only starts the slide; Update moves the tile and, if reportDragOver is set, raises the end of
// the drag on landing.
void InventoryItemWidget::MoveBack(bool reportDragOver) {
    if (auto* rt = GetNode().GetComponent<ui::RectTransform>()) {
        drag_.StartReturn(*rt);
    }
    reportDragOverWhenBack_ = reportDragOver;
}

void InventoryItemWidget::Update() {
    // Every tile of a full inventory runs this each frame: most have nothing to do.
    if (!drag_.Returning()) {
        return;
    }
    auto* rt = GetNode().GetComponent<ui::RectTransform>();
    // Keeps returning early until StepReturn reports arrival. Unscaled time lets the slide finish
    // while the game is paused.
    if (!rt || !drag_.StepReturn(*rt, GetEngine().GetTime().unscaledDeltaTime())) {
        return;
    }
    DraggingDisabled = false;
    if (reportDragOverWhenBack_ && SE_InventoryItemDragging) {
        // Cleared before the raise, so each return reports once even if a listener sets off more
        // work on this tile.
        reportDragOverWhenBack_ = false;
        SE_InventoryItemDragging->Raise(false);
    }
}

void InventoryItemWidget::OnPointerClick(ui::PointerData&) {
    OnItemButtonSelected();
}

void InventoryItemWidget::OnItemButtonSelected() {
    // Unscaled, so the guard also lifts while the game is paused.
    const double now = GetEngine().GetTime().unscaledTime();
    if (!Item || now < tapAllowedAt_) {
        return;
    }
    // A tap at 10.0 blocks others until 10.0 plus kTapDebounceSeconds; one exactly at that moment
    // passes. Ignored taps do not extend the wait.
    tapAllowedAt_ = now + kTapDebounceSeconds;
    OnItemTileTapped(Item, SE_RequestPlayButtonTap, OpenItemDetail);
}

}  // namespace vr
