#pragma once

#include "chests/records/PurchasedChest.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// How many gacha chests one event has given; never lowered.
struct EventEarnedChests {
    std::string EventId;
    std::int32_t NumChests = 0;

    template <class V>
    void Fields(V& v) {
        v("EventId", EventId);
        v("NumChests", NumChests);
    }
};

// The gacha chest pool (file "gcs.json").
struct GachaChests {
    std::vector<std::shared_ptr<PurchasedChest>> gachaChests;
    std::vector<EventEarnedChests> eventEarnedChests;

    std::vector<std::shared_ptr<PurchasedChest>>& Chests() { return gachaChests; }
    const std::vector<std::shared_ptr<PurchasedChest>>& Chests() const { return gachaChests; }

    template <class V>
    void Fields(V& v) {
        v("gachaChests", gachaChests);
        v("eventEarnedChests", eventEarnedChests);
    }
};

}  // namespace vr
