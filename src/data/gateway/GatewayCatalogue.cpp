/*
 * Gets or creates the holders and gateway assets by name, binds them, and gives the catalogue
 * plain pointers to the holders and the client's database, so both must outlive its use of them.
 */
#include "data/gateway/GatewayCatalogue.h"

#include "data/gateway/JsonMixedSODataSource.h"
#include "platform/cloud/CloudClient.h"
#include "platform/engine/Engine.h"

namespace vr {

GameDataHolders& InstallGameDataHolders(engine::Engine& engine, cloud::CloudClient& client,
                                        const engine::AssetAliases& aliases) {
    engine::AssetRegistry& assets = engine.Assets();
    engine::AssetBinder binder(assets, aliases);

    auto& holders = assets.GetOrCreate<GameDataHolders>("GameDataHolders");
    // Binding under the loader's component name makes the aliases resolve as they do for the
    // loader, so both sides share the same assets.
    engine::AssetBinder loaderBinder = binder.ForComponent("CoreDataManager");
    holders.Bind(loaderBinder);

    auto& gateway = assets.GetOrCreate<JsonMixedSODataSource>("JsonMixedSODataSource");
    GatewayCatalogue& catalogue = gateway.Catalogue();
    catalogue.Holders = &holders;
    catalogue.Context.Database = &client.GetDatabase();
    engine::AssetBinder gatewayBinder = binder.ForComponent("JsonMixedSODataSource");
    gatewayBinder.Field("SO_PlayerDataVersion", catalogue.Context.SO_PlayerDataVersion);
    gatewayBinder.Field("SO_DataVersionsConfig", catalogue.Context.SO_DataVersionsConfig);
    return holders;
}

}  // namespace vr
