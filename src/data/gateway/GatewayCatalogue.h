#pragma once

#include "data/catalogue/records/GameDataGetter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/SingleFlight.h"

namespace vr::engine {
class Engine;
class AssetAliases;
}  // namespace vr::engine

namespace vr::cloud {
class CloudClient;
}

namespace vr {

struct GatewayLookupStores;

// The gateway's game-data state: the holders its getters fill (the very
// assets the loader tests), the getter context with the kept cloud
// reference, the join of overlapping calls of one getter or lookup, and the
// memory of the lookups by id.
struct GatewayCatalogue {
    GameDataHolders* Holders = nullptr;
    GameDataContext Context;
    SingleFlight Flights;
    // Made by the first lookup by id; dropped with the locally cached data.
    std::shared_ptr<GatewayLookupStores> Lookups;
};

// Points the gateway's getters and lookups at the shared game-data holders
// (the asset "GameDataHolders", bound as the loader binds it) and at the
// client's database; returns the holders.
GameDataHolders& InstallGameDataHolders(engine::Engine& engine, cloud::CloudClient& client,
                                        const engine::AssetAliases& aliases);

}  // namespace vr
