/*
 * Offers a player who is short of a currency one way to get it: convert another currency, watch an
 * ad, or go to the store's bundles. ChooseOffer picks the way from the balances and the config
 * just before the modal renders and keeps it in offer_, and the buy button acts on that stored
 * offer. Answers come back as events and are matched by pointer against the request or purchase
 * object this modal made, so answers meant for others are ignored. The opener has to set the
 * amount, the currency and the ad callback before it raises the open event, because rendering
 * reads them.
 */
#include "store/screens/PurchaseConversionModalView.h"

#include "app/PageParts.h"
#include "app/modals/ModalBuild.h"
#include "characters/records/CharacterParty.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "data/catalogue/records/VersionConfig.h"
#include "platform/cloud/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/AdManager.h"
#include "store/records/AdWatchReward.h"


namespace vr {

namespace pp = page_parts;

namespace {

// Gives the translation term for a currency. Everything other than gold and XP falls to "Element",
// so real money and ads would be named that way too.
const char* CurrencyTerm(PurchaseCurrency c) {
    switch (c) {
        case PurchaseCurrency::Gold:
            return "Gold";
        case PurchaseCurrency::XP:
            return "XP";
        default:
            return "Element";
    }
}

// Here the default is the gold icon, unlike CurrencyTerm, whose default is the element.
const char* IconOf(PurchaseCurrency c) {
    switch (c) {
        case PurchaseCurrency::Element:
            return "Gem Green";
        case PurchaseCurrency::XP:
            return "XP Icon";
        default:
            return "Money Icon";
    }
}

}  // namespace

// Some binder keys differ from the member names, for instance "SE_RequestCurrencyConvert" for
// SE_RequestCurrencyConversion. The key is what the binder looks up, so renaming a member must not
// change its string.
void PurchaseConversionModalView::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_ActiveCharacterXPBalance", SO_XPBalance);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_PlayerIAPData", SO_PlayerIAPData);
    b.Field("SE_RequestCurrencyConvert", SE_RequestCurrencyConversion);
    b.Field("SE_CurrencyConvertResponse", SE_CurrencyConversionResponse);
    b.Field("SE_RequestAdWatchForReward", SE_RequestAdWatchForReward);
    b.Field("SE_AdWatchPurchaseRequestSuccess", SE_AdWatchPurchaseRequestSuccess);
    b.Field("SE_AddProductToCharacter", SE_AddProductToCharacter);
    b.Field("SE_AddProductSuccess", SE_AddProductSuccess);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
}

// Registers the three handlers without turning them on. Each has a table of its own because each
// starts listening at a different moment: conversion answers once a conversion is offered, ad
// results when the ad is asked for, and the added product after the ad has paid out.
void PurchaseConversionModalView::Awake() {
    conversionListener_.Add(&SE_CurrencyConversionResponse,
                            [this](const std::shared_ptr<CurrencyConversionRequest>& r) { OnConversionResponse(r); });
    adListener_.Add(&SE_AdWatchPurchaseRequestSuccess,
                    [this](const std::shared_ptr<Purchase>& p) { OnAdPurchaseResult(p); });
    productListener_.Add(&SE_AddProductSuccess, [this](bool) { OnAddProductSuccess(); });
}

// Turns off all three tables whichever of them were on, so a hidden modal no longer reacts to
// answers.
void PurchaseConversionModalView::OnDisable() {
    conversionListener_.Disable();
    adListener_.Disable();
    productListener_.Disable();
    ModalView::OnDisable();
}

// Makes the request on first use and returns the same object afterwards. OnConversionResponse
// compares pointers, so replacing the object while an answer is due would make that answer
// unrecognisable.
const std::shared_ptr<CurrencyConversionRequest>& PurchaseConversionModalView::currentConversionRequest() {
    if (!conversion_) {
        conversion_ = std::make_shared<CurrencyConversionRequest>();
    }
    return conversion_;
}

// Shows one box and hides the others. It works only for boxes listed in SummaryBoxes; an empty
// handle matches none of them and hides them all.
void PurchaseConversionModalView::ShowBox(const engine::Handle<engine::Node>& box) {
    for (const auto& b : SummaryBoxes) {
        if (b) {
            b->SetActive(b.Get() == box.Get());
        }
    }
}

