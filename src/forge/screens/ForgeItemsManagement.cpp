/*
 * Runs the forge's drop slot and the tabbed item grid beside it, which work together through bound
 * variables and events rather than by calling each other. The grid sets the current tab, and the
 * slot reads the tab to decide which dragged tiles it accepts. Both follow the forging item's
 * update and reset events: the slot to draw the item, the grid to know which one to leave out.
 * Listeners are registered in Awake and work only between OnEnable and OnDisable, so each OnEnable
 * also reads the present state afresh.
 */
#include "forge/screens/ForgeItemsManagement.h"

#include "app/AppAudioShell.h"
#include "app/PageParts.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/VaultreachNumberFormatter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "forge/screens/ForgeScreenScript.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/LoadoutScreen.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

using page_parts::Show;

namespace {

void LogSection(const char* name) {
    AnalyticsManager::LogEvent("SectionView", cloud::ParameterNames::ItemName, name);
}

}  // namespace

// ---- slot ----

void ForgingItemWidget::Bind(engine::AssetBinder& b) {
    b.Field("CurrentlyForgingItem", CurrentlyForgingItem);
    b.Field("SO_GridShowing", SO_GridShowing);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("DropZoneEvent", DropZoneEvent);
    b.Field("ItemSelectedGameEvent", ItemSelectedGameEvent);
    b.Field("ItemUnselectedGameEvent", ItemUnselectedGameEvent);
    b.Field("SE_SpecialsGearSelected", SE_SpecialsGearSelected);
    b.Field("SE_SpecialsGearUnSelected", SE_SpecialsGearUnSelected);
    b.Field("SE_SparkSelected", SE_SparkSelected);
    b.Field("SE_SparkUnSelected", SE_SparkUnSelected);
    b.Field("SE_BoltSelected", SE_BoltSelected);
    b.Field("SE_BoltUnSelected", SE_BoltUnSelected);
    b.Field("ForgingItemUpdatedGameEvent", ForgingItemUpdatedGameEvent);
    b.Field("ForgingItemResetGameEvent", ForgingItemResetGameEvent);
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

// World-space bounds of the slot; without a RectTransform the rectangle is a default one.
ui::RectF ForgingItemWidget::ZoneRect() const {
    const auto* rt = GetNode().GetComponent<ui::RectTransform>();
    return rt ? rt->WorldRect() : ui::RectF{};
}

void ForgingItemWidget::Awake() {
    // Listeners hold a handle instead of this and test it on each call, so an event arriving after
    // the widget is gone does nothing.
    const engine::Handle<ForgingItemWidget> self(*this);
    listeners_.Add(&ItemSelectedGameEvent, [self](InventoryItemWidget* tile) {
        if (self)
            self->OnInventoryItemSelected(tile);
    });
    listeners_.Add(&SE_SpecialsGearSelected, [self](SpecialsDraggableGear* tile) {
        // A Specials tile always carries gear: it is offered and glows.
        if (self && tile && !self->DropZoneDisabled)
            self->Offer(true);
    });
    listeners_.Add(&SE_SparkSelected, [self](SparkDraggableWidget*) {
        if (self)
            self->OnCurrencyTileSelected();
    });
    listeners_.Add(&SE_BoltSelected, [self](BoltDraggableWidget*) {
        if (self)
            self->OnCurrencyTileSelected();
    });
    // The auto* parameter lets one lambda serve the four unselect events, which carry different
    // tile types.
    const auto withdraw = [self](auto*) {
        if (self)
            self->Withdraw();
    };
    listeners_.Add(&ItemUnselectedGameEvent, withdraw);
    listeners_.Add(&SE_SpecialsGearUnSelected, withdraw);
    listeners_.Add(&SE_SparkUnSelected, withdraw);
    listeners_.Add(&SE_BoltUnSelected, withdraw);
    listeners_.Add(&ForgingItemUpdatedGameEvent, [self](const std::shared_ptr<InstancedItem>& item) {
        if (self)
            self->OnForgingItemUpdated(item);
    });
    listeners_.Add(&ForgingItemResetGameEvent, [self] {
        if (!self)
            return;
        // Cleared straight from the event, without reading CurrentlyForgingItem, so the redraw
        // does not depend on whether that variable has been emptied yet.
        self->shown_ = nullptr;
        self->UpdateUI();
    });
}

void ForgingItemWidget::OnEnable() {
    listeners_.Enable();
    // A page shown again shows the forge as it is now.
    shown_ = Forging();
    // Before the first Start there is nothing to redraw here, since Start calls UpdateUI itself
    // and finds shown_ already set.
    if (HasStarted()) {
        UpdateUI();
    }
}

void ForgingItemWidget::OnDisable() {
    // Once the listeners are off, the unselect event of a tile still being dragged would be
    // missed, and the slot would stay announced as a drop target. The offer is therefore taken
    // back here.
    Withdraw();
    listeners_.Disable();
}

bool ForgingItemWidget::SpecialsShowing() const {
    return SO_GridShowing && SO_GridShowing->Value == GridShowing::Specials;
}

std::shared_ptr<InstancedItem> ForgingItemWidget::Forging() const {
    return CurrentlyForgingItem ? CurrentlyForgingItem->Value : nullptr;
}

// Announces the slot as a drop target once per drag. While offered_ is set, a further call changes
// only the glow, so each true raised on DropZoneEvent is followed by at most one false from
// Withdraw.
void ForgingItemWidget::Offer(bool glow) {
    if (!offered_ && DropZoneEvent) {
        DropZoneEvent->Raise(this, true);
    }
    offered_ = true;
    Show(ActiveEffect, glow);
}

// May be called without an offer, as when an Inconceivable tile that was turned down is let go:
// the event stays silent and only the glow is switched off.
void ForgingItemWidget::Withdraw() {
    if (offered_ && DropZoneEvent) {
        DropZoneEvent->Raise(this, false);
    }
    offered_ = false;
    Show(ActiveEffect, false);
}

// Being a target and glowing are separate answers. Outside Specials an Inconceivable item gets
// neither. Any other item makes the slot a target, but it glows only if the forge is empty or the
// forging item reports a match. With an unmatched item in the forge the slot is thus offered
// without a glow.
void ForgingItemWidget::OnInventoryItemSelected(InventoryItemWidget* tile) {
    if (DropZoneDisabled || !tile || !tile->Item) {
        return;
    }
    const InstancedItem& dragged = *tile->Item;
    if (!SpecialsShowing() && dragged.Rarity == Rarity::Inconceivable) {
        return;
    }
    const auto forging = Forging();
    Offer(!forging || forging->LootForgingMatch(dragged));
}

// On the Specials tab a spark or bolt is accepted even with an empty forge. On the other tabs
// there must be an item in the forge already, and not an Inconceivable one.
void ForgingItemWidget::OnCurrencyTileSelected() {
    if (DropZoneDisabled) {
        return;
    }
    const auto forging = Forging();
    if (SpecialsShowing() || (forging && forging->Rarity != Rarity::Inconceivable)) {
        Offer(true);
    }
}

// Only a fresh update plays the sound; OnEnable sets shown_ and redraws by itself, so returning to
// the page is silent.
void ForgingItemWidget::OnForgingItemUpdated(const std::shared_ptr<InstancedItem>& item) {
    PlaySoundEffect(AddItemAudio.Get(), SO_PlayerSettings);
    shown_ = item;
    UpdateUI();
}

void ForgingItemWidget::UpdateUI() {
    const auto& item = shown_;
    if (!item) {
        Show(LevelIndicatorPrefab, false);
        Show(ForginItemWidget, false);
        return;
    }
    if (ForginItemWidget) {
        ForginItemWidget->GetNode().SetActive(true);
        ForginItemWidget->SetItem(item);
        ForginItemWidget->UpdateVisual();
    }
    // A level 1 item shows no level mark; from level 2 on the mark appears with the number.
    Show(LevelIndicatorPrefab, item->Level > 1);
    if (LevelText) {
        LevelText->SetText(std::to_string(item->Level));
    }
}

void ForgingItemWidget::OnForgingItemButtonSelected() {
    OnItemTileTapped(shown_, SE_RequestPlayButtonTap, OpenItemDetail);
}

// ---- grid ----

void ForgeItemsManagement::Bind(engine::AssetBinder& b) {
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_GridShowing", SO_GridShowing);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_RequestInventoryItems", SE_RequestInventoryItems);
    b.Field("SE_RequestLoadoutItems", SE_RequestLoadoutItems);
    b.Field("InventoryItemsUpdatedGameEVent", InventoryItemsUpdatedGameEVent);
    b.Field("LoadoutItemsUpdatedGameEVent", LoadoutItemsUpdatedGameEVent);
    b.Field("ForgingItemUpdatedGameEvent", ForgingItemUpdatedGameEvent);
    b.Field("ForgingItemResetGameEvent", ForgingItemResetGameEvent);
    b.Field("SE_InventoryItemDragging", SE_InventoryItemDragging);
    b.Field("SE_SparksBalanceUpdated", SE_SparksBalanceUpdated);
    b.Field("SE_BoltsBalanceUpdated", SE_BoltsBalanceUpdated);
    b.Field("SE_SlottedItemUpdated", SE_SlottedItemUpdated);
}

