#pragma once

// One product card of the merchant: an ad product bought by watching one
// rewarded ad, or a store product bought for real money. The card acts only
// on the answers that carry its own purchase; a failed ad leaves it waiting
// for a later success of the same purchase.

#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "store/records/Products.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
class Text;
}  // namespace ui

struct IAPProduct;

class MerchantPurchaseScript : public engine::Component {
public:
    std::string TypeName() const override { return "MerchantPurchaseScript"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<IProduct> Product;
    engine::Handle<ui::Image> ItemImage;
    engine::Handle<ui::Text> ItemTitle;
    engine::Handle<ui::LocalizedText> PriceText;
    PurchaseCurrency Currency = PurchaseCurrency::Gold;
    std::string AdPlacementId;

    GameEventString* SE_RequestIAPPurchase = nullptr;
    GameEventAdWatchReward* SE_RequestAdWatchForReward = nullptr;
    GameEventIProduct* SE_AddProductToCharacter = nullptr;
    GameEventPurchase* SE_PurchaseRequestSuccess = nullptr;
    GameEventBool* SE_AddProductSuccess = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void UpdateVisual();
    void OnPurchaseButtonSelected();
    const std::shared_ptr<vr::Purchase>& PendingPurchase() const { return purchase_; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void OnAdPurchaseResult(const std::shared_ptr<vr::Purchase>& purchase);

    std::shared_ptr<vr::Purchase> purchase_;
    ListenerTable adResult_;
    ListenerTable productAdded_;
    bool adListening_ = false;
};

}  // namespace vr
