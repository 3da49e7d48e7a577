/*
 * Feeds a shared capacity gauge with enchant numbers: the count a character holds, the configured
 * maximum, and an update event whose list size goes to the shared Refresh. The builder adds the
 * row to a page, creates the gauge's parts and then binds the event fields, so the widget it
 * returns is ready to use.
 */
#include "gear/screens/EnchantsStatusWidget.h"

#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/RectTransform.h"

namespace vr {

void EnchantsStatusWidget::Bind(engine::AssetBinder& b) {
    BindShared(b);
    b.Field("SE_EnchantsUpdatedGameEvent", SE_EnchantsUpdatedGameEvent);
}

void EnchantsStatusWidget::Awake() {
    // The listener holds a weak handle, so an event raised after the widget is destroyed does
    // nothing.
    const engine::Handle<EnchantsStatusWidget> self(*this);
    listeners_.Add(&SE_EnchantsUpdatedGameEvent,
                   [self](const ListRef<std::shared_ptr<InstancedEnchantItem>>& enchants) {
                       if (self)
                           self->OnEnchantsUpdated(enchants);
                   });
}

void EnchantsStatusWidget::OnEnchantsUpdated(const ListRef<std::shared_ptr<InstancedEnchantItem>>& enchants) {
    // A null list becomes nullopt and not zero, which keeps "no list was sent" apart from "the
    // list is empty".
    Refresh(enchants ? std::optional(enchants->size()) : std::nullopt);
}

std::size_t EnchantsStatusWidget::HeldBy(const PlayerCharacter& pc) const {
    return pc.enchants.size();
}

std::int32_t EnchantsStatusWidget::CapacityIn(const VersionConfig& config) const {
    return config.InventoryConfig.BaseEnchantsMax;
}

void EnchantsStatusWidget::OnNavToEnchantsButtonSelected() {
    NavigateTo(SubscreenName::EnchantsScreen, "NavToEnchantsButton");
}

EnchantsStatusWidget& BuildEnchantsStatus(engine::Node& page, const engine::AssetBinder& binder, float left,
                                          float right, float top, float height) {
    engine::Node& row = page.AddChild("EnchantsStatus");
    auto& rect = row.AddComponent<ui::RectTransform>();
    rect.SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    rect.SetPivot({0.5f, 1.0f});
    rect.SetSizeDelta({-(left + right), height});
    // The anchors stretch across the page, so the margins come from size and offset together. With
    // left 30 and right 10 the band is 40 narrower than the page and its centre moves 10 to the
    // right, which leaves exactly 30 and 10 at the sides.
    rect.SetAnchoredPosition({(left - right) / 2.0f, -top});
    auto& status = row.AddComponent<EnchantsStatusWidget>();
    BuildCapacityGauge(row, status);
    engine::AssetBinder fields = binder.ForComponent(status.TypeName());
    status.Bind(fields);
    return status;
}

}  // namespace vr
