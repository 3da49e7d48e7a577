/*
 * Shows one loadout slot and offers it as a drop target. Each redraw takes the item now in the
 * slot from the active character into slotted_, and the drag answer, the bolt and the tap all work
 * from that copy, so a loadout change has to reach UpdateVisual before they are right. When a tile
 * is picked up the slot announces itself if its item can take the stat, and it withdraws when the
 * tile is let go.
 */
#include "gear/screens/EnchantSlotZone.h"

#include "characters/records/PlayerCharacter.h"
#include "common/EnumNames.h"
#include "data/catalogue/records/VersionConfig.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/EnchantItemWidget.h"
#include "gear/screens/ItemParts.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Canvas.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <string>

namespace vr {

namespace {

// Wider than the gap of 6 between slots, so neighbouring zones overlap; the tile then tries them
// in the order they answered.
constexpr float kZoneMargin = 30.0f;

}  // namespace

void EnchantSlotZone::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("EnchantItemSelectedGameEvent", EnchantItemSelectedGameEvent);
    b.Field("EnchantItemUnselectedGameEvent", EnchantItemUnselectedGameEvent);
    b.Field("DropZoneGameEvent", DropZoneGameEvent);
    b.Field("EnchantsUpdatedGameEvent", EnchantsUpdatedGameEvent);
    b.Field("SlottedItemUpdatedEvent", SlottedItemUpdatedEvent);
    b.Field("SE_SlottedItemReset", SE_SlottedItemReset);
    b.Field("SE_LoadoutUpdatedGameEvent", SE_LoadoutUpdatedGameEvent);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SE_InstancedItemEnchanted", SE_InstancedItemEnchanted);
    b.Field("SE_ShowStatLightningBolt", SE_ShowStatLightningBolt);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_BonusLoadoutSlotsUpdated", SE_BonusLoadoutSlotsUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

// An item takes only a stat it already carries, and only below its cap: with a cap of 50, a
// current value of 49 is accepted and 50 is not. An empty slot refuses everything, and without a
// config there is in effect no cap.
bool EnchantSlotZone::Accepts(Stat stat) const {
    const InstancedItem* item = slotted_.Item.get();
    if (!item) {
        return false;
    }
    for (const BaseStat& applied : item->AppliedStats()) {
        if (applied.Stat != stat) {
            continue;
        }
        const VersionConfig* config = SO_VersionConfig ? SO_VersionConfig->Value.get() : nullptr;
        const std::int64_t cap =
            config ? config->GearLevelingConfig.GetGearMaxStatValue(*item, stat) : INT64_MAX;
        return static_cast<std::int64_t>(applied.current) < cap;
    }
    return false;
}

void EnchantSlotZone::Awake() {
    const engine::Handle<EnchantSlotZone> self(*this);
    listeners_.Add(&EnchantItemSelectedGameEvent, [self](EnchantItemWidget* tile) {
        if (!self || !tile || !tile->Item())
            return;
        // Remembered so that the withdrawal is sent only by a slot that announced itself. A slot
        // on a page that is not showing never offers itself.
        self->answered_ = self->Accepts(tile->Item()->Stat) && self->GetNode().activeInHierarchy();
        if (self->answered_ && self->DropZoneGameEvent)
            self->DropZoneGameEvent->Raise(self.Get(), true);
    });
    listeners_.Add(&EnchantItemUnselectedGameEvent, [self](EnchantItemWidget*) {
        if (self && self->answered_ && self->DropZoneGameEvent)
            self->DropZoneGameEvent->Raise(self.Get(), false);
        if (self)
            self->answered_ = false;
    });
    // Each slot hears every enchanting, and the one holding that very item starts the bolt. The
    // slot is placed by its centre, so the position passed is its middle.
    listeners_.Add(&SE_InstancedItemEnchanted, [self](const std::shared_ptr<InstancedItem>& item, Stat stat) {
        if (!self || !item || item != self->slotted_.Item || !self->SE_ShowStatLightningBolt)
            return;
        const auto* rt = self->GetNode().GetComponent<ui::RectTransform>();
        self->SE_ShowStatLightningBolt->Raise(stat, rt ? rt->position() : ui::Vec2{}, ui::Vec2{});
    });
    // Whatever changed the loadout (an equip on the loadout page, a reset, a
    // reload), the slot shows the item now in its place.
    const auto redraw = [self](const auto&...) {
        if (self)
            self->UpdateVisual();
    };
    // One callback serves five events with different arguments, as it ignores them and reads the
    // current state instead.
    listeners_.Add(&EnchantsUpdatedGameEvent, redraw);
    listeners_.Add(&SlottedItemUpdatedEvent, redraw);
    listeners_.Add(&SE_SlottedItemReset, redraw);
    listeners_.Add(&SE_LoadoutUpdatedGameEvent, redraw);
    listeners_.Add(&SE_BonusLoadoutSlotsUpdated, redraw);
}

void EnchantSlotZone::OnEnable() {
    listeners_.Enable();
    // Changes made while the slot was disabled went unheard, so it catches up here.
    UpdateVisual();
}

ui::RectF EnchantSlotZone::ZoneRect() const {
    const auto* rt = GetNode().GetComponent<ui::RectTransform>();
    if (!rt) {
        return {};
    }
    const ui::RectF r = rt->WorldRect();
    // Width and height grow while x and y stay: a slot of 80 by 62 answers as 110 by 92.
    return {r.x, r.y, r.w + kZoneMargin, r.h + kZoneMargin};
}

void EnchantSlotZone::UpdateVisual() {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value
                                    ? SO_ActivePlayerCharacter->Value.get()
                                    : nullptr;
    // With no active character the slot is emptied rather than left on the previous character's
    // item.
    slotted_.Item = pc ? ItemInLoadoutSlot(*pc, Slot) : nullptr;
    if (IsBonusLoadoutSlot(Slot)) {
        // Shown and hidden by its group, never by switching its node: this redraw runs inside
        // the raise of events the slot hears, and switching would register it there.
        const bool open = LoadoutSlotOpen(SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr, Slot);
        if (auto* group = GetNode().GetComponent<ui::CanvasGroup>()) {
            // All three go together: a closed slot is invisible and also lets taps pass through,
            // while its node stays active and keeps listening.
            group->alpha = open ? 1.0f : 0.0f;
            group->interactable = open;
            group->blocksRaycasts = open;
        }
    }
    const InstancedItem* item = slotted_.Item.get();
    // An item without an IdKey is drawn as an empty slot, and OnTapped applies the same test.
    const bool shown = item && !item->IdKey.empty();
    ShowItemParts(shown ? slotted_.Item : nullptr, {Icon, {}, {}, {}, {}, {}}, SO_VersionConfig);
    // Switches the icon off so that the picture of an item since removed does not linger.
    if (Icon && !shown) {
        Icon->GetNode().SetActive(false);
    }
    ui::Text* label = Label.Get();
    if (!label) {
        return;
    }
    // The stats stand right of the icon; an empty slot's name is centred.
    if (auto* labelRect = label->GetNode().GetComponent<ui::RectTransform>()) {
        labelRect->Stretch({shown ? 34.0f : 2.0f, 2.0f}, {-2.0f, -2.0f});
    }
    auto& terms = localisation::Localization::Global();
    if (!shown) {
        // EmptyTerm names the kind of slot; the general term stands in when none was set.
        label->SetText(terms.GetTranslation(EmptyTerm.empty() ? std::string("ENCH/ENCH_EmptySlot") : EmptyTerm));
        return;
    }
    std::string text;
    for (const BaseStat& stat : item->AppliedStats()) {
        // One line per stat, its name and current value. The break goes before every stat but the
        // first, so the text never ends in an empty line.
        text += (text.empty() ? "" : "\n") + std::string(EnumToName(StatNames, stat.Stat)) + " " +
                std::to_string(stat.current);
    }
    label->SetText(text);
}

void EnchantSlotZone::OnTapped() {
    // An empty slot still passes the tap on, with null in place of an item.
    OnItemTileTapped(slotted_.Item && !slotted_.Item->IdKey.empty() ? slotted_.Item : nullptr,
                     SE_RequestPlayButtonTap, OpenItemDetail);
}

}  // namespace vr
