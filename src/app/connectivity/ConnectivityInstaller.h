#pragma once

// Puts the connectivity watchdog into the scene and builds the templates of
// its offline prompt and of the sign-in options modal. The watchdog stacks
// its prompt through the app-wide modal manager, so install it with the app
// shell, before the scene is loaded, with aliases that also hold
// AddConnectivityAssetAliases.

#include "app/connectivity/Reachability.h"
#include "app/connectivity/ReachabilityModal.h"
#include "app/connectivity/SignInOptions.h"
#include "app/modals/ModalTemplate.h"
#include "platform/engine/Asset.h"

namespace vr::engine {
class Engine;
class Scene;
}  // namespace vr::engine

namespace vr {

// The prompts' time-scale field is the developer panel's time-scale choice.
void AddConnectivityAssetAliases(engine::AssetAliases& aliases);

ModalTemplate<ReachabilityModal> MakeReachabilityModalTemplate(engine::Scene& scene,
                                                               const engine::AssetBinder& binder);
ModalTemplate<SignInOptions> MakeSignInOptionsTemplate(engine::Scene& scene,
                                                       const engine::AssetBinder& binder);

// A "Reachability" scene root holding the bound watchdog with its prompt.
Reachability& InstallReachability(engine::Engine& engine, const engine::AssetBinder& binder);

}  // namespace vr
