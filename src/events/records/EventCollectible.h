#pragma once

#include "hunts/records/Collectible.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// A collectible of a timed event's set; SetId comes from the set's node key.
struct EventCollectible {
    std::string SetId;
    std::string keyId;
    std::string displayNameKey;
    std::string iconName;
    std::int32_t DropWeight = 0;
    std::int32_t SortOrder = 0;
    std::string RestrictionIdKey;
    std::string RestrictionDisplayNameKey;
    std::vector<CollectibleQuantityReward> rewards;

    template <class V>
    void Fields(V& v) {
        v("keyId", keyId);
        v("displayNameKey", displayNameKey);
        v("iconName", iconName);
        v("DropWeight", DropWeight);
        v("SortOrder", SortOrder);
        v("RestrictionIdKey", RestrictionIdKey);
        v("rewards", rewards);
    }

    friend bool operator==(const EventCollectible& a, const EventCollectible& b) {
        return a.keyId == b.keyId;
    }
};

// The collectible set of a timed event, fetched by id.
struct EventCollectibleSet {
    std::string IdKey;
    std::string DisplayNameKey;
    std::vector<std::shared_ptr<EventCollectible>> values;
    std::vector<CollectibleSetCompleteReward> rewards;

    // Every collectible as often as its drop weight (none at 0 or below): the
    // list the event drops draw from.
    std::vector<std::shared_ptr<EventCollectible>> WeightedValues() const {
        std::vector<std::shared_ptr<EventCollectible>> out;
        for (const auto& entry : values) {
            for (std::int32_t i = 0; entry && i < entry->DropWeight; ++i) {
                out.push_back(entry);
            }
        }
        return out;
    }

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("DisplayNameKey", DisplayNameKey);
        v("values", values);
        v("rewards", rewards);
    }

    friend bool operator==(const EventCollectibleSet& a, const EventCollectibleSet& b) {
        return a.IdKey == b.IdKey;
    }
};

// Timed events (section "EventConfig").
struct EventConfig {
    std::int32_t PreEventQuerySecs = 0;
    std::int32_t PostEventQuerySecs = 0;
    std::int32_t FreeKeysPerEvent = 0;
    std::int32_t FreeKeyInterval = 0;
    std::int32_t PreEndMessageSec = 0;

    template <class V>
    void Fields(V& v) {
        v("PreEventQuerySecs", PreEventQuerySecs);
        v("PostEventQuerySecs", PostEventQuerySecs);
        v("FreeKeysPerEvent", FreeKeysPerEvent);
        v("FreeKeyInterval", FreeKeyInterval);
        v("PreEndMessageSec", PreEndMessageSec);
    }
};

}  // namespace vr
