// The bundles page lists its special offers by priority, whatever the order
// of the qualified list and however often the page is drawn again.

#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/purchasing/PurchasingService.h"
#include "platform/ui/RectTransform.h"
#include "store/records/IAPProduct.h"
#include "store/records/StoreHolders.h"
#include "store/screens/BundlesScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vr::test {
namespace {

std::shared_ptr<IAPProduct> Special(const std::string& id, int priority) {
    auto product = std::make_shared<IAPProduct>();
    product->IdKey = id;
    product->IAPType = IAPType::SpecialBundle;
    product->Priority = priority;
    product->CueProduct = std::make_shared<StoreProduct>();
    product->CueProduct->availableToPurchase = true;
    product->CueProduct->metadata.localizedTitle = id;
    product->CueProduct->metadata.localizedPriceString = "$1";
    return product;
}

TEST(BundlesScreenTest, TheSpecialOffersShowByPriorityAtEveryDraw) {
    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder(engine.Assets(), aliases);
    engine.LoadScene();
    engine::Node& page = engine.GetScene().CreateRoot("BundlesScreen");
    page.AddComponent<ui::RectTransform>();
    BundlesScreen& screen = BuildBundlesScreen(page, binder, nullptr);
    *engine.Assets().GetOrCreate<IAPProductListVariable>("SO_QualifiedIAPs").Values() = {
        Special("Enchanted", 4), Special("Starter", 1), Special("Weekend", 5), Special("Swift", 3)};
    const auto shown = [&] {
        std::vector<std::string> names;
        for (const auto& child : screen.BundlesVert->Children()) {
            if (child->activeSelf()) {
                names.push_back(child->Name());
            }
        }
        return names;
    };
    const std::vector<std::string> byPriority{"Bundle Starter", "Bundle Swift", "Bundle Enchanted", "Bundle Weekend"};
    // Drawn twice within one frame (the old cards still wait for the end of
    // the frame to go) and again on the next.
    screen.OnIAPProductsUpdated();
    EXPECT_EQ(shown(), byPriority);
    screen.OnIAPProductsUpdated();
    EXPECT_EQ(shown(), byPriority);
    engine.Frame(1.0f / 60.0f);
    screen.OnIAPProductsUpdated();
    EXPECT_EQ(shown(), byPriority);
    engine.GetScene().Clear();
}

}  // namespace
}  // namespace vr::test
