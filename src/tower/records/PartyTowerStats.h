#pragma once

#include "common/NumberJson.h"
#include "hunts/records/InstancedCollectible.h"
#include "tower/records/TowerCatalogue.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vr {

// A tower treasure the party owns; saved in the same shape as a found
// collectible (KeyId, QuantityFound, awardsAchieved).
struct InstancedTowerTreasure : InstancedCollectible {
    // The catalogue treasure of the last find; run time only.
    std::shared_ptr<TowerTreasure> Item;
};

// The party's tower record, saved inside the party file as "towerStats".
struct PartyTowerStats {
    bool Unlocked = false;
    std::int32_t Attempts = 0;
    StoredBigInteger kills;
    std::int32_t HighestLandingAchieved = 0;
    std::int32_t Sacrifices = 0;
    std::vector<std::shared_ptr<InstancedTowerTreasure>> acquiredTreasures;

    template <class V>
    void Fields(V& v) {
        v("Unlocked", Unlocked);
        v("Attempts", Attempts);
        v("kills", kills);
        v("HighestLandingAchieved", HighestLandingAchieved);
        v("Sacrifices", Sacrifices);
        v("acquiredTreasures", acquiredTreasures);
    }
};

}  // namespace vr
