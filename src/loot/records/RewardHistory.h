#pragma once

namespace vr {

struct RewardHistory {};

}  // namespace vr
