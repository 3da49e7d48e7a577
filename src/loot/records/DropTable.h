#pragma once

#include "loot/records/DropEnums.h"

#include <cstdint>
#include <string>

namespace vr {

// A weighted table of the generic drop roll: one weight per reward bucket.
struct DropTable {
    std::string IdKey;
    DropTableType TableType = DropTableType::General;
    std::int32_t DropWeightGold = 0;
    std::int32_t DropWeightXP = 0;
    std::int32_t DropWeightGear = 0;
    std::int32_t DropWeightEnchant = 0;
    std::int32_t DropWeightElement = 0;
    std::int32_t DropWeightSFA = 0;
    std::int32_t DropWeightCollectible = 0;
    std::int32_t DropWeightNeededCollectible = 0;
    std::int32_t DropWeightEverlerium = 0;
    std::int32_t DropWeightEveBolt = 0;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("TableType", TableType);
        v("DropWeightGold", DropWeightGold);
        v("DropWeightXP", DropWeightXP);
        v("DropWeightGear", DropWeightGear);
        v("DropWeightEnchant", DropWeightEnchant);
        v("DropWeightElement", DropWeightElement);
        v("DropWeightSFA", DropWeightSFA);
        v("DropWeightCollectible", DropWeightCollectible);
        v("DropWeightNeededCollectible", DropWeightNeededCollectible);
        v("DropWeightEverlerium", DropWeightEverlerium);
        v("DropWeightEveBolt", DropWeightEveBolt);
    }

    friend bool operator==(const DropTable& a, const DropTable& b) { return a.IdKey == b.IdKey; }
};

}  // namespace vr