// Picks the offer and prepares everything it needs: texts, pictures, the button's label, and the
// object that the button will send. The title and the description get the same amount and
// currency.
void PurchaseConversionModalView::ChooseOffer() {
    // An empty callback, like one that returns nullopt, means that there is no ad reward to offer.
    const std::optional<std::int32_t> adReward = ShortfallAdReward ? ShortfallAdReward() : std::nullopt;
    for (const auto& text : {LocParamsManager, TitleParams}) {
        if (text) {
            text->SetParameter("amount", AmountNeeded.DisplayString(12, true));
            text->SetParameter("currency-type", pp::Translate(GetEngine(), CurrencyTerm(CurrencyNeeded)));
        }
    }
    // Missing data does not stop the choice: without a config the default one is used, and an
    // unknown XP or element balance counts as 0, so nothing is offered from a balance that cannot
    // be read.
    const CurrencyConfig config =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->CurrencyConfig : CurrencyConfig{};
    const BigInteger xp = SO_XPBalance && SO_XPBalance->Value ? SO_XPBalance->Value->Value() : BigInteger(0);
    const BigInteger element =
        SO_CharacterParty && SO_CharacterParty->Value ? SO_CharacterParty->Value->ElementBalance().Value() : BigInteger(0);
    const bool noAds = SO_PlayerIAPData && SO_PlayerIAPData->HasNoAds();
    offer_ = ChooseConversionOffer(CurrencyNeeded, AmountNeeded.Value(), config, xp, element, adReward, noAds);
    if (BuyButton) {
        BuyButton->SetInteractable(true);
    }
    switch (offer_.buttonTrigger) {
        case PurchaseCurrency::AdWatch: {
            // Kept in a member because it is handed out later, when the ad's purchase has
            // succeeded. Its amount is the same offer_.gives that the box shows.
            adProduct_ = std::make_shared<AdProduct>();
            adProduct_->ItemType = AdProductItemType::Gold;
            adProduct_->Amount = offer_.gives;
            adProduct_->PlacementId = AdPlacements::CurrencyShortfall;
            adProduct_->iconName = "Money Icon";
            ShowBox(AdWatchConversionBox);
            if (BuyButtonLocalize) {
                BuyButtonLocalize->SetTerm("Watch Ad");
            }
            if (AdWatchItemImage) {
                AdWatchItemImage->SetSprite("Money Icon");
            }
            if (AdWatchItemAmountText) {
                AdWatchItemAmountText->SetText(std::to_string(offer_.gives) + " " + pp::Translate(GetEngine(), "Gold"));
            }
            break;
        }
        case PurchaseCurrency::XP:
        case PurchaseCurrency::Element: {
            ShowBox(CurrencyConversionBox);
            if (BuyButtonLocalize) {
                BuyButtonLocalize->SetTerm("Convert");
            }
            // The source side is either XP or the element. An offer of 50 elements reads "50 E",
            // with a fixed letter, while XP takes its translated name.
            const bool fromXp = offer_.fromCurrency == PurchaseCurrency::XP;
            if (FromCurrencyText) {
                FromCurrencyText->SetText(std::to_string(offer_.quantity) + " " +
                                          (fromXp ? pp::Translate(GetEngine(), "XP") : std::string("E")));
            }
            if (FromCurrencyImage) {
                FromCurrencyImage->SetSprite(IconOf(offer_.fromCurrency));
            }
            // The target side is either XP or gold; anything that is not XP is labelled as gold.
            const bool toXp = offer_.toCurrency == PurchaseCurrency::XP;
            if (ToCurrencyText) {
                ToCurrencyText->SetText(std::to_string(offer_.gives) + " " +
                                        pp::Translate(GetEngine(), toXp ? "XP" : "Gold"));
            }
            if (ToCurrencyImage) {
                ToCurrencyImage->SetSprite(IconOf(offer_.toCurrency));
            }
            // Copies the offer into the request now, so the button sends exactly what the box
            // shows. Success is cleared because the object is reused and an earlier result must
            // not pass for the new answer.
            auto& request = *currentConversionRequest();
            request.FromCurrency = offer_.fromCurrency;
            request.ToCurrency = offer_.toCurrency;
            request.FromCurrencyAmount = offer_.quantity;
            request.Success = false;
            // Listening starts with the offer, before the button can be pressed, so even an answer
            // raised during the request itself is heard.
            conversionListener_.Enable();
            break;
        }
        // Taken when neither an ad nor a conversion is on offer. It needs no request object, since
        // the button just leads to the store.
        default:
            ShowBox(IAPSummaryBox);
            if (BuyButtonLocalize) {
                BuyButtonLocalize->SetTerm("BtnGoTOIAPScreen");
            }
            break;
    }
}

