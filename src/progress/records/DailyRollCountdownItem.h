#pragma once

#include "common/DateTimeOffset.h"

#include <string>

namespace vr {

// One daily-roll slot: its cloud key and the UTC moment from which it can be
// rolled.
struct DailyRollCountdownItem {
    std::string KeyId;
    DateTimeOffset AvailableDate;
};

}  // namespace vr
