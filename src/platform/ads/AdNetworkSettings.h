#pragma once

// The local ad network's configuration ("config/ads.json" under the assets):
// the application key the game initialises with, the placements with their
// rewards, how long a video runs, and in which order a finished video reports
// its reward and its close. A missing or damaged file gives the defaults with
// one log line.

#include "platform/ads/AdNetwork.h"

#include <filesystem>
#include <string>
#include <vector>

namespace vr::ads {

struct AdNetworkSettings {
    std::string appKey;
    std::vector<AdPlacement> placements;
    // Seconds of unscaled time a video runs before its reward is earned.
    double videoSeconds = 5.0;
    // Where a watched video's reward comes: before its close (as most networks
    // do) or after it.
    bool rewardAfterClose = false;
    // Headless runs have nobody to press close: the video closes itself when it ends.
    bool closeWhenEnded = true;

    static constexpr const char* kFileName = "config/ads.json";

    static AdNetworkSettings Load(const std::filesystem::path& assetsFolder);
    static AdNetworkSettings FromJson(const std::string& text, const std::string& origin);
};

}  // namespace vr::ads
