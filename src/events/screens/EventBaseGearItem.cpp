/*
 * Draws one gear cell from the catalogue entry given to SetBaseItem, which must come before
 * UpdateVisual. Ownership is asked of the party on each draw, so a change shows only after another
 * UpdateVisual.
 */
#include "events/screens/EventBaseGearItem.h"

#include "characters/records/CharacterParty.h"
#include "gear/records/GearLootTableItem.h"
#include "hunts/screens/CollectibleViews.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"

namespace vr {

void EventBaseGearItem::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
}

bool EventBaseGearItem::hasItem() const {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    return party && baseItem && party->OwnsGearItem(baseItem->IdKey);
}

void EventBaseGearItem::UpdateVisual() {
    ui::Image* icon = Icon.Get();
    if (!baseItem || !icon) {
        return;
    }
    // The level 1 icon stands for the entry whatever level is owned; without that level the cell
    // stays as it was.
    const GearLevelInfo* first = baseItem->GetGearInfoByLevel(1);
    if (!first) {
        return;
    }
    icon->color = CollectibleIconTint(!hasItem());
    icon->LoadSprite(first->IconPath);
    icon->GetNode().SetActive(true);
}

void EventBaseGearItem::OnDetailsButtonSelected() {
    if (baseItem && OpenDetails) {
        OpenDetails(baseItem);
    }
}

}  // namespace vr
