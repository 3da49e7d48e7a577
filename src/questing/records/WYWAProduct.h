#pragma once

#include "common/QMBigInteger.h"
#include "loot/records/RewardDrop.h"

#include <cstdint>
#include <map>
#include <memory>

namespace vr {

struct InstancedMove;

// What the characters earned while the app was away: credited once on
// return, and once more when the player doubles it by watching an ad (the
// drop only once).
struct WYWAProduct {
    std::shared_ptr<QMBigInteger> GoldAmount;
    std::int32_t StaminaAmount = 0;
    std::int32_t ManaAmount = 0;
    std::shared_ptr<std::map<std::shared_ptr<InstancedMove>, std::int64_t>> MoveLevels;
    std::shared_ptr<RewardDrop> Drop;
};

}  // namespace vr
