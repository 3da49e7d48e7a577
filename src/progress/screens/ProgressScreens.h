#pragma once

// The Achievements page (lifetime goals and the dailies with their countdown)
// and the History page (the lifetime counters), as navigation makers.

#include "platform/engine/Asset.h"

#include <cstdint>
#include <string>

namespace vr {

struct NavigationBuildOptions;

void AddAchievementsScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);
void AddHistoryScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);

// The dailies' countdown: "05h:30m" with hours left, "30m:15s" with minutes,
// "45s" with seconds only, and the days first when more than one is left.
std::string DailiesCountdownText(std::int64_t secondsLeft);

}  // namespace vr
