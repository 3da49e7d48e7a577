#pragma once

#include "events/records/EventCollectible.h"
#include "hunts/records/InstancedCollectible.h"

#include <memory>
#include <string>
#include <vector>

namespace vr {

// One event collectible the player found, saved like a hunt collectible; the
// definition is bound at run time.
struct InstancedEventCollectible : InstancedCollectible {
    std::shared_ptr<EventCollectible> Collectible;
};

// The player's finds in one event collectible set (file "evt/cols/{SetIdKey}.json").
struct InstancedEventCollectibles {
    std::string SetIdKey;
    std::vector<std::shared_ptr<InstancedEventCollectible>> items;

    std::vector<std::shared_ptr<InstancedEventCollectible>>& Items() { return items; }

    template <class V>
    void Fields(V& v) {
        v("SetIdKey", SetIdKey);
        v("items", items);
    }
};

}  // namespace vr
