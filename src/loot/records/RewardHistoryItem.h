#pragma once

namespace vr {

struct RewardHistoryItem {};

}  // namespace vr
