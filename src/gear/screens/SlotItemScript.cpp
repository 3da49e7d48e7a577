/*
 * Shows what the active character holds in one loadout slot and decides whether a dragged tile may
 * be dropped there. Most events serve only as a prompt: the slot looks up its item through
 * CharacterItem and draws it with UpdateSlottedItem, which also stores it for taps and for the
 * next drag. A drag is answered in OnTileSelected and withdrawn in OnTileUnselected, with
 * answered_ carrying the decision between them. Slot has to be set before the component is
 * enabled, because enabling it already looks up the item.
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

void SlotItemScript::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("ItemSelectedGameEvent", ItemSelectedGameEvent);
    b.Field("ItemUnselectedGameEvent", ItemUnselectedGameEvent);
    b.Field("DropZoneEvent", DropZoneEvent);
    b.Field("SlottedItemUpdatedGameEvent", SlottedItemUpdatedGameEvent);
    b.Field("SlottedItemResetGameEvent", SlottedItemResetGameEvent);
    b.Field("SE_LoadoutUpdatedGameEvent", SE_LoadoutUpdatedGameEvent);
    b.Field("SE_BonusLoadoutSlotsUpdated", SE_BonusLoadoutSlotsUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_StatFilledOnItem", SE_StatFilledOnItem);
    b.Field("SO_VersionConfig", SO_VersionConfig);
}

// The target is grown beyond the slot's own rectangle, so a drop just outside its edge still
// counts.
ui::RectF SlotItemScript::ZoneRect() const {
    return GrownWorldRect(*this, kTargetGrowth);
}

void SlotItemScript::OnEnable() {
    selected_.Listen<&SlotItemScript::OnTileSelected>(this, ItemSelectedGameEvent);
    unselected_.Listen<&SlotItemScript::OnTileUnselected>(this, ItemUnselectedGameEvent);
    slottedUpdated_.Listen<&SlotItemScript::OnSlottedItemUpdated>(this, SlottedItemUpdatedGameEvent);
    reset_.Listen<&SlotItemScript::OnSlotReset>(this, SlottedItemResetGameEvent);
    loadoutUpdated_.Listen<&SlotItemScript::OnLoadoutUpdated>(this, SE_LoadoutUpdatedGameEvent);
    bonusUpdated_.Listen<&SlotItemScript::OnBonusSlotsUpdated>(this, SE_BonusLoadoutSlotsUpdated);
    // A filled stat takes the same path as an updated item, as both only need a redraw if this
    // slot holds the item.
    statFilled_.Listen<&SlotItemScript::OnSlottedItemUpdated>(this, SE_StatFilledOnItem);
    // Catches up with changes made while the slot was disabled and heard no events.
    ShowFromCharacter();
}

void SlotItemScript::OnDisable() {
    statFilled_.Stop<&SlotItemScript::OnSlottedItemUpdated>(this, SE_StatFilledOnItem);
    bonusUpdated_.Stop<&SlotItemScript::OnBonusSlotsUpdated>(this, SE_BonusLoadoutSlotsUpdated);
    loadoutUpdated_.Stop<&SlotItemScript::OnLoadoutUpdated>(this, SE_LoadoutUpdatedGameEvent);
    reset_.Stop<&SlotItemScript::OnSlotReset>(this, SlottedItemResetGameEvent);
    slottedUpdated_.Stop<&SlotItemScript::OnSlottedItemUpdated>(this, SlottedItemUpdatedGameEvent);
    unselected_.Stop<&SlotItemScript::OnTileUnselected>(this, ItemUnselectedGameEvent);
    selected_.Stop<&SlotItemScript::OnTileSelected>(this, ItemSelectedGameEvent);
}

bool SlotItemScript::BonusSlotUnlocked() const {
    return LoadoutSlotOpen(SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr, Slot);
}

// Ordinary slots keep their container as it is. For a bonus slot the container's active state
// matters beyond the display: OnTileSelected reads it to tell whether the slot accepts items.
void SlotItemScript::ShowContainerByBonusRule() {
    if (IsBonusSlot() && Container) {
        Container->SetActive(BonusSlotUnlocked());
    }
}

// Returns null when there is no active character, which the callers treat like an empty slot.
std::shared_ptr<InstancedItem> SlotItemScript::CharacterItem() const {
    const auto* pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value.get() : nullptr;
    return pc ? ItemInLoadoutSlot(*pc, Slot) : nullptr;
}

void SlotItemScript::ShowFromCharacter() {
    UpdateSlottedItem(CharacterItem());
}

// Null empties the slot. The item is stored before anything is drawn, and without a SlottedItem
// the slot still draws but taps and the level check in OnTileSelected see no item.
void SlotItemScript::UpdateSlottedItem(const std::shared_ptr<InstancedItem>& item) {
    if (Item) {
        Item->Item = item;
    }
    ShowContainerByBonusRule();
    if (SlottedIcon) {
        // The icon's parent is switched, so anything else under that node comes and goes with the
        // icon.
        SlottedIcon->GetNode().Parent()->SetActive(item != nullptr);
    }
    // An empty slot gets its own backing, and white lets that sprite show in its own colours.
    if (ui::Image* backing = RarityBG.Get(); backing && !item) {
        backing->SetSprite("Item Backing Deactivated 40x40");
        backing->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    ShowItemParts(item, {SlottedIcon, RarityBG, LevelText, LevelIndicatorPrefab, StatsFullImage, {}},
                  SO_VersionConfig);
}

void SlotItemScript::OnTileSelected(InventoryItemWidget* tile) {
    // Cleared before the checks, so that a refused tile leaves nothing for OnTileUnselected to
    // withdraw.
    answered_ = false;
    if (!tile || !tile->Item) {
        return;
    }
    const InstancedItem& dragged = *tile->Item;
    // An item fits the slot of its own kind, or a bonus slot of whatever kind as long as that
    // slot's container is visible.
    if (dragged.Slot != Slot && !(IsBonusSlot() && Container && Container->activeInHierarchy())) {
        return;
    }
    // The level check applies only if the two items match for levelling; a different held item
    // does not prevent the offer. With a held item at level 6 and a maximum of 10, a matching
    // level 4 tile is offered (6 + 4 = 10) but a level 5 tile is not (11). The sum is taken in 64
    // bits so that it cannot overflow.
    const std::shared_ptr<InstancedItem> held = Item ? Item->Item : nullptr;
    // Combining past the held item's cap would be refused: do not offer it.
    if (held && held->LootLevelingMatch(dragged) &&
        static_cast<std::int64_t>(held->MaxLevel()) <
            static_cast<std::int64_t>(held->Level) + dragged.Level) {
        return;
    }
    answered_ = true;
    if (DropZoneEvent) {
        DropZoneEvent->Raise(this, true);
    }
    page_parts::Show(ActiveSlotEffect, true);
}

// The event is raised only if this slot made an offer for the drag, while the highlight is
// switched off in either case.
void SlotItemScript::OnTileUnselected(InventoryItemWidget*) {
    if (answered_ && DropZoneEvent) {
        DropZoneEvent->Raise(this, false);
    }
    answered_ = false;
    page_parts::Show(ActiveSlotEffect, false);
}

// The slots share this event, so each one compares the pointer with its own character item.
// Another object with equal contents is ignored.
void SlotItemScript::OnSlottedItemUpdated(const std::shared_ptr<InstancedItem>& item) {
    if (item && CharacterItem() == item) {
        UpdateSlottedItem(item);
    }
}

// Clears the display on the event's word alone, without asking the character.
void SlotItemScript::OnSlotReset(LootSlot slot) {
    if (slot == Slot) {
        UpdateSlottedItem(nullptr);
    }
}

// A missing or empty list changes nothing. Otherwise the list's contents are not used: the slot
// asks the character again. An ordinary slot without an item is cleared, while a bonus slot
// without one keeps what it shows until a reset or the next enable.
void SlotItemScript::OnLoadoutUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items) {
    if (!items || items->empty()) {
        return;
    }
    const auto item = CharacterItem();
    if (item || !IsBonusSlot()) {
        UpdateSlottedItem(item);
    }
}

// Only the container's visibility changes here; the stored item stays.
void SlotItemScript::OnBonusSlotsUpdated() {
    ShowContainerByBonusRule();
}

// An empty slot, or one without a SlottedItem, passes null on.
void SlotItemScript::OnTapped() {
    OnItemTileTapped(Item ? Item->Item : nullptr, SE_RequestPlayButtonTap, OpenItemDetail);
}

}  // namespace vr
