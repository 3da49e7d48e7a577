/*
 * Chooses the event bundles on offer and shows them as store cards, or a placeholder when there
 * are none. Product updates, status updates, granted purchases and opening the page all lead to
 * OnIAPProductsUpdated, which gathers time, build version and event state into a context, filters
 * the products with EventBundlesFor and refills the list. InstallEventBundlesScreen builds the
 * nodes and must set the handles and the card builder before the screen is enabled.
 */
#include "events/screens/EventBundlesScreen.h"

#include "app/PageParts.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/records/EventHolders.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/StoreQualification.h"
#include "store/screens/StoreParts.h"

#include <algorithm>

namespace vr {

namespace pp = page_parts;

// Reads its conditions from the context alone and not from the holders, so a result depends only
// on the list, the context and the store checks. A null list gives an empty result.
std::vector<std::shared_ptr<IAPProduct>> EventBundlesFor(const IAPProductListVariable* list,
                                                         const EventBundleContext& context) {
    std::vector<std::shared_ptr<IAPProduct>> out;
    if (!list) {
        return out;
    }
    for (const auto& product : list->EventBundles()) {
        if (!product || !StoreSells(*product) || !IsAvailable(*product, context.nowSeconds, context.buildVersion)) {
            continue;
        }
        // One per event: gone once this event's record holds a boost that a bundle gives.
        if (product->OnePerEvent &&
            (!context.hasCurrentEvent || !context.playerEvent || context.playerEvent->EventChestBoost > 0.0f ||
             context.playerEvent->EventKeyBoost > 0.0f)) {
            continue;
        }
        // An event that has just ended still counts here, unlike for the one-per-event bundles
        // above, which need a current one.
        if (product->RequiresCurrentOrPreviousEvent && !context.hasCurrentEvent && !context.hasPreviousEvent) {
            continue;
        }
        out.push_back(product);
    }
    // Lower priorities come first, and the stable sort keeps list order among equals: priorities
    // 2, 1, 2 become 1 and then the two 2s as they stood.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->Priority < b->Priority; });
    return out;
}

void EventBundlesScreen::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_QualifiedIAPs", SO_QualifiedIAPs);
    b.Field("SE_IAPProductsUpdated", SE_IAPProductsUpdated);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_BuildNumber", SO_BuildNumber);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SE_PlayerEventStatusUpdated", SE_PlayerEventStatusUpdated);
    b.Field("SE_IAPPurchaseSuccess", SE_IAPPurchaseSuccess);
    // Listeners are added only on the first bind; binding again would otherwise make each event
    // redraw the page twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_IAPProductsUpdated, [this] { OnIAPProductsUpdated(); });
        listeners_.Add(&SE_PlayerEventStatusUpdated, [this] { OnPlayerEventStatusUpdated(); });
        listeners_.Add(&SE_IAPPurchaseSuccess, [this](const std::shared_ptr<IAPProduct>&, bool granted) {
            // A purchase that was not granted leaves the cards as they are.
            if (granted) {
                OnIAPProductsUpdated();
            }
        });
    }
}

void EventBundlesScreen::OnEnable() {
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
    // Drawn on opening as well: the products may have come while the page was closed.
    OnIAPProductsUpdated();
}

void EventBundlesScreen::OnDisable() {
    listeners_.Disable();
    SubMatrixScreen::OnDisable();
}

void EventBundlesScreen::OnIAPProductsUpdated() {
    EventBundleContext context;
    const DateTimeOffset now =
        SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime() : DateTimeOffset::MinValue();
    // Without a server time nowSeconds keeps the default of the context.
    if (!now.IsMinValue()) {
        context.nowSeconds = now.ToUnixTimeSeconds();
    }
    context.buildVersion =
        SO_BuildNumber && SO_BuildNumber->Value ? SO_BuildNumber->Value->mobileBuildVersion() : std::string();
    if (SO_DungeonEvents) {
        context.hasCurrentEvent = SO_DungeonEvents->CurrentEvent() != nullptr;
        context.hasPreviousEvent = SO_DungeonEvents->PreviousEvent() != nullptr;
    }
    // The record is passed on only while the player takes part. Otherwise playerEvent stays unset
    // and the one-per-event bundles are left out. The raw pointer is used only during this call,
    // while the holder keeps the record.
    if (SO_PlayerEventStatus && SO_PlayerEventStatus->Status == EventStatus::Participating) {
        context.playerEvent = SO_PlayerEventStatus->PlayerEvent.get();
    }
    const auto products = EventBundlesFor(SO_QualifiedIAPs, context);
    FillStoreCards(BundlesVert.Get(), products, IAPBundlePrefab);
    // Uses the same list as the cards, so the placeholder shows exactly when no product passed the
    // filter.
    pp::Show(NoBundles, products.empty());
}

SubMatrixScreen& InstallEventBundlesScreen(engine::Node& page, const engine::AssetBinder& binder,
                                           OpenProductDetail open) {
    const bool wasActive = page.activeSelf();
    // The page is inactive while it is built, so the screen is not enabled before its handles and
    // assets are set.
    page.SetActive(false);
    auto& screen = page.AddComponent<EventBundlesScreen>();
    engine::Node& none = page.AddChild("NoBundles");
    pp::PlaceBand(none, 16.0f, 150.0f);
    pp::AddPanel(none);
    engine::Node& icon = none.AddChild("Icon");
    pp::PlaceFromTop(icon, 12.0f, 56.0f, 56.0f);
    auto& image = icon.AddComponent<ui::Image>();
    image.SetSprite("Sub Menu EventBundles Icon");
    image.preserveAspect = true;
    engine::Node& text = none.AddChild("Text");
    pp::PlaceBand(text, 74.0f, 66.0f, 16.0f);
    auto& label = pp::AddTermText(text, "Label", "EVT/EVT_NoBundles", 17.0f);
    label.GetNode().GetComponent<ui::Text>()->wrap = true;
    // Hidden until the first draw decides whether it is needed.
    none.SetActive(false);
    screen.NoBundles = engine::Handle<engine::Node>(&none);
    engine::Node& area = page.AddChild("BundlesArea");
    area.AddComponent<ui::RectTransform>().Stretch({12.0f, 12.0f}, {-12.0f, -12.0f});
    engine::Node& column = pp::AddScrollColumn(area, 8.0f);
    column.SetName("BundlesVert");
    screen.BundlesVert = engine::Handle<engine::Node>(&column);
    // Binder and open are captured by value, because cards are built on later redraws, when the
    // parameters of this function are gone.
    screen.IAPBundlePrefab = [binder, open](engine::Node& list,
                                            const std::shared_ptr<IAPProduct>& product) -> StoreCard& {
        return BuildLargeCard(list, product, binder, open);
    };
    pp::BindAs(screen, binder);
    // Restores the earlier state; a page that was active is enabled only now, with everything in
    // place for its first draw.
    page.SetActive(wasActive);
    return screen;
}

}  // namespace vr
