/*
 * Draws the bundles page of the store: a no-ads panel, a scrolling column of special bundles and a
 * row of common ones. When the qualified products change, or the page is enabled, the cards are
 * thrown away and built again from the current list. A card draws its product, wraps its contents
 * into rows of chips and raises a purchase request with the product's id; the purchase itself is
 * handled by the listeners. Timed cards also watch their own expiry and ask for a refresh. Page
 * and cards share the product records, so a purchase record attached here is seen by later draws.
 */
#include "store/screens/BundlesScreen.h"

#include "app/ClearChildren.h"
#include "app/InfoButtonCorner.h"
#include "app/PageParts.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "messages/records/InstancedMessage.h"
#include "messages/records/MessageHistory.h"
#include "messages/records/VrcMessage2.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/purchasing/PurchasingService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/SettledMessages.h"
#include "store/StoreQualification.h"
#include "store/screens/StoreParts.h"

#include <algorithm>

namespace vr {

namespace pp = page_parts;

namespace {

// Holds a picture of 22 with a margin of 2 above and below. Two rows take 52, which fits the 56
// that both card layouts give to their items.
constexpr float kChipHeight = 26.0f;

}  // namespace

// A themed button without a term: its label is set by the card.
ui::Button& PlainButton(engine::Node& node, std::function<void()> onTap) {
    node.AddComponent<ui::Image>().color = pp::kButtonColour;
    auto& button = node.AddComponent<ui::Button>();
    button.onClick.AddListener(std::move(onTap));
    return button;
}

// Collects the products of one type that the store sells, lowest Priority number first. The stable
// sort keeps the list's order among equals: priorities 2, 1, 1 come out as the two ones in their
// original order, then the 2. Null entries are dropped here, so callers may dereference what they
// get; a null list gives an empty result.
std::vector<std::shared_ptr<IAPProduct>> SellableOfType(const IAPProductListVariable* list, IAPType type) {
    std::vector<std::shared_ptr<IAPProduct>> out;
    if (!list) {
        return out;
    }
    for (const auto& product : *list->Values()) {
        if (product && product->IAPType == type && StoreSells(*product)) {
            out.push_back(product);
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a->Priority < b->Priority; });
    return out;
}

void IAPItemMiniQuant::UpdateVisual() {
    const std::string icon = ChipIcon(item);
    if (Icon) {
        // A chip without a picture hides the picture's node; the label keeps its place. When
        // ChipText has no text to give, the label is left as it was.
        Icon->GetNode().SetActive(!icon.empty());
        ShowCatalogueSprite(Icon.Get(), icon);
    }
    const auto text = ChipText(item, [this](const std::string& term) { return pp::Translate(GetEngine(), term); });
    if (ItemText && text) {
        ItemText->SetText(*text);
    }
}

float IAPItemMiniQuant::GetWidth() const {
    // The picture, the label's margins and its text's own width.
    constexpr float kAround = 24.0f + 12.0f + 6.0f;
    float text = 0.0f;
    // The text is measured when the label can do it. Otherwise the width is estimated at 9 per
    // byte, so "x500" gives 42 + 36 = 78; characters that take several bytes in UTF-8 count for
    // more.
    if (ItemText && ItemText->PreferredSize(ui::Axis::Horizontal, text)) {
        return kAround + text;
    }
    const std::string& shown = ItemText ? ItemText->text() : std::string();
    return kAround + 9.0f * static_cast<float>(shown.size());
}

// Lays the product's items out from left to right, wrapping like words in a line. A chip's width
// is known only after its text is set, so each chip is first built in the current row, then
// measured, then moved if it does not fit. With a width of 150 and two chips of 80, the second
// would end at 160, so it starts the next row. Earlier contents of the column are cleared first.
void BuildChipRows(engine::Node& column, const IAPProduct& product, float width, bool withHeroes) {
    ClearChildren(column);
    int rows = 0;
    engine::Node* row = nullptr;
    float running = 0.0f;
    const auto newRow = [&] {
        row = &column.AddChild("ItemRow " + std::to_string(rows));
        pp::PlaceTopLeft(*row, 0.0f, kChipHeight * static_cast<float>(rows), width, kChipHeight);
        ++rows;
        running = 0.0f;
    };
    // The first row is made before the loop so that row is never null inside it; a product without
    // shown items therefore leaves one empty row.
    newRow();
    int index = 0;
    for (const IAPItem* item : ShownItems(product, withHeroes)) {
        engine::Node& chip = row->AddChild("Chip " + std::to_string(index++));
        // The width of 10 is provisional and is replaced below once the chip has been measured.
        auto& chipRect = pp::PlaceTopLeft(chip, running, 0.0f, 10.0f, kChipHeight);
        auto& mini = chip.AddComponent<IAPItemMiniQuant>();
        mini.item = *item;
        engine::Node& icon = chip.AddChild("Icon");
        pp::PlaceTopLeft(icon, 0.0f, 2.0f, 22.0f, 22.0f);
        auto& image = icon.AddComponent<ui::Image>();
        image.preserveAspect = true;
        image.raycastTarget = false;
        mini.Icon = image;
        engine::Node& label = chip.AddChild("Text");
        pp::PlaceTopLeft(label, 24.0f, 0.0f, width, kChipHeight);
        mini.ItemText = pp::AddText(label, "Label", 15.0f, ui::TextAlign::MiddleLeft);
        mini.UpdateVisual();
        const float w = mini.GetWidth();
        // The test on running keeps a chip that is wider than the whole row where it is: in an
        // empty row wrapping would not help and would only leave a blank row behind.
        if (running + w > width && running > 0.0f) {
            newRow();
            chip.SetParent(row);
        }
        // After a wrap running is back at 0, so the moved chip lands at the left edge of its new
        // row.
        chipRect.SetAnchoredPosition({running, 0.0f});
        chipRect.SetSizeDelta({w, kChipHeight});
        label.GetComponent<ui::RectTransform>()->SetSizeDelta({w - 24.0f, kChipHeight});
        running += w;
    }
}

void StoreCard::Bind(engine::AssetBinder& b) {
    b.Field("SO_PlayerIAPData", SO_PlayerIAPData);
    b.Field("SO_MessageHistory", SO_MessageHistory);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SE_RequestIAPPurchase", SE_RequestIAPPurchase);
    b.Field("SE_FirebaseIAPDataUpdated", SE_FirebaseIAPDataUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_ForceRemoveInstancedMessages", SE_ForceRemoveInstancedMessages);
}

void StoreCard::UpdateVisual() {
    if (!product) {
        return;
    }
    ShowCatalogueSprite(Icon.Get(), product->Thumbnail);
    if (TitleText) {
        TitleText->SetText(StoreTitle(*product));
    }
    if (InfoImage) {
        // A duration below 1 means there is no countdown to show, so the button carries the
        // information picture instead of the timer.
        InfoImage->SetSprite(product->Duration < 1 ? "Info Icon" : "Timer Icon");
    }
    DrawChips();
    if (PriceText) {
        PriceText->SetText(StorePrice(*product));
    }
    if (PurchaseButton) {
        PurchaseButton->SetInteractable(CanAskToBuy(*product));
    }
}

void StoreCard::DrawChips() {
    if (ItemsVert) {
        BuildChipRows(*ItemsVert, *product, ItemsWidth);
    }
}

namespace {

// The button is held while the purchase request is raised, and stays held while the purchase
// is under way, so a once-only bundle is never asked for twice.
void RequestPurchase(const IAPProduct& product, ui::Button* button, GameEvent* tap, GameEventString* request) {
    if (tap) {
        tap->Raise();
    }
    if (button) {
        button->SetInteractable(false);
    }
    if (request) {
        request->Raise(product.IdKey);
    }
    if (button) {
        // The state is asked for again after the listeners have run, not simply restored: a
        // request that was turned down at once frees the button, while one under way keeps it
        // held.
        button->SetInteractable(CanAskToBuy(product));
    }
}

}  // namespace

void StoreCard::OnPurchaseButtonSelected() {
    if (product) {
        // Without playTap_ the tap event is passed as null, which leaves out the tap and still
        // makes the request.
        RequestPurchase(*product, PurchaseButton.Get(), playTap_ ? SE_RequestPlayButtonTap : nullptr,
                        SE_RequestIAPPurchase);
    }
}

void StoreCard::InfoButtonSelected() {
    if (!product) {
        return;
    }
    if (playTap_ && SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    if (OpenDetail) {
        OpenDetail(product);
    }
}

void StoreCard::Update() {
    // The duration is tested first, so the timer state in t is not touched for products without a
    // countdown.
    if (product && product->Duration > 0 && CountdownSecondPassed(t, GetEngine())) {
        CalculateRemainingTime();
    }
}

// Checks whether the product's time has run out and, if so, asks for the purchase data to be
// refreshed and for the messages tied to the product to be removed. It draws nothing itself; the
// card goes away when the refreshed list no longer holds the product.
void StoreCard::CalculateRemainingTime() {
    const auto record = SO_PlayerIAPData ? SO_PlayerIAPData->RecordOf(product->IdKey) : nullptr;
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                     : DateTimeOffset::MinValue();
    // MinValue stands for an unknown clock. It is passed on as no time at all, so that it is not
    // taken for a real moment in the distant past.
    const auto remaining = RemainingSeconds(*product, record.get(),
                                            now.IsMinValue() ? std::nullopt
                                                             : std::optional<std::int64_t>(now.ToUnixTimeSeconds()));
    if (remaining && *remaining > 0) {
        return;
    }
    if (SE_FirebaseIAPDataUpdated) {
        SE_FirebaseIAPDataUpdated->Raise();
    }
    // The messages are gathered after the refresh event, so the list reflects what its listeners
    // have already done to the history. An empty list is not announced.
    auto waiting = std::make_shared<std::vector<std::shared_ptr<InstancedMessage>>>(
        MessagesSettledBy(SO_MessageHistory, product->IdKey));
    if (!waiting->empty() && SE_ForceRemoveInstancedMessages) {
        SE_ForceRemoveInstancedMessages->Raise(waiting);
    }
}

void NoAdsIAP::Bind(engine::AssetBinder& b) {
    b.Field("SO_QualifiedIAPs", SO_QualifiedIAPs);
    b.Field("SE_IAPProductsUpdated", SE_IAPProductsUpdated);
    b.Field("SE_RequestIAPPurchase", SE_RequestIAPPurchase);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    // The table is filled once, so binding the panel again does not make it handle the same update
    // twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_IAPProductsUpdated, [this] { OnIAPProductsUpdated(); });
    }
}

void NoAdsIAP::OnEnable() {
    listeners_.Enable();
    // Updates raised while the panel was disabled were not heard, so it draws the current state as
    // soon as it listens again.
    OnIAPProductsUpdated();
}

void NoAdsIAP::OnDisable() {
    listeners_.Disable();
}

void NoAdsIAP::OnIAPProductsUpdated() {
    product = SO_QualifiedIAPs ? SO_QualifiedIAPs->WithId(kNoAdsProductId) : nullptr;
    // Nothing to sell: the panel hides rather than showing an empty price.
    const bool sells = product && StoreSells(*product);
    for (const auto& child : GetNode().Children()) {
        // The background is recognised by its node name, which has to match the one given in
        // BuildBundlesScreen. This loop also switches the purchased mark on, so the line that sets
        // the mark from canBuy must stay after it.
        child->SetActive(sells || child->Name() == "Background");
    }
    if (!sells) {
        return;
    }
    // No purchase record and a record with quantity 0 both count as not bought. Once the quantity
    // is above 0 the button is disabled and the purchased mark covers it.
    const bool canBuy = !product->IAPPurchaseData || product->IAPPurchaseData->Quantity() == 0;
    if (PurchaseButton) {
        PurchaseButton->SetInteractable(canBuy && CanAskToBuy(*product));
    }
    pp::Show(PurchasedRect, !canBuy);
    if (TitleText) {
        TitleText->SetText(StoreTitle(*product));
    }
    if (PriceText) {
        PriceText->SetText(StorePrice(*product));
    }
}

void NoAdsIAP::OnPurchaseButtonSelected() {
    if (product) {
        RequestPurchase(*product, PurchaseButton.Get(), SE_RequestPlayButtonTap, SE_RequestIAPPurchase);
    }
}

void BundlesScreen::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_QualifiedIAPs", SO_QualifiedIAPs);
    b.Field("SE_IAPProductsUpdated", SE_IAPProductsUpdated);
    b.Field("SE_RequestMakeIAPsAvailable", SE_RequestMakeIAPsAvailable);
    if (listeners_.Empty()) {
        listeners_.Add(&SE_IAPProductsUpdated, [this] { OnIAPProductsUpdated(); });
    }
}

void BundlesScreen::OnEnable() {
    listeners_.Enable();
    SubMatrixScreen::OnEnable();
    // Built after the products arrived, or shown again after a restart: draw what is qualified now.
    OnIAPProductsUpdated();
}

void BundlesScreen::OnDisable() {
    listeners_.Disable();
    SubMatrixScreen::OnDisable();
}

// Rebuilds both groups of cards from the qualified products. Timed special bundles seen for the
// first time also get a purchase record, and their ids are announced together after the loop
// rather than one by one.
void BundlesScreen::OnIAPProductsUpdated() {
    const auto specials = SellableOfType(SO_QualifiedIAPs, IAPType::SpecialBundle);
    const auto commons = SellableOfType(SO_QualifiedIAPs, IAPType::CommonBundle);
    auto ids = std::make_shared<std::vector<std::string>>();
    if (BundlesVert) {
        ClearChildren(*BundlesVert);
        int index = 0;
        for (const auto& product : specials) {
            // The record is attached before the request is raised. If the request leads back into
            // this method with the same products, they already have records, no ids are collected
            // and the request is not repeated.
            if (product->Duration != 0 && !product->IAPPurchaseData) {
                auto record = std::make_shared<IAPPurchase>();
                record->IdKey = product->IdKey;
                product->IAPPurchaseData = record;
                ids->push_back(product->IdKey);
            }
            if (IAPBundlePrefab) {
                StoreCard& card = IAPBundlePrefab(*BundlesVert, product);
                // At its place among the new cards: the old ones, hidden, wait for the end of the frame.
                card.GetNode().SetSiblingIndex(static_cast<std::size_t>(index));
                card.UpdateVisual();
            }
            // The place advances even where no card was built, so it follows the product's
            // position in the sorted list.
            ++index;
        }
    }
    if (!ids->empty() && SE_RequestMakeIAPsAvailable) {
        SE_RequestMakeIAPsAvailable->Raise(ids);
    }
    if (PermanentBundleVert) {
        ClearChildren(*PermanentBundleVert);
        // The row has room for three cards, so the three with the lowest Priority numbers are
        // shown and the rest are left out.
        for (std::size_t i = 0; i < commons.size() && i < 3; ++i) {
            if (IAPCommonBundlePrefab) {
                IAPCommonBundlePrefab(*PermanentBundleVert, commons[i], static_cast<int>(i)).UpdateVisual();
            }
        }
    }
}

namespace {

ui::RectTransform& Place(engine::Node& node, const ui::RectF& r) {
    return pp::PlaceTopLeft(node, r.x, r.y, r.w, r.h);
}

ui::Image& AddPicture(engine::Node& node, const ui::RectF& r) {
    Place(node, r);
    auto& image = node.AddComponent<ui::Image>();
    image.preserveAspect = true;
    return image;
}

}  // namespace

// Adds the parts that both card sizes share and stores handles to them in the card. The layout
// decides what is present: a title of width 0, as in the small card that names none, creates no
// title node, and UpdateVisual skips the empty handle.
void BuildCardParts(engine::Node& node, StoreCard& card, const CardLayout& layout) {
    card.Icon = AddPicture(node.AddChild("Icon"), layout.icon);
    if (layout.title.w > 0.0f) {
        engine::Node& title = node.AddChild("TitleRect");
        Place(title, layout.title);
        card.TitleText = pp::AddText(title, "Title", 20.0f, ui::TextAlign::MiddleLeft);
    }
    engine::Node& items = node.AddChild(layout.itemsName);
    Place(items, layout.items);
    card.ItemsVert = engine::Handle<engine::Node>(&items);
    // This is the width at which DrawChips wraps, so it has to match the box placed above.
    card.ItemsWidth = layout.items.w;

    const engine::Handle<StoreCard> self(&card);
    engine::Node& info = node.AddChild("InfoButton");
    Place(info, layout.info);
    card.InfoButton = PlainButton(info, [self] {
        if (self) {
            self->InfoButtonSelected();
        }
    });
    const float inset = 4.0f;
    // The picture sits inside the button with 4 on each side, 26 across in a button of 34. It does
    // not take taps, so they reach the button beneath.
    auto& picture = AddPicture(info.AddChild("InfoImage"),
                               {inset, inset, layout.info.w - 2.0f * inset, layout.info.h - 2.0f * inset});
    picture.raycastTarget = false;
    card.InfoImage = picture;

    engine::Node& buy = node.AddChild("PurchaseButton");
    Place(buy, layout.buy);
    card.PurchaseButton = PlainButton(buy, [self] {
        if (self) {
            self->OnPurchaseButtonSelected();
        }
    });
    card.PriceText = pp::AddText(buy, "Label", 17.0f);
}

StoreCard& BuildLargeCard(engine::Node& list, const std::shared_ptr<IAPProduct>& product,
                          const engine::AssetBinder& binder, const OpenProductDetail& open) {
    engine::Node& node = pp::AddColumnRow(list, "Bundle " + product->IdKey, 150.0f);
    auto& card = AddStoreCard<IAPProductWidget>(node, product, binder, open);
    // Title, items and purchase button share a right edge at 496: 116 + 380 and 326 + 170.
    BuildCardParts(node, card,
                   {.icon = {10.0f, 10.0f, 96.0f, 96.0f},
                    .title = {116.0f, 8.0f, 380.0f, 32.0f},
                    .itemsName = "ItemsVert",
                    .items = {116.0f, 42.0f, 380.0f, 56.0f},
                    .info = {10.0f, 110.0f, 34.0f, 34.0f},
                    .buy = {326.0f, 104.0f, 170.0f, 40.0f}});
    node.SetActive(true);
    return card;
}

StoreCard& BuildSmallCard(engine::Node& list, const std::shared_ptr<IAPProduct>& product, int place,
                          const engine::AssetBinder& binder, const OpenProductDetail& open) {
    engine::Node& node = list.AddChild("Common " + product->IdKey);
    // Places 0, 1 and 2 start at 4, 176 and 348. The last card ends at 514, inside the 516 left of
    // a page 540 wide after the row's margins.
    pp::PlaceTopLeft(node, 4.0f + 172.0f * static_cast<float>(place), 0.0f, 166.0f, 176.0f);
    auto& card = AddStoreCard<IAPCommonBundle>(node, product, binder, open);
    BuildCardParts(node, card,
                   {.icon = {8.0f, 8.0f, 56.0f, 56.0f},
                    .itemsName = "ItemHorz",
                    .items = {8.0f, 70.0f, 150.0f, 56.0f},
                    .info = {124.0f, 8.0f, 34.0f, 34.0f},
                    .buy = {8.0f, 130.0f, 150.0f, 38.0f}});
    node.SetActive(true);
    return card;
}

BundlesScreen& BuildBundlesScreen(engine::Node& page, const engine::AssetBinder& binder, OpenProductDetail open) {
    // The page is switched off while it is built and gets its former state back at the end.
    // Enabling the screen draws the products at once, so the columns, card builders and bindings
    // all have to be in place before that.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<BundlesScreen>();

    engine::Node& noAds = page.AddChild("NoAdsPanel");
    pp::PlaceBand(noAds, 8.0f, 60.0f, 12.0f);
    // The name keeps this node visible when there is nothing to sell, since the panel's update
    // hides its other children.
    engine::Node& background = noAds.AddChild("Background");
    background.AddComponent<ui::RectTransform>().Stretch();
    pp::AddPanel(background, {0.24f, 0.16f, 0.30f, 1.0f});
    auto& panel = noAds.AddComponent<NoAdsIAP>();
    engine::Node& title = noAds.AddChild("TitleRect");
    pp::PlaceTopLeft(title, 12.0f, 0.0f, 300.0f, 60.0f);
    panel.TitleText = pp::AddText(title, "Title", 19.0f, ui::TextAlign::MiddleLeft);
    engine::Node& buy = noAds.AddChild("PurchaseButton");
    // Short of the page's information button, at the band's right end.
    constexpr float kBuyLeft = 540.0f - 12.0f - info_button::kClearance - 160.0f;
    pp::PlaceTopLeft(buy, kBuyLeft, 10.0f, 160.0f, 40.0f);
    const engine::Handle<NoAdsIAP> noAdsSelf(&panel);
    panel.PurchaseButton = PlainButton(buy, [noAdsSelf] {
        if (noAdsSelf) {
            noAdsSelf->OnPurchaseButtonSelected();
        }
    });
    panel.PriceText = pp::AddText(buy, "Label", 17.0f);
    engine::Node& bought = noAds.AddChild("PurchasedRect");
    // The purchased mark has the same rectangle as the button and is added after it, so it covers
    // the button when shown.
    pp::PlaceTopLeft(bought, kBuyLeft, 10.0f, 160.0f, 40.0f);
    pp::AddPanel(bought, {0.18f, 0.36f, 0.22f, 1.0f});
    pp::AddTermText(bought, "Label", "STO/STO_Purchased", 17.0f);
    panel.PurchasedRect = engine::Handle<engine::Node>(&bought);
    pp::BindAs(panel, binder);

    engine::Node& heading = page.AddChild("SpecialHeading");
    pp::PlaceBand(heading, 74.0f, 28.0f, 16.0f);
    pp::AddTermText(heading, "Label", "STO/STO_SpecialOffers", 18.0f, ui::TextAlign::MiddleLeft);
    engine::Node& area = page.AddChild("BundlesArea");
    auto& areaRect = area.AddComponent<ui::RectTransform>();
    // Its bottom stays above the common bundles' heading.
    areaRect.Stretch({12.0f, 254.0f}, {-12.0f, -106.0f});
    engine::Node& column = pp::AddScrollColumn(area, 8.0f);
    column.SetName("BundlesVert");
    screen.BundlesVert = engine::Handle<engine::Node>(&column);

    engine::Node& commons = page.AddChild("PermanentBundleVert");
    auto& commonsRect = commons.AddComponent<ui::RectTransform>();
    commonsRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    commonsRect.SetPivot({0.5f, 0.0f});
    // The vertical bands count from the page's bottom edge: the cards take 40 to 220, their
    // heading 222 to 250, and the scrolling area above starts at 254. Changing one height means
    // moving the others.
    commonsRect.SetSizeDelta({-24.0f, 180.0f});
    commonsRect.SetAnchoredPosition({0.0f, 40.0f});
    screen.PermanentBundleVert = engine::Handle<engine::Node>(&commons);
    engine::Node& commonHeading = page.AddChild("CommonHeading");
    auto& commonHeadingRect = commonHeading.AddComponent<ui::RectTransform>();
    commonHeadingRect.SetAnchors({0.0f, 0.0f}, {1.0f, 0.0f});
    commonHeadingRect.SetPivot({0.5f, 0.0f});
    commonHeadingRect.SetSizeDelta({-32.0f, 28.0f});
    commonHeadingRect.SetAnchoredPosition({0.0f, 222.0f});
    pp::AddTermText(commonHeading, "Label", "STO/STO_Bundles", 18.0f, ui::TextAlign::MiddleLeft);

    // Both builders keep copies of the binder and the detail callback, because they run at each
    // redraw, long after this function has returned.
    screen.IAPBundlePrefab = [binder, open](engine::Node& list, const std::shared_ptr<IAPProduct>& product) -> StoreCard& {
        return BuildLargeCard(list, product, binder, open);
    };
    screen.IAPCommonBundlePrefab = [binder, open](engine::Node& list, const std::shared_ptr<IAPProduct>& product,
                                                  int place) -> StoreCard& {
        return BuildSmallCard(list, product, place, binder, open);
    };
    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

// Fills a column with one card per product, in the order given, replacing what was there. The
// products must not be null, which holds for the lists SellableOfType returns. A null column does
// nothing, and without a prefab the records are still prepared.
void FillStoreCards(engine::Node* column, const std::vector<std::shared_ptr<IAPProduct>>& products,
                    const StoreCardPrefab& prefab) {
    if (!column) {
        return;
    }
    ClearChildren(*column);
    for (const auto& product : products) {
        // A timed product needs a purchase record before its card is drawn. Unlike the bundles
        // page, this writes the id into an existing record too and raises no request for the new
        // ones.
        if (product->Duration != 0) {
            if (!product->IAPPurchaseData) {
                product->IAPPurchaseData = std::make_shared<IAPPurchase>();
            }
            product->IAPPurchaseData->IdKey = product->IdKey;
        }
        if (prefab) {
            prefab(*column, product).UpdateVisual();
        }
    }
}

}  // namespace vr
