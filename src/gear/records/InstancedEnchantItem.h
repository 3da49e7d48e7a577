#pragma once

#include "progression/records/BaseStat.h"

#include <cstdint>
#include <string>

namespace vr {

// An enchant the player owns, saved with its character and inside enchant rewards.
struct InstancedEnchantItem {
    std::string UniqueId;
    vr::Stat Stat = vr::Stat::NotSet;
    std::int32_t Amount = 0;

    template <class V>
    void Fields(V& v) {
        v("UniqueId", UniqueId);
        v("Stat", Stat);
        v("Amount", Amount);
    }
};

}  // namespace vr
