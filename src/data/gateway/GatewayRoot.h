#pragma once

#include "platform/engine/Asset.h"

namespace vr::engine {
class Engine;
}
namespace vr::cloud {
class CloudClient;
}

namespace vr {

class CurrentDataSource;
class FirebaseAuth;
class IConsentClients;
class JsonMixedSODataSource;

// Puts the gateway and the cloud sign-in into a game: the gateway asset
// "JsonMixedSODataSource" behind the shared "CurrentDataSource", and the
// scene object "GameInit" (made when missing) carrying FirebaseAuth, with
// every asset field bound by name through the aliases. Call it before or
// after the scene is loaded; the gateway listens once its assets are enabled.
class GatewayRoot {
public:
    struct Installed {
        JsonMixedSODataSource& Gateway;
        FirebaseAuth& SignIn;
        CurrentDataSource& Current;
    };

    static Installed Install(engine::Engine& engine, cloud::CloudClient& client,
                             const engine::AssetAliases& aliases, IConsentClients* consentClients = nullptr);

    // Raises SE_RequestReInitializeDataConnection, as the app shell does at the
    // first resume: the gateway then signs in and loads the player record.
    static void StartSignIn(engine::AssetRegistry& assets);
};

}  // namespace vr
