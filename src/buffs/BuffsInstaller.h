#pragma once

// Puts the boosts manager and the cloud balance keeper into the scene.
//
// Public interface for the composition root: InstallBuffs before the scene
// is loaded; it hands back the two components so the character tracker's
// potion and upgrade parts can be pointed at them.

#include "platform/engine/Asset.h"

namespace vr::engine {
class Engine;
}

namespace vr {

class BoostsManager;
class CloudBalanceKeeper;

struct BuffsParts {
    BoostsManager* Boosts = nullptr;
    CloudBalanceKeeper* Balances = nullptr;
};

// A "BoostsManager" scene root holding both, bound and enabled.
BuffsParts InstallBuffs(engine::Engine& engine, const engine::AssetAliases& aliases);

}  // namespace vr
