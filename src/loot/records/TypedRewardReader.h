#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <memory>
#include <string>

namespace vr {

struct IReward;

// The typed reward that `json` holds, read as the class of `type`; none for
// a value outside the known kinds. Malformed JSON throws InvalidJsonError.
std::shared_ptr<IReward> ReadTypedReward(RewardType type, const std::string& json);

}  // namespace vr
