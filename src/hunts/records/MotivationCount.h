#pragma once

#include "hunts/records/MotivationCollectible.h"

#include <cstdint>

namespace vr {

// How many prizes of one motivation the party has won.
struct MotivationCount {
    vr::Motivation Motivation = vr::Motivation::None;
    std::int32_t Count = 0;
};

}  // namespace vr