std::shared_ptr<PlayerCharacter> ForgeItemsManagement::Active() const {
    return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
}

// Without a bound variable the tab reads as Inventory, and SetCurrentGridShowing then has no
// effect.
GridShowing ForgeItemsManagement::CurrentGridShowing() const {
    return SO_GridShowing ? SO_GridShowing->Value : GridShowing::Inventory;
}

void ForgeItemsManagement::SetCurrentGridShowing(GridShowing showing) {
    if (SO_GridShowing) {
        SO_GridShowing->Value = showing;
    }
}

// Null means there is no active character, which differs from an empty list: the update listeners
// then fall back on the published items. Each tab but Loadout yields the inventory, Specials
// included, so callers must rule Specials out themselves.
ListRef<std::shared_ptr<InstancedItem>> ForgeItemsManagement::TabItems(GridShowing tab) const {
    const auto pc = Active();
    if (!pc) {
        return nullptr;
    }
    return std::make_shared<std::vector<std::shared_ptr<InstancedItem>>>(
        tab == GridShowing::Loadout ? pc->CombinedGearLoadout() : pc->inventory);
}

void ForgeItemsManagement::Awake() {
    const engine::Handle<ForgeItemsManagement> self(*this);
    listeners_.Add(&InventoryItemsUpdatedGameEVent,
                   [self](const ListRef<std::shared_ptr<InstancedItem>>& items) {
                       if (!self || self->CurrentGridShowing() != GridShowing::Inventory)
                           return;
                       // The event mainly signals a change: the list drawn is read from the active
                       // character, and the published one serves only when there is none. Lists
                       // for a tab not on show are dropped, as switching tabs reads the items
                       // anew.
                       const auto shown = self->TabItems(GridShowing::Inventory);
                       self->UpdateItemsList(shown ? shown : items);
                   });
    listeners_.Add(&LoadoutItemsUpdatedGameEVent,
                   [self](const ListRef<std::shared_ptr<InstancedItem>>& items) {
                       if (!self || self->CurrentGridShowing() != GridShowing::Loadout)
                           return;
                       const auto shown = self->TabItems(GridShowing::Loadout);
                       self->UpdateItemsList(shown ? shown : items);
                   });
    listeners_.Add(&SE_SlottedItemUpdated, [self](const std::shared_ptr<InstancedItem>&) {
        if (self && self->CurrentGridShowing() == GridShowing::Loadout)
            self->UpdateItemsList(self->TabItems(GridShowing::Loadout));
    });
    // Only remembered here. The tile leaves the grid at the next UpdateItemsList, which skips this
    // item.
    listeners_.Add(&ForgingItemUpdatedGameEvent, [self](const std::shared_ptr<InstancedItem>& item) {
        if (self)
            self->CurrentForgingItem = item;
    });
    listeners_.Add(&ForgingItemResetGameEvent, [self] {
        if (self)
            self->CurrentForgingItem = nullptr;
    });
    listeners_.Add(&SE_InventoryItemDragging, [self](bool dragging) {
        if (self)
            self->OnInventoryItemDragging(dragging);
    });
    listeners_.Add(&SE_SparksBalanceUpdated, [self] {
        if (self)
            self->UpdateBalances();
    });
    listeners_.Add(&SE_BoltsBalanceUpdated, [self] {
        if (self)
            self->UpdateBalances();
    });
}

