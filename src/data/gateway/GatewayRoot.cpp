/*
 * Wires the gateway, the shared data source and the sign-in component together, reusing the scene
 * object and component when they are present. StartSignIn only raises an event and does no wiring
 * itself, so Install has to come first and the gateway must already be listening.
 */
#include "data/gateway/GatewayRoot.h"

#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "framework/GameEvent.h"
#include "platform/engine/Engine.h"

namespace vr {

GatewayRoot::Installed GatewayRoot::Install(engine::Engine& engine, cloud::CloudClient& client,
                                            const engine::AssetAliases& aliases,
                                            IConsentClients* consentClients) {
    engine::AssetRegistry& assets = engine.Assets();
    engine::AssetBinder binder(assets, aliases);

    auto& gateway = assets.GetOrCreate<JsonMixedSODataSource>("JsonMixedSODataSource");
    gateway.SetScene(&engine.GetScene());
    gateway.SetConsentClients(consentClients);
    engine::AssetBinder gatewayBinder = binder.ForComponent("JsonMixedSODataSource");
    gateway.Bind(gatewayBinder);

    auto& current = assets.GetOrCreate<CurrentDataSource>("CurrentDataSource");
    current.DataSource.Result = &gateway;

    engine::Node* gameInit = engine.GetScene().FindRoot("GameInit");
    if (!gameInit) {
        gameInit = &engine.GetScene().CreateRoot("GameInit");
    }
    // Searching first keeps a repeated Install from adding a second sign-in. A component found
    // here keeps the client it was built with; the client argument is used only for a new one.
    auto* signIn = gameInit->GetComponent<FirebaseAuth>();
    if (!signIn) {
        signIn = &gameInit->AddComponent<FirebaseAuth>(client);
    }
    engine::AssetBinder signInBinder = binder.ForComponent("FirebaseAuth");
    signIn->Bind(signInBinder);
    return {gateway, *signIn, current};
}

void GatewayRoot::StartSignIn(engine::AssetRegistry& assets) {
    assets.GetOrCreate<GameEvent>("SE_RequestReInitializeDataConnection").Raise();
}

}  // namespace vr
