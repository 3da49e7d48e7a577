#pragma once

#include "data/catalogue/records/GameDataHolders.h"

namespace vr::engine {
class AssetBinder;
}

namespace vr {

class CoreDataManager;

// The forty game-data sets of the catalogue, in load order, added to the
// loader: each with its holder from `holders` (which must outlive the
// loader), its completion event bound by name through `binder`, its packaged
// file, its version field, its fallback getter and its four log lines.
void AddCatalogueSets(CoreDataManager& manager, GameDataHolders& holders, engine::AssetBinder& binder);

}  // namespace vr