void ForgeItemsManagement::OnEnable() {
    // Must come before the tab change below: leaving Specials raises the forge reset, and this
    // component has to hear it to clear CurrentForgingItem before the grid is laid out.
    listeners_.Enable();
    OnInventoryButtonSelected();
    // Shown again after a while: the grid shows what the character holds now.
    if (CurrentGridShowing() == GridShowing::Inventory) {
        // The button handler lays the grid out only when the tab changes, so this call covers a
        // page that was already on Inventory.
        UpdateItemsList(TabItems(GridShowing::Inventory));
    }
}

void ForgeItemsManagement::LateUpdate() {
    // Carries out a layout put off by UpdateItemsList. Specials is excluded because the item grid
    // is hidden there.
    if (shown_.Due(GetNode()) && CurrentGridShowing() != GridShowing::Specials) {
        UpdateItemsList(TabItems(CurrentGridShowing()));
    }
}

void ForgeItemsManagement::OnDisable() {
    listeners_.Disable();
}

void ForgeItemsManagement::PlayTap() const {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
}

void ForgeItemsManagement::OnInventoryButtonSelected() {
    PlayTap();
    if (CurrentGridShowing() != GridShowing::Inventory) {
        if (CurrentGridShowing() == GridShowing::Specials) {
            Show(SpecialsGrid, false);
            // The reset goes out before the layout below, so the item that was in the forge is no
            // longer skipped and gets its tile back.
            if (ForgingItemResetGameEvent) {
                ForgingItemResetGameEvent->Raise();
            }
        }
        SetCurrentGridShowing(GridShowing::Inventory);
        UpdateItemsList(TabItems(GridShowing::Inventory));
    }
    // Runs even when the tab has not changed, because OnEnable relies on it to set the highlights
    // and grids.
    UpdateVisibles();
    LogSection("ForgeInventory");
}

