#pragma once

// What the game asks of a rewarded-video ad network's client. A real network's
// client implements IAdNetwork; LocalAdNetwork stands in for it here.
//
// Guarantees every implementation keeps: callbacks reach the listeners on the
// main thread, on a later frame than the call that caused them, never inside
// ShowRewardedVideo; a show that cannot start answers with ShowFailed and an
// error code instead of staying silent.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vr::ads {

// A placement as the network is configured: the reward one completed watch pays.
struct AdPlacement {
    std::string name;
    std::string rewardName;
    std::int32_t rewardAmount = 0;
};

// The codes a failed show reports.
enum class ShowError : int {
    NotInitialised = 508,
    NoFill = 509,
    AlreadyShowing = 510,
    UnknownPlacement = 511,
    Scripted = 520,
};

// The seven callbacks of a rewarded video.
class IAdNetworkListener {
public:
    virtual ~IAdNetworkListener() = default;
    virtual void RewardedVideoAdOpenedEvent() {}
    virtual void RewardedVideoAdClosedEvent() {}
    virtual void RewardedVideoAvailabilityChangedEvent(bool /*available*/) {}
    virtual void RewardedVideoAdStartedEvent() {}
    virtual void RewardedVideoAdEndedEvent() {}
    virtual void RewardedVideoAdRewardedEvent(const std::string& /*placement*/) {}
    virtual void RewardedVideoAdShowFailedEvent(int /*errorCode*/) {}
};

class IAdNetwork {
public:
    virtual ~IAdNetwork() = default;

    // The application key and the ad units to use ("rewardedVideo").
    virtual void Init(const std::string& appKey, const std::vector<std::string>& adUnits) = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo(const std::string& placement) = 0;
    // None for a placement the network does not know.
    virtual std::optional<AdPlacement> GetPlacementInfo(const std::string& placement) = 0;
    virtual void SetConsent(bool consent) = 0;
    virtual void SetMetaData(std::string_view key, std::string_view value) = 0;
    virtual void OnApplicationPause(bool paused) = 0;
    // A listener stays subscribed until removed; it must outlive its subscription.
    virtual void AddListener(IAdNetworkListener* listener) = 0;
    virtual void RemoveListener(IAdNetworkListener* listener) = 0;
};

}  // namespace vr::ads