// The offer is chosen first so that the box, the texts and the button are already right when the
// base class renders. The log line and the analytics event go out once per render.
void PurchaseConversionModalView::RenderContents(engine::Node* parent) {
    ChooseOffer();
    ModalView::RenderContents(parent);
    Debug::LogFormat("Insufficient funds: {0} {1} short", AmountNeeded.ToString(), std::string(CurrencyTerm(CurrencyNeeded)));
    AnalyticsManager::LogEvent("MODAL_InsufficientFunds",
                               std::vector<AnalyticsParameter>{
                                   {std::string(cloud::ParameterNames::ItemName), CurrencyTerm(CurrencyNeeded)},
                                   {std::string(cloud::ParameterNames::Quantity), AmountNeeded.ToString()}});
}

// Acts on the stored offer_ and does not choose again, so a balance that changed since rendering
// does not alter what the button does.
void PurchaseConversionModalView::OnBuyButtonPressed() {
    PlayTap();
    switch (offer_.buttonTrigger) {
        case PurchaseCurrency::XP:
        case PurchaseCurrency::Element:
            // The modal stays open here; OnConversionResponse closes it when the answer reports
            // success.
            RaiseIf(SE_RequestCurrencyConversion, currentConversionRequest());
            break;
        case PurchaseCurrency::RealMoney:
            // No answer is awaited on this path: the bundles screen is asked for and the modal
            // closes straight away.
            RaiseIf(SE_RequestSetSubscreenByName, SubscreenName::BundlesScreen);
            CloseSelf();
            break;
        case PurchaseCurrency::AdWatch: {
            // Each press makes a new purchase, so a late result from an earlier press no longer
            // matches purchase_ and is ignored.
            purchase_ = std::make_shared<Purchase>();
            purchase_->Product = adProduct_;
            purchase_->Currency = PurchaseCurrency::AdWatch;
            purchase_->AdId = AdPlacements::WYWADoubleEarnings;
            auto request = std::make_shared<AdWatchReward>();
            request->PlacementId = AdPlacements::WYWADoubleEarnings;
            request->Purchase = purchase_;
            // Turned on before the request is raised; an answer given during the raise would
            // otherwise be missed.
            adListener_.Enable();
            RaiseIf(SE_RequestAdWatchForReward, request);
            break;
        }
        default:
            break;
    }
}

void PurchaseConversionModalView::OnCancelButtonSelected() {
    PlayTap();
    CloseSelf();
}

// The common way out for the cancel button, the store offer and both kinds of success. The flag is
// set before the event, and it is not cleared again, so whichever path comes second does nothing.
void PurchaseConversionModalView::CloseSelf() {
    if (closing_) {
        return;
    }
    closing_ = true;
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    } else {
        // Without a removal event bound, the modal closes itself directly.
        Close();
    }
}

// The null test comes first because conversion_ may be null as well, and two nulls would compare
// equal. A failed conversion leaves the modal open, so the player can try again or cancel.
void PurchaseConversionModalView::OnConversionResponse(const std::shared_ptr<CurrencyConversionRequest>& request) {
    if (request && request == conversion_ && request->Success) {
        CloseSelf();
    }
}

