/*
 * Feeds the shared capacity gauge with the inventory's numbers: the count comes from the character
 * or from a published item list, the limit from the catalogue.
 */
#include "gear/screens/InventoryStatusWidget.h"

#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/VersionConfig.h"
#include "platform/engine/Asset.h"

namespace vr {

void InventoryStatusWidget::Bind(engine::AssetBinder& b) {
    BindShared(b);
    b.Field("SE_InventoryUpdatedGameEvent", SE_InventoryUpdatedGameEvent);
}

void InventoryStatusWidget::Awake() {
    // The listener holds a handle and tests it on each call, so it does nothing once the widget is
    // gone.
    const engine::Handle<InventoryStatusWidget> self(*this);
    listeners_.Add(&SE_InventoryUpdatedGameEvent, [self](const ListRef<std::shared_ptr<InstancedItem>>& items) {
        if (self)
            self->OnInventoryUpdated(items);
    });
}

void InventoryStatusWidget::OnInventoryUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items) {
    // A null list passes no count, which Refresh can tell apart from an empty list's count of 0.
    Refresh(items ? std::optional(items->size()) : std::nullopt);
}

std::size_t InventoryStatusWidget::HeldBy(const PlayerCharacter& pc) const {
    return pc.inventory.size();
}

std::int32_t InventoryStatusWidget::CapacityIn(const VersionConfig& config) const {
    return config.InventoryConfig.BaseInventoryMax;
}

void InventoryStatusWidget::OnNavToInventoryButtonSelected() {
    NavigateTo(SubscreenName::LoadoutScreen, "NavToLoadoutButton");
}

}  // namespace vr
