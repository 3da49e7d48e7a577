#pragma once

#include "loot/records/IReward.h"

namespace vr {

// Extra seconds of the While-You-Were-Away cap.
struct WYWAExtensionReward : AmountReward<WYWAExtensionReward, RewardType::WYWAExtension> {};

}  // namespace vr
