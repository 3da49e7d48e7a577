#pragma once

// Puts the store together: the store manager on the scene root
// "VaultreachIAPManager" with its purchasing service and receipt check, the
// product detail, results and error modals, and the bundles and hero pages.

#include "app/navigation/NavigationInstaller.h"
#include "framework/CombatModeVariable.h"
#include "platform/engine/Task.h"
#include "store/VaultreachIAPManager.h"
#include "store/screens/BundlesScreen.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace engine {
class AssetAliases;
class AssetBinder;
class Engine;
}  // namespace engine
namespace cloud {
class Functions;
}

struct StoreOptions {
    purchasing::IPurchasingService* Service = nullptr;
    cloud::Functions* Functions = nullptr;
    std::filesystem::path DataFolder;
    RunLeavers Leavers;
    std::function<void()> PurchaseAudio;
};

void AddStoreAliases(engine::AssetAliases& aliases);

VaultreachIAPManager& InstallStore(engine::Engine& engine, const engine::AssetBinder& binder, StoreOptions options);

// The bundles and hero pages of the store section.
void AddStoreScreenMakers(NavigationBuildOptions& navigation, const engine::AssetBinder& binder);

// Opens a product's detail modal, whose Buy starts the store's purchase (for pages outside the store that
// show its cards).
OpenProductDetail DetailOpener(engine::Scene& scene, const engine::AssetBinder& binder);
// Opens the purchase modal of a product on offer whose store answer came; nothing otherwise.
std::function<void(const std::string& productId)> OfferOpener(engine::Scene& scene, const engine::AssetBinder& binder);
// A purchase modal of a product on offer whose store answer came, for a message's link; none otherwise.
std::function<IModalView*(const std::string& productId)> OfferedPurchaseModal(engine::Scene& scene,
                                                                             const engine::AssetBinder& binder);

// Asks the server's "validateReceipt"; an unreachable server faults the task.
engine::Task<ReceiptVerdict> ValidateReceiptWith(cloud::Functions& functions, std::string productId,
                                                 std::string receipt);
// Tells the server's "receiptGranted" that the receipt's goods are saved:
// AlreadyGranted once the server holds that, Invalid when it refuses; an
// unreachable server faults the task.
engine::Task<ReceiptVerdict> RecordGrantWith(cloud::Functions& functions, std::string productId, std::string receipt);

}  // namespace vr
