/*
 * Wires the game-data catalogue into the scene and, where wanted, a component that starts its
 * load. InstallCatalogue installs the holders, then finds or creates the manager node and fills a
 * new manager with its sets. InstallCoreDataLoadStarter puts the starter on that same node, so it
 * needs the manager from the first call. From then on the gateway event drives the load, and the
 * loaded event cancels a waiting retry.
 */
#include "data/catalogue/CatalogueInstaller.h"

#include "data/catalogue/CatalogueSets.h"
#include "data/catalogue/CoreDataManager.h"
#include "data/gateway/GatewayCatalogue.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "platform/cloud/CloudClient.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace vr {

void CoreDataLoadStarter::Bind(engine::AssetBinder& binder) {
    // The listeners must leave the old events before the fields are replaced, since OnDisable
    // finds the events through those fields. This also stops a retry that is still waiting.
    const bool wasEnabled = enabled_;
    if (wasEnabled) {
        OnDisable();
    }
    binder.Field("DataGatewayInitializedGameEvent", DataGatewayInitializedGameEvent);
    binder.Field("SE_CoreGameDataLoaded", SE_CoreGameDataLoaded);
    if (wasEnabled) {
        OnEnable();
    }
}

void CoreDataLoadStarter::OnEnable() {
    enabled_ = true;
    // The callbacks are set before registration because an event calls them directly, and calling
    // an empty std::function throws.
    initialized_.Call = [this] { OnGatewayInitialized(); };
    loaded_.Call = [this] { StopRoutine(retry_); };
    if (DataGatewayInitializedGameEvent) {
        DataGatewayInitializedGameEvent->RegisterListener(initialized_);
    }
    if (SE_CoreGameDataLoaded) {
        SE_CoreGameDataLoaded->RegisterListener(loaded_);
    }
}

void CoreDataLoadStarter::OnDisable() {
    if (DataGatewayInitializedGameEvent) {
        DataGatewayInitializedGameEvent->UnregisterListener(initialized_);
    }
    if (SE_CoreGameDataLoaded) {
        SE_CoreGameDataLoaded->UnregisterListener(loaded_);
    }
    StopRoutine(retry_);
    enabled_ = false;
}

void CoreDataLoadStarter::OnGatewayInitialized() {
    if (!Manager) {
        return;
    }
    // Stops a retry left from an earlier event, so that repeated events never leave two waiting.
    StopRoutine(retry_);
    Manager->LoadCoreData();
    // Checked after the call, so a load that finishes at once starts no retry.
    if (!Manager->IsCoreDataLoaded()) {
        retry_ = StartRoutine(RetryAfterDelay());
    }
}

engine::Routine CoreDataLoadStarter::RetryAfterDelay() {
    co_await engine::WaitForSecondsRealtime{12.0f};
    // Checked again because the load may have finished, or Manager been cleared, during the wait.
    // The routine then ends, so there is one retry per gateway event.
    if (Manager && !Manager->IsCoreDataLoaded()) {
        Manager->RetryUnfinishedCoreData();
    }
}

InstalledCatalogue InstallCatalogue(engine::Engine& engine, cloud::CloudClient& client,
                                    const engine::AssetAliases& aliases) {
    engine::AssetRegistry& assets = engine.Assets();
    engine::AssetBinder binder(assets, aliases);

    GameDataHolders& holders = InstallGameDataHolders(engine, client, aliases);
    engine::AssetBinder loaderBinder = binder.ForComponent("CoreDataManager");

    engine::Node* node = engine.GetScene().FindRoot("CoreDataManager");
    if (!node) {
        node = &engine.GetScene().CreateRoot("CoreDataManager");
    }
    auto* manager = node->GetComponent<CoreDataManager>();
    // Binding, sets and linker are done just for a new manager; a repeated install returns the
    // existing one without adding its sets twice.
    if (!manager) {
        manager = &node->AddComponent<CoreDataManager>();
        manager->Bind(loaderBinder);
        AddCatalogueSets(*manager, holders, loaderBinder);
        // Captures the holders by reference, so they must live as long as the manager can call the
        // linker.
        manager->Linker = [&holders] { holders.PopulateDependencies(); };
        // Has to follow AddCatalogueSets, which supplies the sets. They keep a pointer into the
        // client, so the client must outlive their use of it.
        for (const auto& set : manager->Sets()) {
            set->CrashReports = &client.GetCrashReports();
        }
    }
    return {*manager, holders};
}

CoreDataLoadStarter& InstallCoreDataLoadStarter(engine::Engine& engine, const engine::AssetAliases& aliases,
                                                CoreDataManager& manager) {
    engine::Node& node = manager.GetNode();
    auto* starter = node.GetComponent<CoreDataLoadStarter>();
    if (!starter) {
        starter = &node.AddComponent<CoreDataLoadStarter>();
    }
    engine::AssetBinder binder(engine.Assets(), aliases);
    engine::AssetBinder starterBinder = binder.ForComponent("CoreDataLoadStarter");
    // Unlike the manager's setup, this runs on every call, so a second install rebinds the
    // existing starter and points it at the given manager.
    starter->Bind(starterBinder);
    starter->Manager = &manager;
    return *starter;
}

}  // namespace vr
