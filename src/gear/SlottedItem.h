#pragma once

#include "gear/records/InstancedItem.h"
#include "platform/engine/Asset.h"

#include <memory>

namespace vr {

// One loadout slot and the item in it at run time; the slot is authored, the
// item is never saved.
class SlottedItem : public engine::Asset {
public:
    LootSlot Slot = LootSlot::NotSet;
    std::shared_ptr<InstancedItem> Item;
};

}  // namespace vr
