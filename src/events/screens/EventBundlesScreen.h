#pragma once

// The event bundles page: the store's event bundles that the player may buy
// now, by priority, each on the store's own large card (its purchase and
// detail buttons are the store's). A bundle for one per event shows only
// while the player's record in the current event has no key or chest boost
// yet; one that asks for an event shows only while an event runs or has run.
// Without any, the page says that none is on offer. A granted purchase
// redraws it too: the grant's boosts end a one-per-event bundle at once.

#include "app/navigation/SubMatrixScreen.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "store/screens/BundlesScreen.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class DungeonEventListVariable;
class FirebasePlayerDataVariable;
class PlayerEventStatusVariable;
struct PlayerEvent;

// What the page's choice depends on besides the products.
struct EventBundleContext {
    std::optional<std::int64_t> nowSeconds;  // none while the server time is unknown
    std::string buildVersion;
    bool hasCurrentEvent = false;
    bool hasPreviousEvent = false;
    const PlayerEvent* playerEvent = nullptr;  // the player's record in the current event, if joined
};

// The event bundles the page lists, in order.
std::vector<std::shared_ptr<IAPProduct>> EventBundlesFor(const IAPProductListVariable* list,
                                                         const EventBundleContext& context);

class EventBundlesScreen : public SubMatrixScreen {
public:
    std::string TypeName() const override { return "EventBundlesScreen"; }
    void Bind(engine::AssetBinder& binder) override;

    IAPProductListVariable* SO_QualifiedIAPs = nullptr;
    engine::Handle<engine::Node> BundlesVert;
    engine::Handle<engine::Node> NoBundles;
    StoreCardPrefab IAPBundlePrefab;
    GameEvent* SE_IAPProductsUpdated = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    BuildNumberVariable* SO_BuildNumber = nullptr;
    DungeonEventListVariable* SO_DungeonEvents = nullptr;
    PlayerEventStatusVariable* SO_PlayerEventStatus = nullptr;
    GameEvent* SE_PlayerEventStatusUpdated = nullptr;
    GameEventIAPProduct* SE_IAPPurchaseSuccess = nullptr;

    void OnIAPProductsUpdated();
    void OnPlayerEventStatusUpdated() { OnIAPProductsUpdated(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// Builds the page on `page`; `open` opens the store's detail modal of a product.
SubMatrixScreen& InstallEventBundlesScreen(engine::Node& page, const engine::AssetBinder& binder, OpenProductDetail open);

}  // namespace vr
