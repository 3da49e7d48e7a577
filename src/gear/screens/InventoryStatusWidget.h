#pragma once

// The inventory capacity gauge: the share of `BaseInventoryMax` the active
// character's unequipped gear fills (the shared rules are in
// CapacityStatusWidget). Its button leads to the loadout page.

#include "gear/screens/CapacityStatusWidget.h"

#include <memory>
#include <string>

namespace vr {

struct InstancedItem;

class InventoryStatusWidget : public CapacityStatusWidget {
public:
    GameEventListInstancedItem* SE_InventoryUpdatedGameEvent = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "InventoryStatusWidget"; }

    void OnInventoryUpdated(const ListRef<std::shared_ptr<InstancedItem>>& items);
    void OnNavToInventoryButtonSelected();

protected:
    void Awake() override;
    std::size_t HeldBy(const PlayerCharacter& pc) const override;
    std::int32_t CapacityIn(const VersionConfig& config) const override;
};

}  // namespace vr
