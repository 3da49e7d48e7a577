#pragma once

// One cell of an event panel's gear page: the icon of a catalogue gear
// entry of the event's gear set, grey until someone in the party holds or
// wears an item of it; a tap opens the entry's details.

#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>

namespace vr {

namespace ui {
class Image;
}

struct GearLootTableItem;

class EventBaseGearItem : public engine::Component {
public:
    std::string TypeName() const override { return "EventBaseGearItem"; }
    void Bind(engine::AssetBinder& binder) override;

    engine::Handle<ui::Image> Icon;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    // Opens the catalogue entry's details.
    std::function<void(const std::shared_ptr<GearLootTableItem>&)> OpenDetails;

    const std::shared_ptr<GearLootTableItem>& BaseItem() const { return baseItem; }
    void SetBaseItem(std::shared_ptr<GearLootTableItem> item) { baseItem = std::move(item); }
    bool hasItem() const;

    void UpdateVisual();
    void OnDetailsButtonSelected();

private:
    std::shared_ptr<GearLootTableItem> baseItem;
};

}  // namespace vr
