#pragma once

#include "data/catalogue/records/GameDataGetter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/SingleFlight.h"

namespace vr {

// The gateway's game-data state: the holders its getters fill (the very
// assets the loader tests), the getter context with the kept cloud
// reference, and the join of overlapping calls of one getter.
struct GatewayCatalogue {
    GameDataHolders* Holders = nullptr;
    GameDataContext Context;
    SingleFlight Flights;
};

}  // namespace vr
