/*
 * Holds the weights and prize settings of one daily-roll table and checks that the weights fill
 * the die. Weights and amounts are separate: a weight sets how many faces a prize takes, and an
 * amount has no part in the total. The visitor in Fields fills or reads the members, and Validate
 * is a separate call that the caller must make once they are filled.
 */
#pragma once

#include "gear/records/InstancedItem.h"

#include <cstdint>
#include <string>

namespace vr {

// The daily-roll table of one streak tier: each unit of weight is one face
// of the twenty-sided die.
struct DailyRollDropTable {
    std::string IdKey;
    std::int32_t TierNumber = 0;
    std::int32_t MinStreak = 0;
    std::int32_t DropWeightRock = 0;
    std::int32_t DropWeightGear = 0;
    Rarity DropGearRarity = Rarity::Common;
    bool ChooseGearInLoadout = false;
    std::int32_t DropWeightEnchant = 0;
    std::int32_t DropEnchantAmount = 0;
    std::int32_t DropWeightXP = 0;
    std::int32_t DropXPAmount = 0;
    std::int32_t DropWeightCollectible = 0;
    std::int32_t DropWeightNeededCollectible = 0;
    // The one amount field for collectibles, although they have two weights, one for any
    // collectible and one for a needed one.
    std::int32_t DropCollectibleAmount = 0;
    std::int32_t DropWeightElement = 0;
    std::int32_t DropElementAmount = 0;
    std::int32_t DropWeightEverlerium = 0;
    std::int32_t DropEverleriumAmount = 0;
    std::int32_t DropWeightEveBolt = 0;
    std::int32_t DropEveAmount = 0;
    std::int32_t DropWeightSFAGear = 0;
    std::int32_t DropSFAAmount = 0;

    std::int32_t TotalWeight() const {
        // Every weight has to appear in this sum. One left out would let Validate accept a table
        // whose weights really come to more than 20.
        return DropWeightRock + DropWeightGear + DropWeightEnchant + DropWeightXP + DropWeightCollectible +
               DropWeightNeededCollectible + DropWeightElement + DropWeightEverlerium + DropWeightEveBolt +
               DropWeightSFAGear;
    }
    // Weights of rock 8, gear 5, XP 4 and element 3 give 20 and pass; with gear at 6 the total is
    // 21 and the table fails. A table left at its defaults totals 0 and fails too.
    bool Validate() const { return TotalWeight() == 20; }

    // A weight missing from this list would stay at 0 in a table filled through the visitor, and
    // the total would fall short.
    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("TierNumber", TierNumber);
        v("MinStreak", MinStreak);
        v("DropWeightRock", DropWeightRock);
        v("DropWeightGear", DropWeightGear);
        v("DropGearRarity", DropGearRarity);
        v("ChooseGearInLoadout", ChooseGearInLoadout);
        v("DropWeightEnchant", DropWeightEnchant);
        v("DropEnchantAmount", DropEnchantAmount);
        v("DropWeightXP", DropWeightXP);
        v("DropXPAmount", DropXPAmount);
        v("DropWeightCollectible", DropWeightCollectible);
        v("DropWeightNeededCollectible", DropWeightNeededCollectible);
        v("DropCollectibleAmount", DropCollectibleAmount);
        v("DropWeightElement", DropWeightElement);
        v("DropElementAmount", DropElementAmount);
        v("DropWeightEverlerium", DropWeightEverlerium);
        v("DropEverleriumAmount", DropEverleriumAmount);
        v("DropWeightEveBolt", DropWeightEveBolt);
        v("DropEveAmount", DropEveAmount);
        v("DropWeightSFAGear", DropWeightSFAGear);
        v("DropSFAAmount", DropSFAAmount);
    }

    // Equality looks at the key alone, so two tables with the same IdKey and different weights are
    // equal. Compare the fields themselves to detect a changed table.
    friend bool operator==(const DailyRollDropTable& a, const DailyRollDropTable& b) {
        return a.IdKey == b.IdKey;
    }
};

}  // namespace vr
