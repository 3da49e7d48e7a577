#pragma once

#include "common/DateTimeOffset.h"
#include "questing/records/QuestingConfigs.h"

#include <memory>

namespace vr {

// The shared tap gauge, in memory only: a restart starts empty. The tuning
// is taken at the first tap and kept for the rest of the run.
struct TapGaugeStatus {
    float PercentFull = 0.0f;
    DateTimeOffset LastTap;
    std::shared_ptr<const TagGaugeConfig> Config;

    // The damage bonus fraction of a strike and the time-scale bonus; 0 while
    // the gauge is empty or has no tuning.
    float DamageBoost() const { return PercentFull > 0.0f && Config ? PercentFull * Config->MaxDAMBoost : 0.0f; }
    float SpeedBoost() const { return PercentFull > 0.0f && Config ? PercentFull * Config->MaxSpeedBoost : 0.0f; }
};

}  // namespace vr