void ForgeItemsManagement::OnLoadoutButtonSelected() {
    PlayTap();
    if (CurrentGridShowing() != GridShowing::Loadout) {
        // Only leaving Specials empties the forge; going between Inventory and Loadout keeps the
        // forging item.
        if (CurrentGridShowing() == GridShowing::Specials) {
            if (ForgingItemResetGameEvent) {
                ForgingItemResetGameEvent->Raise();
            }
            Show(SpecialsGrid, false);
        }
        SetCurrentGridShowing(GridShowing::Loadout);
        UpdateItemsList(TabItems(GridShowing::Loadout));
        LogSection("ForgeLoadout");
    }
    UpdateVisibles();
}

void ForgeItemsManagement::OnSpecialsButtonSelected() {
    PlayTap();
    // Returning early keeps a second tap on the open tab from emptying the forge again.
    if (CurrentGridShowing() == GridShowing::Specials) {
        return;
    }
    if (ForgingItemResetGameEvent) {
        ForgingItemResetGameEvent->Raise();
    }
    SetCurrentGridShowing(GridShowing::Specials);
    UpdateVisibles();
    // Balance events are missed while the component is disabled, so the texts are brought up to
    // date on entry.
    UpdateBalances();
    LogSection("ForgeSpecials");
}

void ForgeItemsManagement::UpdateVisibles() {
    const GridShowing showing = CurrentGridShowing();
    Show(LoadoutButtonHighlight, showing == GridShowing::Loadout);
    Show(SpecialsButtonHightlight, showing == GridShowing::Specials);
    Show(InventoryButtonHighlight, showing == GridShowing::Inventory);
    // Inventory and Loadout share this one grid and differ only in the items laid out in it.
    Show(InventoryGrid, showing != GridShowing::Specials);
    Show(SpecialsGrid, showing == GridShowing::Specials);
}

