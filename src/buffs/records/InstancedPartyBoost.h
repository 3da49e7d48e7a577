#pragma once

#include "buffs/records/BoostType.h"

namespace vr {

// A party-wide boost saved inside the party record.
struct InstancedPartyBoost {
    vr::BoostType BoostType = vr::BoostType::NotSet;
    float Amount = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("BoostType", BoostType);
        v("Amount", Amount);
    }
};

}  // namespace vr
