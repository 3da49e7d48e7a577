/*
 * Shows what the player earned while away and offers to double it. WYWARows turns a product into
 * row data, plain for the first modal and doubled for the results modal, and UpdateRewards
 * rebuilds all that is shown from Product and the store's lists. Doubling runs through events: a
 * tap makes a Purchase, an ad request is answered in OnAdPurchaseResult (owners of no-ads skip
 * it), the product is granted again, and OnAddProductToCharacter opens the results and removes
 * this modal. The ad and grant listeners are switched on only once that path begins.
 */
#include "questing/screens/WYWAModalView.h"

#include "app/ClearChildren.h"
#include "platform/purchasing/PurchasingService.h"

#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "common/QMBigInteger.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/RewardDrop.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "progression/records/AbilityMove.h"
#include "progression/records/InstancedMove.h"
#include "questing/records/WYWAProduct.h"
#include "store/records/AdWatchReward.h"
#include "store/records/Products.h"

#include <algorithm>
#include <cstdio>

namespace vr {

namespace {

// The name is also part of a term key: Gear is looked up as REW/REW_TypeGear, so changing a string
// here changes which translation is found. Types not listed share "Reward".
const char* RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::Gold:
            return "Gold";
        case RewardType::Xp:
            return "Xp";
        case RewardType::Gear:
            return "Gear";
        case RewardType::Enchant:
            return "Enchant";
        case RewardType::AccessKey:
            return "AccessKey";
        case RewardType::Element:
            return "Element";
        case RewardType::Collectible:
            return "Collectible";
        default:
            return "Reward";
    }
}

// The type's name in the player's language; the name itself where the term tables have none.
std::string ShownTypeName(RewardType type) {
    const std::string name = RewardTypeName(type);
    return localisation::Localization::Global().TryGetTranslation("REW/REW_Type" + name).value_or(name);
}

void SetShown(const engine::Handle<ui::Button>& button, bool shown) {
    if (ui::Button* live = button.Get()) {
        live->GetNode().SetActive(shown);
    }
}

}  // namespace

std::string WYWATimeAway(std::int64_t seconds) {
    // Only the time within a day is shown: 90061 seconds leave 3661 and read 01:01:01, and exactly
    // one day reads 00:00:00. The second modulo is needed because C++ gives a negative remainder
    // for negative input; -1 becomes 86399 and reads 23:59:59.
    const std::int64_t within = ((seconds % 86400) + 86400) % 86400;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(within / 3600),
                  static_cast<int>(within / 60 % 60), static_cast<int>(within % 60));
    return text;
}

std::vector<WYWARowData> WYWARows(const WYWAProduct& product, bool doubled) {
    std::vector<WYWARowData> rows;
    // The factor is applied to the amounts before they become text, so 150 stamina reads "300"
    // when doubled. The product itself is not changed.
    const std::int64_t k = doubled ? 2 : 1;
    // Gold goes through BigInteger to the end, as it may be too large for the integer types; a
    // missing or zero amount gets no row.
    if (product.GoldAmount && product.GoldAmount->Value() > BigInteger(0)) {
        QMBigInteger shown(product.GoldAmount->Value() * BigInteger(k));
        rows.push_back({"Money Icon", "WYWA_DESC_Gold", shown.DisplayString(7, true), nullptr});
    }
    if (product.StaminaAmount > 0) {
        rows.push_back({"Stamina Icon", "WYWA_DESC_Stamina", std::to_string(product.StaminaAmount * k), nullptr});
    }
    if (product.ManaAmount > 0) {
        rows.push_back({"Mana Icon", "WYWA_DESC_Mana", std::to_string(product.ManaAmount * k), nullptr});
    }
    if (product.MoveLevels) {
        for (const auto& [move, levels] : *product.MoveLevels) {
            // A move without a base ability gets an empty icon name, on which
            // WYWAReward::UpdateVisual leaves the picture as it is.
            const std::string icon = move && move->BaseAbility ? move->BaseAbility->IconName : std::string();
            rows.push_back({icon, "WYWA_DESC_MoveLevels", std::to_string(levels * k), move});
        }
    }
    return rows;
}

