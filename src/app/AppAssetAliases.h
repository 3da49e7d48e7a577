#pragma once

// The app shell's asset pairs: one shared asset known under several field
// names, and the fields whose names clash in type with another component's
// field of the same name. The composition root adds them to its alias table
// before anything is bound.

#include "platform/engine/Asset.h"

namespace vr {

void AddAppAssetAliases(engine::AssetAliases& aliases);

}  // namespace vr
