#pragma once

// The insufficient-funds modal: what the player lacks, and one way out (an
// ad that pays the gold, a conversion from XP or element, or the store). It
// acts only on the answers that carry its own request or purchase, and closes
// once the way out has paid.

#include "app/modals/ModalTemplate.h"
#include "app/modals/ModalView.h"
#include "common/QMBigInteger.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/SubscreenName.h"
#include "framework/Variables.h"
#include "platform/engine/Handle.h"
#include "store/ConversionOffer.h"
#include "store/records/Products.h"
#include "store/records/StoreHolders.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

namespace ui {
class Image;
class LocalizedText;
class Text;
class Button;
}  // namespace ui

class PurchaseConversionModalView : public ModalView {
public:
    PurchaseConversionModalView()
        : ModalView({.useBrickBG = false, .allowFullScreenDismiss = false, .close = CloseVariant::DestroyInactive}) {}
    std::string TypeName() const override { return "PurchaseConversionModalView"; }

    PurchaseCurrency CurrencyNeeded = PurchaseCurrency::Gold;
    QMBigInteger AmountNeeded;
    // The gold one "CurrencyShortfall" ad pays; none when the network has no such placement.
    std::function<std::optional<std::int32_t>()> ShortfallAdReward;

    engine::Handle<ui::LocalizedText> LocParamsManager;
    engine::Handle<ui::LocalizedText> TitleParams;
    engine::Handle<ui::Button> BuyButton;
    engine::Handle<ui::LocalizedText> BuyButtonLocalize;
    std::vector<engine::Handle<engine::Node>> SummaryBoxes;
    engine::Handle<engine::Node> CurrencyConversionBox;
    engine::Handle<engine::Node> AdWatchConversionBox;
    engine::Handle<engine::Node> IAPSummaryBox;
    engine::Handle<ui::Image> FromCurrencyImage;
    engine::Handle<ui::Text> FromCurrencyText;
    engine::Handle<ui::Image> ToCurrencyImage;
    engine::Handle<ui::Text> ToCurrencyText;
    engine::Handle<ui::Image> AdWatchItemImage;
    engine::Handle<ui::Text> AdWatchItemAmountText;

    VersionConfigVariable* SO_VersionConfig = nullptr;
    QMBigIntegerVariable* SO_XPBalance = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    PlayerIAPDataVariable* SO_PlayerIAPData = nullptr;
    GameEventCurrencyConversionRequest* SE_RequestCurrencyConversion = nullptr;
    GameEventCurrencyConversionRequest* SE_CurrencyConversionResponse = nullptr;
    GameEventAdWatchReward* SE_RequestAdWatchForReward = nullptr;
    GameEventPurchase* SE_AdWatchPurchaseRequestSuccess = nullptr;
    GameEventIProduct* SE_AddProductToCharacter = nullptr;
    GameEventBool* SE_AddProductSuccess = nullptr;
    GameEventOfSubscreenName* SE_RequestSetSubscreenByName = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;

    void ChooseOffer();
    void OnBuyButtonPressed();
    void OnCancelButtonSelected();
    PurchaseCurrency ButtonTrigger() const { return offer_.buttonTrigger; }
    const ConversionOffer& Offer() const { return offer_; }
    const std::shared_ptr<CurrencyConversionRequest>& currentConversionRequest();

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void OnConversionResponse(const std::shared_ptr<CurrencyConversionRequest>& request);
    void OnAdPurchaseResult(const std::shared_ptr<Purchase>& purchase);
    void OnAddProductSuccess();
    void CloseSelf();
    void ShowBox(const engine::Handle<engine::Node>& box);

    ConversionOffer offer_;
    std::shared_ptr<AdProduct> adProduct_;
    std::shared_ptr<Purchase> purchase_;
    std::shared_ptr<CurrencyConversionRequest> conversion_;
    ListenerTable conversionListener_;
    ListenerTable adListener_;
    ListenerTable productListener_;
    bool closing_ = false;
};

ModalTemplate<PurchaseConversionModalView> MakePurchaseConversionModalTemplate(engine::Scene& scene,
                                                                               const engine::AssetBinder& binder);

// Opens the modal on the modal stack for each short purchase; the template is made on the first one.
std::function<void(const BigInteger&, PurchaseCurrency)> PurchaseConversionOpener(
    engine::Scene& scene, const engine::AssetBinder& binder,
    std::function<std::optional<std::int32_t>()> shortfallAdReward);

}  // namespace vr