// Draws whatever Row holds, so the caller has to fill Row first.
void WYWAReward::UpdateVisual() {
    if (!Row.iconName.empty() && Icon) {
        Icon->LoadSprite(Row.iconName);
    }
    ui::LocalizedText* text = DescriptionLocalize.Get();
    if (!text) {
        return;
    }
    text->SetTerm(Row.DescriptionLocTerm);
    text->SetParameter("amount", Row.amountText);
    // The name is filled in only for an unlocked move whose base ability is known; in other cases
    // the parameter is left unset.
    if (Row.Move && Row.Move->IsUnlocked && Row.Move->BaseAbility) {
        text->SetParameter("move_name", localisation::Localization::Global().GetTranslation(
                                            LocalizedStringExtensions::ToI2LocalizationTerm(
                                                Row.Move->BaseAbility->DisplayNameKey)));
    }
}

void WYWAModalView::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("SO_PlayerIAPData", SO_PlayerIAPData);
    b.Field("SO_QualifiedIAPs", SO_QualifiedIAPs);
    b.Field("SE_IAPProductsUpdated", SE_IAPProductsUpdated);
    b.Field("SE_RequestIAPPurchase", SE_RequestIAPPurchase);
    b.Field("SE_AddProductSuccess", SE_AddProductSuccess);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SE_AddProductToCharacter", SE_AddProductToCharacter);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_RemoveModalView", SE_RemoveModalView);
    b.Field("SE_RequestAdWatchForReward", SE_RequestAdWatchForReward);
    b.Field("SE_AdWatchPurchaseRequestSuccess", SE_AdWatchPurchaseRequestSuccess);
}

// Three tables are filled because they live differently: listeners_ follows the modal's enabling,
// while grantListener_ and adListener_ stay off until the player asks for the doubling. Otherwise
// the modal would react to grants and ad results that belong to other parts of the game.
void WYWAModalView::Awake() {
    listeners_.Add(&SE_IAPProductsUpdated, [this] { OnIAPProductsUpdated(); });
    listeners_.Add(&SE_InstancedItemRemoved,
                   [this](const std::shared_ptr<InstancedItem>& item) { OnInstancedItemRemoved(item); });
    listeners_.Add(&SE_InstancedEnchantRemoved, [this](const std::shared_ptr<InstancedEnchantItem>& enchant) {
        OnInstancedEnchantRemoved(enchant);
    });
    grantListener_.Add(&SE_AddProductSuccess, [this](bool success) { OnAddProductToCharacter(success); });
    adListener_.Add(&SE_AdWatchPurchaseRequestSuccess,
                    [this](const std::shared_ptr<Purchase>& result) { OnAdPurchaseResult(result); });
}

void WYWAModalView::OnEnable() {
    ModalView::OnEnable();
    listeners_.Enable();
}

void WYWAModalView::OnDisable() {
    listeners_.Disable();
    // The flags show which tables were really switched on. Clearing them lets a later tap switch
    // the tables on again after the modal has been re-enabled.
    if (grantListening_) {
        grantListener_.Disable();
        grantListening_ = false;
    }
    if (adListening_) {
        adListener_.Disable();
        adListening_ = false;
    }
    ModalView::OnDisable();
}

bool WYWAModalView::HasNoAds() const {
    return SO_PlayerIAPData && SO_PlayerIAPData->HasNoAds();
}

std::shared_ptr<IAPProduct> WYWAModalView::NoAdsProduct() const {
    if (!SO_QualifiedIAPs) {
        return nullptr;
    }
    for (const auto& product : *SO_QualifiedIAPs->Values()) {
        if (product && product->IdKey == kNoAdsProductId) {
            return product;
        }
    }
    return nullptr;
}

bool WYWAModalView::IsChatAddress(const std::string& url) {
    return ExternalLinks::IsHttpsAddress(url);
}

void WYWAModalView::ClearChildren(ui::RectTransform* holder) {
    if (!holder) {
        return;
    }
    vr::ClearChildren(holder->GetNode());
}

std::size_t WYWAModalView::RowCount() const {
    std::size_t count = 0;
    if (RewardVert) {
        for (const auto& child : RewardVert->GetNode().Children()) {
            count += child->activeSelf() ? 1 : 0;
        }
    }
    return count;
}

