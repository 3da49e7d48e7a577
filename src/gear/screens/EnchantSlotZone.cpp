#include "gear/screens/EnchantSlotZone.h"

#include "characters/records/PlayerCharacter.h"
#include "common/EnumNames.h"
#include "data/catalogue/records/VersionConfig.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/EnchantItemWidget.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <string>

namespace vr {

namespace {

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
}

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
    listeners_.Add(&EnchantsUpdatedGameEvent, redraw);
    listeners_.Add(&SlottedItemUpdatedEvent, redraw);
    listeners_.Add(&SE_SlottedItemReset, redraw);
    listeners_.Add(&SE_LoadoutUpdatedGameEvent, redraw);
}

void EnchantSlotZone::OnEnable() {
    listeners_.Enable();
    UpdateVisual();
}

ui::RectF EnchantSlotZone::ZoneRect() const {
    const auto* rt = GetNode().GetComponent<ui::RectTransform>();
    if (!rt) {
        return {};
    }
    const ui::RectF r = rt->WorldRect();
    return {r.x, r.y, r.w + kZoneMargin, r.h + kZoneMargin};
}

void EnchantSlotZone::UpdateVisual() {
    const PlayerCharacter* pc = SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value
                                    ? SO_ActivePlayerCharacter->Value.get()
                                    : nullptr;
    slotted_.Item.reset();
    if (pc) {
        const auto loadout = pc->CombinedGearLoadout();
        if (LoadoutIndex >= 0 && static_cast<std::size_t>(LoadoutIndex) < loadout.size()) {
            slotted_.Item = loadout[static_cast<std::size_t>(LoadoutIndex)];
        }
    }
    ui::Text* label = Label.Get();
    if (!label) {
        return;
    }
    const InstancedItem* item = slotted_.Item.get();
    if (!item || item->IdKey.empty()) {
        label->SetText(localisation::Localization::Global().GetTranslation("ENCH/ENCH_EmptySlot"));
        return;
    }
    // Gear names without a translation show only the stats.
    const auto name = localisation::Localization::Global().TryGetTranslation(item->DisplayNameKey());
    std::string text = name ? *name : std::string();
    for (const BaseStat& stat : item->AppliedStats()) {
        text += (text.empty() ? "" : "\n") + std::string(EnumToName(StatNames, stat.Stat)) + " " +
                std::to_string(stat.current);
    }
    label->SetText(text);
}

}  // namespace vr
