/*
 * Keeps the inventory grid in step with the character's gear by rebuilding it whole on each
 * published item list. The page raises a request when it is shown, and the list comes back through
 * OnInventoryUpdated, which clears the grid, adds a tile per item and fills up with empty cells. A
 * list that arrives during a drag is not drawn; the end of the drag requests a new one.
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

void InventoryManagement::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("InventoryUpdatedGameEVent", InventoryUpdatedGameEVent);
    b.Field("SE_InventoryItemDragging", SE_InventoryItemDragging);
    b.Field("SE_RequestInventoryItems", SE_RequestInventoryItems);
}

void InventoryManagement::OnEnable() {
    updated_.Listen<&InventoryManagement::OnInventoryUpdated>(this, InventoryUpdatedGameEVent);
    dragging_.Listen<&InventoryManagement::OnItemDragging>(this, SE_InventoryItemDragging);
    // A switched-off page hears no publication (gear redeemed at start-up,
    // say): it asks for the inventory whenever it is shown, at once when it is
    // in view, else when it comes into view.
    inventoryItemBeingDragged_ = false;
    // Both drag flags start clear because OnDisable stops listening: a drag that ended while the
    // page was off was not heard, and a flag left set would hold back later updates.
    doRefreshInventory_ = false;
    if (shown_.Now(GetNode()) && SE_RequestInventoryItems) {
        SE_RequestInventoryItems->Raise();
    }
}

void InventoryManagement::LateUpdate() {
    if (shown_.Due(GetNode()) && SE_RequestInventoryItems) {
        SE_RequestInventoryItems->Raise();
    }
}

void InventoryManagement::OnDisable() {
    dragging_.Stop<&InventoryManagement::OnItemDragging>(this, SE_InventoryItemDragging);
    updated_.Stop<&InventoryManagement::OnInventoryUpdated>(this, InventoryUpdatedGameEVent);
}

void InventoryManagement::OnInventoryUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items) {
    // A rebuild would destroy the tile under the player's finger. The list itself is not kept, so
    // several updates in one drag lead to a single request afterwards.
    if (inventoryItemBeingDragged_) {
        doRefreshInventory_ = true;
        return;
    }
    if (!GridView || !MakeCell || !MakeTile) {
        return;
    }
    // Thirty tiles are a great part of a launch: a page out of view builds
    // them when it comes into view.
    if (!shown_.Now(GetNode())) {
        return;
    }
    for (const auto& cell : GridView->Children()) {
        cell->Destroy();
    }
    // A null list leaves the grid with no cells at all, while an empty list goes on and gets its
    // empty cells.
    if (!items) {
        return;
    }
    for (const auto& item : *items) {
        engine::Node& cell = MakeCell(*GridView);
        InventoryItemWidget& tile = MakeTile(cell, item);
        // The factory is not relied on to store the item, so it is set here before the tile draws
        // itself.
        tile.Item = item;
        tile.UpdateVisual();
    }
    // With a maximum of 30 and 12 items, n runs from 12 to 29 and adds 18 empty cells. With 35
    // items it adds none, and all 35 tiles stay; without a config the maximum is 0.
    const std::int32_t max = SO_VersionConfig && SO_VersionConfig->Value
                                 ? SO_VersionConfig->Value->InventoryConfig.BaseInventoryMax
                                 : 0;
    for (auto n = static_cast<std::int32_t>(items->size()); n < max; ++n) {
        MakeCell(*GridView);
    }
}

void InventoryManagement::OnItemDragging(bool dragging) {
    // The flag changes before the request is raised, so a list published from inside Raise is
    // drawn instead of being put off again.
    inventoryItemBeingDragged_ = dragging;
    if (!dragging && doRefreshInventory_) {
        doRefreshInventory_ = false;
        if (SE_RequestInventoryItems) {
            SE_RequestInventoryItems->Raise();
        }
    }
}

}  // namespace vr