// Counts the rewards taken up by UpdateRewards, not nodes, so the number holds even where no tile
// could be drawn.
std::size_t WYWAModalView::DropTileCount() const {
    return tiles_.size();
}

// Rebuilds the whole view from the current state. It runs before the modal is shown and again
// whenever the store's products change or a dropped item is removed, so each step must give the
// same result when repeated.
void WYWAModalView::UpdateRewards() {
    const bool owned = HasNoAds();
    const std::shared_ptr<IAPProduct> noAds = NoAdsProduct();
    // Without a linked product the offers cannot be made: the rows still
    // show, since the award itself was granted before the modal opened.
    const bool linked = noAds && noAds->CueProduct;
    // One of the three is enough for the doubling offer. With rewarded ads offered but no linked
    // product, the watch button shows while the buy button stays hidden.
    const bool offers = owned || linked || RewardedAdsOffered;
    if (!owned && !linked) {
        Debug::Log("NO ADS Product Not set Yet.");
    }
    if (ui::RectTransform* container = Container.Get()) {
        container->GetNode().SetActive(true);
    }
    if (TitleParams) {
        TitleParams->SetParameter("TimeAway", WYWATimeAway(SecondsAway));
    }
    SetShown(WatchAddButton, offers);
    if (WatchAddText) {
        WatchAddText->GetNode().SetActive(offers);
    }
    // An owner sees neither the buy nor the close button, and the watch button turns into a plain
    // doubling button. If no-ads is bought while the modal is open, the next update makes this
    // switch.
    if (owned) {
        SetShown(BuyNoAds, false);
        SetShown(CloseButton, false);
        if (WatchAddText) {
            WatchAddText->SetTerm("DescWYWAHasNoAds");
        }
        if (WatchAddButtonText) {
            WatchAddButtonText->SetTerm("BtnDoubleIt");
        }
    } else {
        SetShown(BuyNoAds, linked);
        SetShown(CloseButton, true);
    }
    // The store's own texts of the no-ads product name the button.
    if (ui::LocalizedText* label = BuyNoAdsParams.Get(); label && noAds && noAds->CueProduct) {
        label->SetParameter("title", StripParenthesised(noAds->CueProduct->metadata.localizedTitle));
        label->SetParameter("price", noAds->CueProduct->metadata.localizedPriceString);
    }
    SetShown(ChatButton, IsChatAddress(ChatUrl));

    // Emptied first, or each further update would add a second set of rows and tiles below the old
    // ones.
    ClearChildren(RewardVert.Get());
    ClearChildren(DropRewardContainer.Get());
    tiles_.clear();
    // Hidden by default, so the section also disappears when its last reward has been removed.
    if (DropContainer) {
        DropContainer->GetNode().SetActive(false);
    }
    if (Product && Product->Drop && !Product->Drop->Rewards.empty() && DropContainer) {
        DropContainer->GetNode().SetActive(true);
        for (const auto& reward : Product->Drop->Rewards) {
            if (!reward) {
                continue;
            }
            // Drawing needs both the maker and the holder, but the reward is listed either way.
            if (DropTilePrefab && DropRewardContainer) {
                DropTilePrefab(DropRewardContainer->GetNode(), reward);
            }
            tiles_.push_back(reward);
            if (DropTextParams) {
                DropTextParams->SetParameter("DropItem", ShownTypeName(reward->RewardType));
            }
        }
    }
    if (Product && RewardPrefab && RewardVert) {
        // Plain amounts: this modal shows the award as already granted, and the doubled figures
        // belong to the results modal.
        const auto rows = WYWARows(*Product, false);
        if (ui::RectTransform* drop = DropContainer.Get()) {
            // The drop section stands right under the last row.
            const auto at = drop->anchoredPosition();
            // The value is negative because the offset is measured downwards from the top. With
            // dropTop_ 72, RowHeight 44 and 2 rows it is -(72 + 88) = -160; x stays as laid out.
            drop->SetAnchoredPosition({at.x, -(dropTop_ + RowHeight * static_cast<float>(rows.size()))});
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            WYWAReward& row = RewardPrefab(RewardVert->GetNode(), i);
            row.Row = rows[i];
            row.UpdateVisual();
        }
    }
}

