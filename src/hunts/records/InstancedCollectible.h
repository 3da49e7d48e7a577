#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

// A collectible the party found; the catalogue link is bound at run time.
struct InstancedCollectible {
    std::string KeyId;
    std::int32_t QuantityFound = 0;
    std::vector<std::string> awardsAchieved;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("QuantityFound", QuantityFound);
        v("awardsAchieved", awardsAchieved);
    }
};

// A won hunt prize; saved like its base.
struct InstancedMotivationCollectible : InstancedCollectible {};

}  // namespace vr