// Second step of the ad path: once this modal's own purchase has succeeded, it asks for the gold
// to be added to the character. Other purchases, and an ad that did not pay out, change nothing.
void PurchaseConversionModalView::OnAdPurchaseResult(const std::shared_ptr<Purchase>& purchase) {
    if (!purchase || purchase != purchase_ || !purchase->PurchaseSuccess) {
        return;
    }
    // As with the ad request, listening has to begin before the event that may be answered at
    // once.
    productListener_.Enable();
    RaiseIf(SE_AddProductToCharacter, std::static_pointer_cast<IProduct>(adProduct_));
}

// Last step of the ad path. It can be reached only after OnAdPurchaseResult has turned this
// listener on.
void PurchaseConversionModalView::OnAddProductSuccess() {
    CloseSelf();
}

// Builds the modal in code, with all three offer boxes in place; ChooseOffer decides later which
// one is seen. The binder is captured by value because the builder runs after this function has
// returned.
ModalTemplate<PurchaseConversionModalView> MakePurchaseConversionModalTemplate(engine::Scene& scene,
                                                                               const engine::AssetBinder& binder) {
    return ModalTemplate<PurchaseConversionModalView>(
        scene, "PurchaseConversionModalView", [binder](engine::Node& root) -> PurchaseConversionModalView& {
            auto& modal = BuildModalFrame<PurchaseConversionModalView>(root, binder);
            modal.Container->SetAnchors({0.06f, 0.32f}, {0.94f, 0.68f});
            engine::Node& c = modal.Container->GetNode();
            // The buttons hold a handle and test it, so a press after the modal is gone has no
            // effect.
            const engine::Handle<PurchaseConversionModalView> self(modal);
            engine::Node& title = c.AddChild("TitleRect");
            pp::PlaceBand(title, 14.0f, 40.0f);
            modal.TitleParams = pp::AddTermText(title, "Title", "IF/IF_Title", 24.0f);
            engine::Node& desc = c.AddChild("DescriptionRect");
            pp::PlaceBand(desc, 58.0f, 56.0f, 20.0f);
            auto& descText = pp::AddTermText(desc, "Description", "IF/IF_Desc", 18.0f);
            descText.GetNode().GetComponent<ui::Text>()->wrap = true;
            modal.LocParamsManager = descText;
            engine::Node& boxes = c.AddChild("SummaryBoxes");
            pp::PlaceBand(boxes, 122.0f, 110.0f, 20.0f);
            // Makes a box that fills the shared band and enters it in SummaryBoxes. The boxes lie
            // on top of each other, so one made without this helper would not be hidden by ShowBox
            // and would overlap the chosen one.
            auto box = [&](const std::string& name) -> engine::Node& {
                engine::Node& b = boxes.AddChild(name);
                b.AddComponent<ui::RectTransform>().Stretch();
                pp::AddPanel(b, {0.11f, 0.12f, 0.17f, 1.0f});
                modal.SummaryBoxes.emplace_back(&b);
                return b;
            };
            // The band is 110 high: 27 above, 56 of icon and 27 below put the picture in the
            // middle.
            auto icon = [](engine::Node& parent, const std::string& name, float left) -> ui::Image& {
                engine::Node& n = parent.AddChild(name);
                pp::PlaceTopLeft(n, left, 27.0f, 56.0f, 56.0f);
                auto& image = n.AddComponent<ui::Image>();
                image.preserveAspect = true;
                return image;
            };
            // Centred in the same way as the icons, with 30 above, 50 of text and 30 below.
            auto label = [](engine::Node& parent, const std::string& name, float left, float w) -> ui::Text& {
                engine::Node& n = parent.AddChild(name + "Rect");
                pp::PlaceTopLeft(n, left, 30.0f, w, 50.0f);
                return pp::AddText(n, name, 20.0f, ui::TextAlign::MiddleLeft);
            };
            // Laid out from left to right without overlap: icon 12 to 68, text 74 to 184, arrow
            // 186 to 226, icon 230 to 286, text 292 to 422. A wider text on the left means moving
            // everything after it.
            engine::Node& conversion = box("CurrencyConversionBox");
            modal.CurrencyConversionBox = &conversion;
            modal.FromCurrencyImage = icon(conversion, "FromCurrencyImage", 12.0f);
            modal.FromCurrencyText = label(conversion, "FromCurrencyText", 74.0f, 110.0f);
            engine::Node& arrowRect = conversion.AddChild("ArrowRect");
            pp::PlaceTopLeft(arrowRect, 186.0f, 30.0f, 40.0f, 50.0f);
            pp::AddText(arrowRect, "Arrow", 26.0f).SetText(">");
            modal.ToCurrencyImage = icon(conversion, "ToCurrencyImage", 230.0f);
            modal.ToCurrencyText = label(conversion, "ToCurrencyText", 292.0f, 130.0f);
            engine::Node& ad = box("AdWatchConversionBox");
            modal.AdWatchConversionBox = &ad;
            modal.AdWatchItemImage = icon(ad, "AdWatchItemImage", 60.0f);
            modal.AdWatchItemAmountText = label(ad, "AdWatchItemAmountText", 130.0f, 260.0f);
            engine::Node& store = box("IAPSummaryBox");
            modal.IAPSummaryBox = &store;
            engine::Node& storeText = store.AddChild("StoreOfferRect");
            storeText.AddComponent<ui::RectTransform>().Stretch({12.0f, 8.0f}, {-12.0f, -8.0f});
            pp::AddTermText(storeText, "StoreOffer", "IF/IF_StoreOffer", 18.0f).GetNode().GetComponent<ui::Text>()->wrap =
                true;
            // The boxes end at 122 + 110 = 232, so the buttons at 260 stand 28 below them.
            engine::Node& cancel = c.AddChild("CloseButton");
            pp::PlaceTopLeft(cancel, 20.0f, 260.0f, 180.0f, 54.0f);
            pp::MakeButton(cancel, "Cancel", 18.0f, [self] {
                if (self)
                    self->OnCancelButtonSelected();
            }, {0.40f, 0.24f, 0.24f, 1.0f});
            engine::Node& buy = c.AddChild("BuyButton");
            pp::PlaceTopLeft(buy, 255.0f, 260.0f, 200.0f, 54.0f);
            // "Convert" is just the starting label; ChooseOffer sets the term that suits the
            // offer.
            modal.BuyButton = pp::MakeButton(buy, "Convert", 18.0f, [self] {
                if (self)
                    self->OnBuyButtonPressed();
            });
            // Relies on MakeButton having given the button a child named "Label" with a localized
            // text. ChooseOffer changes the button's wording through this handle.
            modal.BuyButtonLocalize = buy.Find("Label")->GetComponent<ui::LocalizedText>();
            return modal;
        });
}