void WYWAModalView::RenderContents(engine::Node* parent) {
    // Filled before the base class renders, so the modal does not come up empty; the row count
    // logged below also depends on it.
    UpdateRewards();
    ModalView::RenderContents(parent);
    AnalyticsManager::LogEvent("ModalView", cloud::ParameterNames::ItemName, "MODAL_WYWA");
    Debug::LogFormat("While-You-Were-Away shown: {0}, {1} rows", WYWATimeAway(SecondsAway), RowCount());
}

void WYWAModalView::CloseModal() {
    ModalView::CloseModal();
}

// The store may deliver its products after the modal has opened; the buy button and its price
// appear then.
void WYWAModalView::OnIAPProductsUpdated() {
    UpdateRewards();
}

void WYWAModalView::OnSelectWatchAd() {
    PlayTap();
    // Each tap makes a new Purchase, and OnAdPurchaseResult accepts only this very object, so a
    // late answer to an earlier tap is ignored.
    purchase = std::make_shared<Purchase>();
    purchase->Product = Product;
    purchase->Currency = PurchaseCurrency::AdWatch;
    purchase->AdId = "WYWADoubleEarnings";
    if (!HasNoAds()) {
        // The listener is switched on before the request is raised, as the answer could come while
        // Raise is still running. The flag keeps a second tap from switching it on twice.
        if (!adListening_) {
            adListening_ = true;
            adListener_.Enable();
        }
        auto request = std::make_shared<AdWatchReward>();
        request->PlacementId = "WYWADoubleEarnings";
        request->Purchase = purchase;
        RaiseIf(SE_RequestAdWatchForReward, request);
        return;
    }
    // An owner of no-ads watches nothing: the purchase counts as successful at once and goes
    // straight to the grant.
    purchase->PurchaseSuccess = true;
    Debug::Log("ADWATCH WYWA SUCCESS");
    // The same order as for the ad: listen first, then ask for the grant, or an immediate answer
    // would be missed and the modal would stay open.
    if (!grantListening_) {
        grantListening_ = true;
        grantListener_.Enable();
    }
    RaiseIf(SE_AddProductToCharacter, std::static_pointer_cast<IProduct>(Product));
}

void WYWAModalView::OnAdPurchaseResult(const std::shared_ptr<Purchase>& result) {
    // Compares pointers, not contents, so ad results for other placements are passed over. A
    // failed watch changes nothing here, and the modal stays open for another try.
    if (!result || result != purchase || !result->PurchaseSuccess) {
        return;
    }
    Debug::Log("ADWATCH WYWA SUCCESS");
    if (!grantListening_) {
        grantListening_ = true;
        grantListener_.Enable();
    }
    RaiseIf(SE_AddProductToCharacter, std::static_pointer_cast<IProduct>(Product));
}

void WYWAModalView::OnAddProductToCharacter(bool) {
    if (!purchase) {
        return;
    }
    // The results are put up before this modal is removed. Without a maker, or when it gives null,
    // the modal just closes.
    if (ResultsModal) {
        if (IModalView* results = ResultsModal(Product)) {
            RaiseIf(AddModalViewGameEvent, results);
        }
    }
    Debug::Log("CLOSING WYWA MODAL");
    RaiseIf(SE_RemoveModalView, static_cast<IModalView*>(this));
}

void WYWAModalView::OnBuyNoAdsSelected() {
    PlayTap();
    const std::shared_ptr<IAPProduct> noAds = NoAdsProduct();
    if (!noAds) {
        return;
    }
    if (ui::Button* button = BuyNoAds.Get()) {
        // Locked while the event's handlers run, so the request cannot be sent twice from within
        // them. Afterwards CanAskToBuy decides whether the button opens again.
        button->SetInteractable(false);
        RaiseIf(SE_RequestIAPPurchase, noAds->IdKey);
        button->SetInteractable(CanAskToBuy(*noAds));
    }
}

