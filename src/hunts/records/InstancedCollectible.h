#pragma once

#include "hunts/records/MotivationCollectible.h"

#include <cstdint>
#include <memory>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct Collectible;

// A collectible the party found; the catalogue link is bound at run time.
struct InstancedCollectible {
    std::string KeyId;
    // Not saved: the catalogue record (or a found reward's copy of it).
    std::shared_ptr<vr::Collectible> Collectible;
    std::int32_t QuantityFound = 0;
    std::vector<std::string> awardsAchieved;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("QuantityFound", QuantityFound);
        v("awardsAchieved", awardsAchieved);
    }
};

// A won hunt prize; saved like its base. Collectible is the catalogue entry
// of the same key, bound at run time.
struct InstancedMotivationCollectible : InstancedCollectible {
    std::shared_ptr<MotivationCollectible> Collectible;
};

}  // namespace vr
