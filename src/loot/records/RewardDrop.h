#pragma once

namespace vr {

struct RewardDrop {};

}  // namespace vr
