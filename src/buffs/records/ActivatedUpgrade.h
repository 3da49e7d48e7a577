#pragma once

#include <cstdint>
#include <string>

namespace vr {

// The bought stacks of one upgrade (per character, or party-wide).
struct ActivatedUpgrade {
    std::string UpgradeIdKey;
    std::int32_t Stacks = 0;
    float Quantity = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("UpgradeIdKey", UpgradeIdKey);
        v("Stacks", Stacks);
        v("Quantity", Quantity);
    }
};

}  // namespace vr
