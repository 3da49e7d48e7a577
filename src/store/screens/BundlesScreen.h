#pragma once

// The store's bundles page: special bundles as large cards, at most three
// common bundles as small cards, and the no-ads panel. Cards read the
// qualified products and redraw on every SE_IAPProductsUpdated; a timed
// card checks its remaining time once a real second while the game runs
// and, when it has run out, makes the store re-qualify and removes the store
// messages that wait for the offer. The card parts are shared with the hero
// bundles page.

#include "app/navigation/SubMatrixScreen.h"
#include "app/PageParts.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/DrawList.h"
#include "store/records/StoreHolders.h"

#include <functional>
#include <memory>
#include <string>

namespace vr {

namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui

class FirebasePlayerDataVariable;
struct InstancedMessage;

// Opens the product detail modal for a product.
using OpenProductDetail = std::function<void(const std::shared_ptr<IAPProduct>&)>;

// One item of a card: its picture and its short text.
class IAPItemMiniQuant : public engine::Component {
public:
    std::string TypeName() const override { return "IAPItemMiniQuant"; }
    IAPItem item;
    engine::Handle<ui::Image> Icon;
    engine::Handle<ui::Text> ItemText;
    void UpdateVisual();
    float GetWidth() const;
};

// What a large, small and hero card share: the product, its texts, picture,
// chips, buttons and the countdown of a timed offer.
class StoreCard : public engine::Component {
public:
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<IAPProduct> product;
    engine::Handle<ui::Text> TitleText;
    engine::Handle<ui::Text> PriceText;
    engine::Handle<ui::Image> Icon;
    engine::Handle<engine::Node> ItemsVert;
    engine::Handle<ui::Button> PurchaseButton;
    engine::Handle<ui::Button> InfoButton;
    engine::Handle<ui::Image> InfoImage;
    float ItemsWidth = 300.0f;
    OpenProductDetail OpenDetail;

    PlayerIAPDataVariable* SO_PlayerIAPData = nullptr;
    MessageHistoryVariable* SO_MessageHistory = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    GameEventString* SE_RequestIAPPurchase = nullptr;
    GameEvent* SE_FirebaseIAPDataUpdated = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    GameEventOfInstancedMessageList* SE_ForceRemoveInstancedMessages = nullptr;

    virtual void UpdateVisual();
    void OnPurchaseButtonSelected();
    void InfoButtonSelected();
    void CalculateRemainingTime();

protected:
    void Update() override;
    void DrawChips();
    bool playTap_ = true;
    float t = 0.0f;
};

class IAPProductWidget : public StoreCard {
public:
    std::string TypeName() const override { return "IAPProductWidget"; }
};

class IAPCommonBundle : public StoreCard {
public:
    IAPCommonBundle() { playTap_ = false; }
    std::string TypeName() const override { return "IAPCommonBundle"; }
};

class NoAdsIAP : public engine::Component {
public:
    std::string TypeName() const override { return "NoAdsIAP"; }
    void Bind(engine::AssetBinder& binder) override;

    std::shared_ptr<IAPProduct> product;
    IAPProductListVariable* SO_QualifiedIAPs = nullptr;
    engine::Handle<ui::Text> TitleText;
    engine::Handle<ui::Text> PriceText;
    engine::Handle<ui::Button> PurchaseButton;
    engine::Handle<engine::Node> PurchasedRect;
    GameEvent* SE_IAPProductsUpdated = nullptr;
    GameEventString* SE_RequestIAPPurchase = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    void OnIAPProductsUpdated();
    void OnPurchaseButtonSelected();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

class BundlesScreen : public SubMatrixScreen {
public:
    std::string TypeName() const override { return "BundlesScreen"; }
    void Bind(engine::AssetBinder& binder) override;

    IAPProductListVariable* SO_QualifiedIAPs = nullptr;
    GameEvent* SE_IAPProductsUpdated = nullptr;
    GameEventOfListString* SE_RequestMakeIAPsAvailable = nullptr;
    engine::Handle<engine::Node> BundlesVert;
    engine::Handle<engine::Node> PermanentBundleVert;
    // Make a card under the list for a product.
    std::function<StoreCard&(engine::Node& list, const std::shared_ptr<IAPProduct>& product)> IAPBundlePrefab;
    std::function<StoreCard&(engine::Node& list, const std::shared_ptr<IAPProduct>& product, int place)>
        IAPCommonBundlePrefab;

    void OnIAPProductsUpdated();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    ListenerTable listeners_;
};

// Where a card's parts sit, in pixels from its top-left corner; a title of no width is left out.
struct CardLayout {
    ui::RectF icon;
    ui::RectF title;
    std::string itemsName;
    ui::RectF items;
    ui::RectF info;
    ui::RectF buy;
};

// The parts every card has (picture, title, item chips, info and buy buttons) on `node`, wired to `card`.
void BuildCardParts(engine::Node& node, StoreCard& card, const CardLayout& layout);

// A hidden card component of type `Card` on `node` for `product`, bound; the caller adds its parts and shows it.
template <class Card>
Card& AddStoreCard(engine::Node& node, const std::shared_ptr<IAPProduct>& product, const engine::AssetBinder& binder,
                   const OpenProductDetail& open) {
    node.SetActive(false);
    page_parts::AddPanel(node);
    auto& card = node.AddComponent<Card>();
    card.product = product;
    card.OpenDetail = open;
    page_parts::BindAs(card, binder);
    return card;
}

// A maker of one product's card under a list.
using StoreCardPrefab = std::function<StoreCard&(engine::Node& list, const std::shared_ptr<IAPProduct>& product)>;

// Replaces the cards under `column` with one per product, in order, each drawn; a timed offer's
// purchase record is given the product's id, so its countdown finds it.
void FillStoreCards(engine::Node* column, const std::vector<std::shared_ptr<IAPProduct>>& products,
                    const StoreCardPrefab& prefab);

// The card templates (the hero card is in CharacterBundlesScreen).
StoreCard& BuildLargeCard(engine::Node& list, const std::shared_ptr<IAPProduct>& product,
                          const engine::AssetBinder& binder, const OpenProductDetail& open);
StoreCard& BuildSmallCard(engine::Node& list, const std::shared_ptr<IAPProduct>& product, int place,
                          const engine::AssetBinder& binder, const OpenProductDetail& open);
// Builds the page's parts on `page` and returns its screen.
BundlesScreen& BuildBundlesScreen(engine::Node& page, const engine::AssetBinder& binder, OpenProductDetail open);

// The chips of a card's items under `column`, in rows no wider than `width`.
void BuildChipRows(engine::Node& column, const IAPProduct& product, float width, bool withHeroes = true);

ui::Button& PlainButton(engine::Node& node, std::function<void()> onTap);

// Products of that type the store sells now, by priority (ties keep list order).
std::vector<std::shared_ptr<IAPProduct>> SellableOfType(const IAPProductListVariable* list, IAPType type);

}  // namespace vr
