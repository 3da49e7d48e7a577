#pragma once

#include <string>

namespace vr {

struct GearLootTableItem {
    std::string IdKey;

    friend bool operator==(const GearLootTableItem& a, const GearLootTableItem& b) { return a.IdKey == b.IdKey; }
};

}  // namespace vr
