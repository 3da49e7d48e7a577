#pragma once

// What the party earned while the app was away, shown on return: the rows
// of gold, stamina, mana and move levels, the drop found, the offer to
// double it (one tap for a player who owns "NoAds"), the no-ads offer, the
// players' chat page and a close control. The award was granted before the
// modal opened; a doubling grants it once more (never the drop) and
// replaces this modal with the results modal showing the totals. Without a
// linked "NoAds" product the rows show with the offers hidden.

#include "app/ExternalLinks.h"
#include "app/modals/ModalView.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "store/records/StoreHolders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class Button;
class Image;
class LocalizedText;
class RectTransform;
}  // namespace vr::ui

namespace vr {

struct InstancedItem;
struct InstancedEnchantItem;
struct InstancedMove;
struct Purchase;
struct RewardHistoryItem;
struct WYWAProduct;

// "HH:MM:SS" of the seconds within the last day; whole days are not shown.
std::string WYWATimeAway(std::int64_t seconds);

// One award row: its icon, its text term and amount (and move name).
struct WYWARowData {
    std::string iconName;
    std::string DescriptionLocTerm;
    std::string amountText;
    std::shared_ptr<InstancedMove> Move;
};
// The rows of an award in table order; doubled for the results modal.
std::vector<WYWARowData> WYWARows(const WYWAProduct& product, bool doubled);

class WYWAReward : public engine::Component {
public:
    std::string TypeName() const override { return "WYWAReward"; }
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::LocalizedText> DescriptionLocalize;
    WYWARowData Row;
    void UpdateVisual();
};

// Builds the rows under a parent; the modals share it.
using WYWARowMaker = std::function<WYWAReward&(engine::Node& parent, std::size_t index)>;

class WYWAModalView : public ModalView {
public:
    WYWAModalView() : ModalView({false, true, CloseVariant::Always}) {}
    std::string TypeName() const override { return "WYWAModalView"; }

    engine::Handle<ui::LocalizedText> TitleParams;
    std::int32_t SecondsAway = 0;
    engine::Handle<ui::RectTransform> DropContainer;
    engine::Handle<ui::RectTransform> DropRewardContainer;
    engine::Handle<ui::LocalizedText> DropTextParams;
    engine::Handle<ui::LocalizedText> WatchAddText;
    engine::Handle<ui::LocalizedText> WatchAddButtonText;
    engine::Handle<ui::Button> WatchAddButton;
    engine::Handle<ui::Button> CloseButton;
    engine::Handle<ui::Button> BuyNoAds;
    engine::Handle<ui::LocalizedText> BuyNoAdsParams;
    engine::Handle<ui::Button> ChatButton;
    engine::Handle<ui::RectTransform> RewardVert;
    std::shared_ptr<WYWAProduct> Product;
    WYWARowMaker RewardPrefab;
    // The height of one row and where the drop section starts above the rows.
    float RowHeight = 44.0f;
    float dropTop_ = 0.0f;
    std::function<engine::Node&(engine::Node& parent, const std::shared_ptr<RewardHistoryItem>& reward)> DropTilePrefab;
    std::function<IModalView*(std::shared_ptr<WYWAProduct>)> ResultsModal;
    // The players' chat page, an https address from the packaged settings only.
    std::string ChatUrl;
    const ExternalLinks* Links = nullptr;

    PlayerIAPDataVariable* SO_PlayerIAPData = nullptr;
    IAPProductListVariable* SO_QualifiedIAPs = nullptr;
    GameEvent* SE_IAPProductsUpdated = nullptr;
    GameEventString* SE_RequestIAPPurchase = nullptr;
    GameEventBool* SE_AddProductSuccess = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    GameEventIProduct* SE_AddProductToCharacter = nullptr;
    GameEventInstancedItem* SE_InstancedItemRemoved = nullptr;
    GameEventInstancedEnchantItem* SE_InstancedEnchantRemoved = nullptr;
    GameEventIModalView* SE_RemoveModalView = nullptr;
    // Set where the game shows rewarded ads: the doubling is offered by an ad then.
    bool RewardedAdsOffered = false;
    GameEventAdWatchReward* SE_RequestAdWatchForReward = nullptr;
    GameEventPurchase* SE_AdWatchPurchaseRequestSuccess = nullptr;

    void Bind(engine::AssetBinder& binder) override;
    void RenderContents(engine::Node* parent) override;
    void CloseModal() override;

    bool HasNoAds() const;
    std::shared_ptr<IAPProduct> NoAdsProduct() const;
    void UpdateRewards();
    void OnSelectWatchAd();
    void OnAddProductToCharacter(bool success);
    void OnBuyNoAdsSelected();
    void OnXButtonSelected();
    void OnChatSelected();
    void OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item);
    void OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant);
    void OnIAPProductsUpdated();
    // Whether an address may be opened as the chat page.
    static bool IsChatAddress(const std::string& url);

    std::size_t RowCount() const;
    std::size_t DropTileCount() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void ClearChildren(ui::RectTransform* holder);

    ListenerTable listeners_;
    ListenerTable grantListener_;
    ListenerTable adListener_;
    bool adListening_ = false;
    void OnAdPurchaseResult(const std::shared_ptr<Purchase>& result);
    bool grantListening_ = false;
    std::shared_ptr<Purchase> purchase;
    std::vector<std::shared_ptr<RewardHistoryItem>> tiles_;
};

// The totals after a doubling: the award's rows, each amount twice.
class WYWAAdResultsModal : public ModalView {
public:
    WYWAAdResultsModal() : ModalView({false, true, CloseVariant::Always}) {}
    std::string TypeName() const override { return "WYWAAdResultsModal"; }

    GameEvent* RemoveCurrentModalGameEvent = nullptr;
    engine::Handle<ui::RectTransform> RewardVert;
    std::shared_ptr<WYWAProduct> Product;
    WYWARowMaker RewardPrefab;

    void Bind(engine::AssetBinder& binder) override;
    void UpdateVisual();
    void RenderContents(engine::Node* parent) override;
    void CloseModal() override;
    std::size_t RowCount() const;
};

}  // namespace vr
