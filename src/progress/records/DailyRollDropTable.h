#pragma once

#include <string>

namespace vr {

struct DailyRollDropTable {
    std::string IdKey;

    friend bool operator==(const DailyRollDropTable& a, const DailyRollDropTable& b) { return a.IdKey == b.IdKey; }
};

}  // namespace vr