void WYWAModalView::OnXButtonSelected() {
    PlayTap();
    AnalyticsManager::LogEvent("ModalView", std::vector<AnalyticsParameter>{
                                                {std::string(cloud::ParameterNames::ItemName), "MODAL_WYWA"},
                                                {"Action", "Closed"}});
    // With the event set, its handler takes the modal away; without it the modal closes itself, so
    // the button works in both setups.
    if (SE_RemoveModalView) {
        SE_RemoveModalView->Raise(this);
    } else {
        Close();
    }
}

void WYWAModalView::OnChatSelected() {
    PlayTap();
    // Tested again although UpdateRewards hides the button for such an address, since this method
    // can also be called without the button.
    if (!IsChatAddress(ChatUrl)) {
        Debug::LogWarningFormat("The chat address \"{0}\" is not an https address; it is not opened", ChatUrl);
        return;
    }
    AnalyticsManager::LogEvent("ExternalLink", cloud::ParameterNames::ItemName, "Discord");
    if (Links) {
        Links->Open(ChatUrl);
    }
}

// Keeps the drop in step with the inventory: when a piece of gear shown here is removed elsewhere,
// its tile goes too. The reward is erased from Product itself, so a doubling asked for afterwards
// passes on the drop without it.
void WYWAModalView::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    if (!item || !Product || !Product->Drop) {
        return;
    }
    auto& rewards = Product->Drop->Rewards;
    for (auto it = rewards.begin(); it != rewards.end(); ++it) {
        const auto gear = *it && (*it)->RewardType == RewardType::Gear
                              ? std::dynamic_pointer_cast<GearReward>((*it)->RewardItem())
                              : nullptr;
        // Compares the items by value, since the removed one may be a different object from the
        // one held in the reward.
        if (gear && gear->Item && *gear->Item == *item) {
            // Erasing invalidates the iterator, so the loop must end here; one removal takes out
            // one reward at most.
            rewards.erase(it);
            UpdateRewards();
            return;
        }
    }
}

// The counterpart of OnInstancedItemRemoved for enchants, with the same rules: matched by value,
// first match only, then a rebuild.
void WYWAModalView::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    if (!enchant || !Product || !Product->Drop) {
        return;
    }
    auto& rewards = Product->Drop->Rewards;
    for (auto it = rewards.begin(); it != rewards.end(); ++it) {
        // The type is checked before the cast, and both a null entry and a failed cast end as
        // null, which the test below passes over.
        const auto reward = *it && (*it)->RewardType == RewardType::Enchant
                                ? std::dynamic_pointer_cast<EnchantReward>((*it)->RewardItem())
                                : nullptr;
        if (reward && reward->Item && *reward->Item == *enchant) {
            rewards.erase(it);
            UpdateRewards();
            return;
        }
    }
}

void WYWAAdResultsModal::Bind(engine::AssetBinder& b) {
    ModalView::Bind(b);
    b.Field("RemoveCurrentModalGameEvent", RemoveCurrentModalGameEvent);
}

std::size_t WYWAAdResultsModal::RowCount() const {
    std::size_t count = 0;
    if (RewardVert) {
        for (const auto& child : RewardVert->GetNode().Children()) {
            count += child->activeSelf() ? 1 : 0;
        }
    }
    return count;
}

void WYWAAdResultsModal::UpdateVisual() {
    if (!RewardVert) {
        return;
    }
    // Cleared even when there is no product, so that an emptied modal does not keep the rows of an
    // earlier one.
    vr::ClearChildren(RewardVert->GetNode());
    if (!Product || !RewardPrefab) {
        return;
    }
    // True asks for doubled amounts: a product with 40 mana shows 80. The drop has no row here, as
    // WYWARows covers only gold, stamina, mana and move levels.
    const auto rows = WYWARows(*Product, true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        WYWAReward& row = RewardPrefab(RewardVert->GetNode(), i);
        row.Row = rows[i];
        row.UpdateVisual();
    }
}

void WYWAAdResultsModal::RenderContents(engine::Node* parent) {
    // The template's maker has already called this once; since the rows are cleared first, the
    // second call replaces them and adds none.
    UpdateVisual();
    ModalView::RenderContents(parent);
}

void WYWAAdResultsModal::CloseModal() {
    // Raised before the base class closes the view, so handlers hear of the removal first.
    RaiseIf(RemoveCurrentModalGameEvent);
    ModalView::CloseModal();
}

}  // namespace vr
