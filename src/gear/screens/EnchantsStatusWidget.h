#pragma once

// The enchant capacity gauge: the share of `BaseEnchantsMax` the active
// character's enchants fill (the shared rules are in CapacityStatusWidget).
// Its button leads to the enchant page.

#include "gear/screens/CapacityStatusWidget.h"

#include <memory>
#include <string>

namespace vr {

struct InstancedEnchantItem;

class EnchantsStatusWidget : public CapacityStatusWidget {
public:
    GameEventListInstancedEnchantItem* SE_EnchantsUpdatedGameEvent = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "EnchantsStatusWidget"; }

    void OnEnchantsUpdated(const ListRef<std::shared_ptr<InstancedEnchantItem>>& enchants);
    void OnNavToEnchantsButtonSelected();

protected:
    void Awake() override;
    std::size_t HeldBy(const PlayerCharacter& pc) const override;
    std::int32_t CapacityIn(const VersionConfig& config) const override;
};

// The gauge as a band across `page` from `top` (from the page's top), left
// and right as the enchant grid's cells, bound.
EnchantsStatusWidget& BuildEnchantsStatus(engine::Node& page, const engine::AssetBinder& binder, float left,
                                          float right, float top, float height);

}  // namespace vr
