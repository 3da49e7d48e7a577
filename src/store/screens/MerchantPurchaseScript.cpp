/*
 * Shows one product and starts its purchase, with the product's runtime type choosing the path.
 * UpdateVisual has to run before a tap counts, since it sets the Currency that
 * OnPurchaseButtonSelected branches on; at the initial Gold a tap raises only the tap event. A
 * store product is passed on by its id, and the card's part ends there. An ad product travels as a
 * shared Purchase that comes back in the success event, after which the card asks for the product
 * to be added and listens for the confirmation.
 */
#include "store/screens/MerchantPurchaseScript.h"

#include "app/PageParts.h"
#include "framework/EndOfFrame.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "store/AdManager.h"
#include "store/records/AdWatchReward.h"
#include "store/records/IAPProduct.h"
#include "store/screens/StoreParts.h"


namespace vr {

namespace pp = page_parts;

void MerchantPurchaseScript::Bind(engine::AssetBinder& b) {
    b.Field("SE_RequestIAPPurchase", SE_RequestIAPPurchase);
    b.Field("SE_RequestAdWatchForReward", SE_RequestAdWatchForReward);
    b.Field("SE_AddProductToCharacter", SE_AddProductToCharacter);
    // Bound under a longer name than the member has; the string is what the binding goes by.
    b.Field("SE_AdWatchPurchaseRequestSuccess", SE_PurchaseRequestSuccess);
    b.Field("SE_AddProductSuccess", SE_AddProductSuccess);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

// Only fills the two tables; each is switched on later, at the step of the ad purchase that needs
// it.
void MerchantPurchaseScript::Awake() {
    adResult_.Add(&SE_PurchaseRequestSuccess, [this](const std::shared_ptr<vr::Purchase>& p) { OnAdPurchaseResult(p); });
    productAdded_.Add(&SE_AddProductSuccess, [this](bool) {
        // Leaving a listener from inside its own event waits for the end of the frame.
        EndOfFrameOf(*this)([this] { productAdded_.Disable(); });
    });
}

void MerchantPurchaseScript::OnDisable() {
    adResult_.Disable();
    productAdded_.Disable();
    // Has to be reset together with the table, or the next ad tap would skip Enable and miss its
    // answer.
    adListening_ = false;
}

void MerchantPurchaseScript::UpdateVisual() {
    if (!Product) {
        return;
    }
    if (auto* store = dynamic_cast<IAPProduct*>(Product.get())) {
        if (ItemTitle) {
            ItemTitle->SetText(StoreTitle(*store));
        }
        // The store's price text is shown as it stands, never looked up as a term.
        if (PriceText) {
            PriceText->SetTerm("");
            if (auto* label = PriceText->GetNode().GetComponent<ui::Text>()) {
                label->SetText(StorePrice(*store));
            }
        }
        Currency = PurchaseCurrency::RealMoney;
        return;
    }
    auto* ad = dynamic_cast<AdProduct*>(Product.get());
    if (!ad) {
        return;
    }
    AdPlacementId = ad->PlacementId;
    if (ItemTitle) {
        ui::Color colour;
        // A colour that cannot be parsed leaves the title's present colour.
        if (ui::Theme::ParseColor(ad->TitleColor, colour)) {
            ItemTitle->color = colour;
        }
        const std::string amount = std::to_string(ad->Amount);
        // An Amount of 50 reads "50 XP" or "50 E", while gold adds the translated word; other item
        // types leave the title text as it was.
        switch (ad->ItemType) {
            case AdProductItemType::Gold:
                ItemTitle->SetText(amount + " " + pp::Translate(GetEngine(), "Gold"));
                break;
            case AdProductItemType::Xp:
                ItemTitle->SetText(amount + " XP");
                break;
            case AdProductItemType::Element:
                ItemTitle->SetText(amount + " E");
                break;
            default:
                break;
        }
    }
    if (PriceText) {
        PriceText->SetTerm("Watch Ad");
    }
    if (ItemImage && !ad->IconName().empty()) {
        ItemImage->SetSprite(ad->IconName());
    }
    Currency = PurchaseCurrency::AdWatch;
}

void MerchantPurchaseScript::OnPurchaseButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    if (Currency == PurchaseCurrency::RealMoney) {
        if (auto* store = dynamic_cast<IAPProduct*>(Product.get())) {
            // The purchase flow takes the product's id and reports on its own.
            RaiseIf(SE_RequestIAPPurchase, store->IdKey);
        }
        return;
    }
    if (Currency != PurchaseCurrency::AdWatch) {
        return;
    }
    auto* ad = dynamic_cast<AdProduct*>(Product.get());
    if (!ad) {
        return;
    }
    // Each tap makes a new purchase and replaces the one before, so a late answer to an earlier
    // tap no longer matches and is ignored.
    purchase_ = std::make_shared<vr::Purchase>();
    // The purchase carries the result of Duplicate, not the card's own Product.
    purchase_->Product = ad->Duplicate();
    purchase_->Currency = PurchaseCurrency::AdWatch;
    purchase_->AdId = AdPlacementId;
    auto request = std::make_shared<AdWatchReward>();
    request->PlacementId = AdPlacementId;
    request->Purchase = purchase_;
    // The flag keeps a second tap from enabling a table that is already listening.
    if (!adListening_) {
        adListening_ = true;
        adResult_.Enable();
    }
    RaiseIf(SE_RequestAdWatchForReward, request);
}

void MerchantPurchaseScript::OnAdPurchaseResult(const std::shared_ptr<vr::Purchase>& purchase) {
    // Compares pointers, not contents: when several cards hear the same event, only the one that
    // created this very purchase goes on.
    if (!purchase || purchase != purchase_ || !purchase->PurchaseSuccess) {
        return;
    }
    EndOfFrameOf(*this)([this] {
        adResult_.Disable();
        adListening_ = false;
    });
    // Must come before the request below, so that a confirmation raised while the request is still
    // being handled is heard.
    productAdded_.Enable();
    RaiseIf(SE_AddProductToCharacter, purchase->Product);
}

}  // namespace vr