void ForgeItemsManagement::UpdateItemsList(const ListRef<std::shared_ptr<InstancedItem>>& items) {
    // A rebuild destroys the cells, and with them the tile being dragged, so only the need for a
    // refresh is noted.
    if (inventoryItemBeingDragged_) {
        doRefreshInventory_ = true;
        return;
    }
    doRefreshInventory_ = false;
    engine::Node* grid = GridView.Get();
    if (!grid) {
        return;
    }
    // Thirty tiles are a great part of a launch: a page out of view lays them
    // out when it comes into view.
    if (!shown_.Now(GetNode())) {
        return;
    }
    for (const auto& cell : grid->Children()) {
        cell->Destroy();
    }
    // The old cells are already gone here, so a null list leaves the grid bare, while an empty
    // list goes on to fill it with blank cells.
    if (!items || !MakeCell || !MakeTile) {
        return;
    }
    for (const auto& item : *items) {
        // Compared by value, so an equal item held in another object is left out as well.
        if (!item || (CurrentForgingItem && *item == *CurrentForgingItem)) {
            continue;
        }
        engine::Node& cell = MakeCell(*grid);
        InventoryItemWidget& tile = MakeTile(cell, item);
        tile.Item = item;
        tile.UpdateVisual();
    }
    // Blank cells are counted from the list size. With a maximum of 30 and 12 items, one of them
    // in the forge, 11 tiles and 18 blanks make 29 cells. Items beyond the maximum still get
    // tiles, and without a config there is no padding.
    const std::int64_t max =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->InventoryConfig.BaseInventoryMax : 0;
    // The forging item keeps its place in the count, so the grid has one
    // cell fewer while an item is in the forge.
    for (auto n = static_cast<std::int64_t>(items->size()); n < max; ++n) {
        MakeCell(*grid);
    }
}

void ForgeItemsManagement::OnInventoryItemDragging(bool dragging) {
    // Cleared before the request below, so a list published in direct answer to it is laid out
    // instead of being put off again.
    inventoryItemBeingDragged_ = dragging;
    if (dragging || !doRefreshInventory_) {
        return;
    }
    doRefreshInventory_ = false;
    GameEvent* request =
        CurrentGridShowing() == GridShowing::Inventory ? SE_RequestInventoryItems : SE_RequestLoadoutItems;
    if (request) {
        request->Raise();
    }
}

// Without a party the texts keep their last values. The parameter names have to match the
// placeholders in the localized strings.
void ForgeItemsManagement::UpdateBalances() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return;
    }
    auto& formatter = VaultreachNumberFormatter::Instance();
    if (SparksBalanceParams) {
        SparksBalanceParams->SetParameter(
            "spkamt", formatter.cachedLongFormatter().Format(party->EverleriumBalance(), 7, false));
    }
    if (BoltsBalanceParams) {
        BoltsBalanceParams->SetParameter("bltamt",
                                         formatter.cachedIntFormatter().Format(party->EveBoltsBalance(), 7, false));
    }
}

}  // namespace vr
