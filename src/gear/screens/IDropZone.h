#pragma once

// A drag target of the gear and enchant screens. Targets that accept the
// kind of tile being dragged announce themselves on a drop-zone event; the
// tile keeps them by weak handle, since a target may be destroyed while the
// drag is still running.

#include "platform/engine/Component.h"
#include "platform/ui/DrawList.h"

#include <cstdint>

namespace vr {

class SlottedItem;

enum class DropZoneType : std::int32_t {
    Slot = 0,
    Sell = 1,
    Forge = 2,
    EnchantItem = 3,
    InventoryItem = 4,
    LoadoutItem = 5
};

class IDropZone {
public:
    virtual ~IDropZone() = default;
    virtual DropZoneType ZoneType() const = 0;
    // Screen pixels, y up; x, y is the bottom-left corner.
    virtual ui::RectF ZoneRect() const = 0;
    // The component that implements the zone, for a weak handle.
    virtual engine::Component& ZoneComponent() = 0;
    // The loadout slot a zone of type Slot stands for.
    virtual SlottedItem* ZoneSlottedItem() { return nullptr; }
};

// True when the two rectangles share a non-empty area or `tile` holds the
// centre of `zone`; negative sizes are normalised first.
bool DropZoneHit(ui::RectF tile, ui::RectF zone);

}  // namespace vr
