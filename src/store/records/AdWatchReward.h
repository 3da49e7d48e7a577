#pragma once

#include <memory>
#include <string>

namespace vr {

struct IReward;
struct Purchase;

// A request to watch one rewarded ad for a reward: the ad pays `Purchase`,
// whose result the requester waits for (matched by identity).
struct AdWatchReward {
    std::shared_ptr<IReward> Reward;
    std::shared_ptr<vr::Purchase> Purchase;
    std::string PlacementId;
};

}  // namespace vr