// Returns a function that opens the modal for an amount and a currency. It keeps the scene by
// reference, so the scene must outlive it, while the binder and the ad callback are copies.
std::function<void(const BigInteger&, PurchaseCurrency)> PurchaseConversionOpener(
    engine::Scene& scene, const engine::AssetBinder& binder,
    std::function<std::optional<std::int32_t>()> shortfallAdReward) {
    // Shared, so that all copies of the returned function use one template. It starts empty and is
    // filled on the first call, which means nothing is built if the player is never short of
    // money.
    auto made = std::make_shared<std::optional<ModalTemplate<PurchaseConversionModalView>>>();
    GameEventOfIModalViewBool* open = nullptr;
    engine::AssetBinder forOpen = binder.ForComponent("PurchaseConversionModalView");
    // The open event is looked up once here, under the modal's component name, and the pointer is
    // then reused by each call.
    forOpen.Field("SE_AddModalViewStack", open);
    return [&scene, binder, made, open, shortfallAdReward](const BigInteger& amountNeeded, PurchaseCurrency currency) {
        if (!*made) {
            made->emplace(MakePurchaseConversionModalTemplate(scene, binder));
        }
        PurchaseConversionModalView* modal = (*made)->Instantiate();
        if (!modal) {
            return;
        }
        // A price that moved under the player may leave nothing owed.
        modal->AmountNeeded.SetValue(amountNeeded.Sign() < 0 ? -amountNeeded : amountNeeded);
        // These fields are set between Instantiate and the open event: RenderContents runs
        // ChooseOffer, which reads them all.
        modal->CurrencyNeeded = currency;
        modal->ShortfallAdReward = shortfallAdReward;
        if (open) {
            open->Raise(modal, true);
        }
    };
}

}  // namespace vr
