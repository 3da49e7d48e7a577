/*
 * Holds the weights of one drop table and works out how wide a draw over them must be. The caller
 * says which optional buckets are open, and TotalWeight adds only those to the four that always
 * count. Width clamps each weight before it is added. Two tables are compared by id, not by their
 * weights.
 */
#pragma once

#include "loot/records/DropEnums.h"

#include "common/BlankText.h"

#include <cstdint>
#include <string>

namespace vr {

// A weighted table of the generic drop roll: one weight per reward bucket.
struct DropTable {
    std::string IdKey;
    DropTableType TableType = DropTableType::General;
    // A weight is relative to the other open buckets; the default 0 gives a bucket no width.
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

    // The width a draw ranges over, in 64 bits, so no sum of weights wraps;
    // a negative weight counts as 0.
    std::int64_t TotalWeight(bool includeGold, bool includeXP, bool hasLootSLots, bool hasEnchantSlots,
                             bool hasHunt) const {
        // These four need no flag. With Element 10, SFA 5, Gear 20, Gold -3 and only the gear and
        // gold flags set, the result is 15 + 20 + 0 = 35.
        std::int64_t total = Width(DropWeightElement) + Width(DropWeightSFA) + Width(DropWeightEverlerium) +
                             Width(DropWeightEveBolt);
        // One flag opens both collectible buckets.
        if (hasHunt) {
            total += Width(DropWeightCollectible) + Width(DropWeightNeededCollectible);
        }
        if (hasLootSLots) {
            total += Width(DropWeightGear);
        }
        if (hasEnchantSlots) {
            total += Width(DropWeightEnchant);
        }
        if (includeGold) {
            total += Width(DropWeightGold);
        }
        if (includeXP) {
            total += Width(DropWeightXP);
        }
        return total;
    }
    // Code that splits the range into buckets must measure them with this too, or they will not
    // add up to TotalWeight.
    static std::int64_t Width(std::int32_t weight) { return weight > 0 ? weight : 0; }

    // By id; unlike ==, two blank ids are equal here.
    bool Equals(const DropTable* other) const { return other && (other == this || other->IdKey == IdKey); }

    // Only addresses and ids are passed on, so tables with different weights can still be equal.
    friend bool operator==(const DropTable& a, const DropTable& b) {
        return SameRecordId(&a, &b, a.IdKey, b.IdKey);
    }
};

}  // namespace vr
