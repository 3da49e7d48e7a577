/*
 * Follows two ways into the purchase modal in the composed game: a deep link carried by a store
 * message, and the button of the auto-enchant upgrade card. Both tests first wait until the list
 * of qualified products holds an entry with its CueProduct set, since the product data arrives
 * while frames run. They then trigger the request and look for the modal's clone in the scene.
 */
#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "framework/GameEventAliases.h"
#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageDeepLink.h"
#include "messages/records/VrcMessage2.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiDriver.h"
#include "buffs/screens/UpgradeScreens.h"
#include "platform/engine/Node.h"
#include "store/records/IAPProduct.h"
#include "store/records/StoreHolders.h"
#include "support/ComposedGame.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vr::test {
namespace {

// Builds the smallest notice the test needs: a Notification of the Store kind whose link names the
// modal and the product. The message and its item carry the same IdKey.
std::shared_ptr<InstancedMessage> StoreNoticeLinkingTo(const std::string& productId) {
    auto message = std::make_shared<InstancedMessage>();
    message->IdKey = "StoreOffer";
    message->Item = std::make_shared<VrcMessage2>();
    message->Item->IdKey = "StoreOffer";
    message->Item->Category = MessageCategory::Notification;
    message->Item->SubCategory = MessageSubCategory::Store;
    message->deepLink = std::make_shared<MessageDeepLink>();
    message->deepLink->ModalName = "IAPPurchaseModal";
    message->deepLink->ItemId = productId;
    return message;
}

// A store notice's link opens the purchase modal of the product it names, as
// the executable composes the game; a product not on offer opens nothing.
TEST(PurchaseLinkGameTest, AStoreNoticesLinkOpensThePurchaseModalOfAnOfferedProductOnly) {
    auto root = vr::testing::StartComposedGame(vr::testing::TestFolderPath("vr-purchase-link"), 4);
    ASSERT_NE(root, nullptr);
    ui::UiDriver& driver = root->GetPresentation().Driver();
    engine::AssetRegistry& assets = root->GetEngine().Assets();
    auto* offers = assets.Find<IAPProductListVariable>("SO_QualifiedIAPs");
    ASSERT_NE(offers, nullptr);
    std::string offered;
    // Polls until a listed product has its CueProduct, and keeps the IdKey of the first such
    // entry. Null entries are skipped, and an empty list simply means another round of waiting.
    ASSERT_TRUE(vr::testing::WaitForFrames(driver, [&] {
        for (const auto& product : *offers->Values()) {
            if (product && product->CueProduct) {
                offered = product->IdKey;
                return true;
            }
        }
        return false;
    }));
    auto* link = assets.Find<GameEventOfInstancedMessage>("SE_RequestExecuteDeepLink");
    ASSERT_NE(link, nullptr);

    // The unknown product goes first, while no purchase modal has been opened. In the other order,
    // the modal of the offered product would still be found and the check for null could not tell
    // the two requests apart.
    link->Raise(StoreNoticeLinkingTo("NoSuchProduct"));
    driver.Frames(120);
    EXPECT_EQ(driver.FindNode("IAPPurchaseModal (Clone)"), nullptr);

    link->Raise(StoreNoticeLinkingTo(offered));
    ASSERT_TRUE(vr::testing::WaitForFrames(driver, [&] {
        // Finding the clone is not enough; it must also be active. The lookup comes first, so that
        // Read is reached only for a node that exists.
        return driver.FindNode("IAPPurchaseModal (Clone)") && driver.Read("IAPPurchaseModal (Clone)").active;
    })) << offered;
}

// The auto-enchant card's button opens the purchase modal of the enchanted
// bundle once the store has answered for it.
TEST(PurchaseLinkGameTest, TheAutoEnchantCardOpensTheEnchantedBundlesPurchaseModal) {
    auto root = vr::testing::StartComposedGame(vr::testing::TestFolderPath("vr-enchanted-bundle"), 4);
    ASSERT_NE(root, nullptr);
    ui::UiDriver& driver = root->GetPresentation().Driver();
    auto* offers = root->GetEngine().Assets().Find<IAPProductListVariable>("SO_QualifiedIAPs");
    ASSERT_NE(offers, nullptr);
    ASSERT_TRUE(vr::testing::WaitForFrames(driver, [&] {
        // Waits for this one product, which must be both listed and have its CueProduct. Another
        // product being ready does not count.
        const auto bundle = offers->WithId("EnchantedBundle");
        return bundle && bundle->CueProduct;
    }));
    for (const char* tap : {"Foot Upgrades", "SubMenu Upgrades/ElementUpgradesScreen", "Foot Upgrades"}) {
        ASSERT_TRUE(driver.Tap(tap)) << tap;
        driver.Frames(40);
    }
    engine::Node* card = driver.FindNode("UpgradeCard AutoEnchant");
    ASSERT_NE(card, nullptr);
    auto* widget = card->GetComponent<ElementUpgradeWidget>();
    ASSERT_NE(widget, nullptr);
    // Calls the card's handler directly, so this step does not depend on where the card is drawn
    // or whether a tap could reach it.
    widget->OnAutoChestButtonSelected();
    driver.Frames(5);
    ASSERT_NE(driver.FindNode("IAPPurchaseModal (Clone)"), nullptr);
    EXPECT_TRUE(driver.Read("IAPPurchaseModal (Clone)").active);
}

}  // namespace
}  // namespace vr::test
