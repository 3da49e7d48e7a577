/*
 * Holds the catalogue's records for collectibles, the sets they form and the hunt settings. Each
 * record passes its stored fields, by name and by reference, to a visitor through its Fields
 * template, so a new stored field must be added there too. Membership is stored on the collectible
 * as SetId; the set's own list is derived from it. Records compare by key alone.
 */
#pragma once

#include "hunts/records/MotivationCollectible.h"
#include "loot/records/DropEnums.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// A collectible of the hunts; it belongs to the set SetId.
struct Collectible {
    std::string keyId;
    std::string displayNameKey;
    std::string iconName;
    std::string assetBundleName;
    DropRestriction restriction = DropRestriction::NoRestrictions;
    std::string RestrictionIdKey;
    std::string RestrictionDisplayNameKey;
    // The type needs its vr:: prefix because the member of the same name hides it inside the
    // struct.
    vr::WeightRating WeightRating = vr::WeightRating::Base;
    std::string SetId;
    std::vector<CollectibleQuantityReward> rewards;

    template <class V>
    void Fields(V& v) {
        v("keyId", keyId);
        v("displayNameKey", displayNameKey);
        v("iconName", iconName);
        v("assetBundleName", assetBundleName);
        v("restriction", restriction);
        v("RestrictionIdKey", RestrictionIdKey);
        v("RestrictionDisplayNameKey", RestrictionDisplayNameKey);
        v("WeightRating", WeightRating);
        v("SetId", SetId);
        v("rewards", rewards);
    }

    // A copy with the same key equals the catalogue record even when its rewards or names differ.
    friend bool operator==(const Collectible& a, const Collectible& b) { return a.keyId == b.keyId; }
};

// Names and values match CollectibleRewardType one for one, so a change to one enumeration needs
// the same change in the other.
enum class CollectibleSetRewardType : int {
    DungeonKey = 0,
    Upgrade = 1,
    Element = 2,
    EverleriumSpark = 3,
    EverleriumBolt = 4
};

// A reward for completing a set; hunt and event sets share it.
struct CollectibleSetCompleteReward {
    CollectibleSetRewardType RewardType = CollectibleSetRewardType::DungeonKey;
    std::string IdKey;
    std::int32_t Quantity = 0;
    std::int32_t RewardQuantity = 0;

    template <class V>
    void Fields(V& v) {
        v("RewardType", RewardType);
        v("IdKey", IdKey);
        v("Quantity", Quantity);
        v("RewardQuantity", RewardQuantity);
    }
};

// A set of collectibles; its members are the collectibles naming it as SetId.
struct CollectibleSet {
    std::string KeyId;
    std::string DisplayNameKey;
    // Linked from the collectibles, in catalogue order.
    std::vector<std::shared_ptr<Collectible>> Collectibles;
    std::int32_t DisplayOrder = 0;
    std::vector<CollectibleSetCompleteReward> rewards;

    // The Collectibles list is left out because it is linked from the members' SetId; a visitor
    // that fills a set leaves that list untouched.
    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("DisplayNameKey", DisplayNameKey);
        v("DisplayOrder", DisplayOrder);
        v("rewards", rewards);
    }

    friend bool operator==(const CollectibleSet& a, const CollectibleSet& b) { return a.KeyId == b.KeyId; }
};

// Section "HuntConfig".
struct HuntConfig {
    // Stays zero until a visitor fills it in.
    std::int32_t MaxHunts = 0;

    template <class V>
    void Fields(V& v) {
        v("MaxHunts", MaxHunts);
    }
};

}  // namespace vr
