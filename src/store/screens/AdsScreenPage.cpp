/*
 * Builds the Free Rewards page in code and registers its maker with the navigation. The maker
 * installs the ladder panel, then the merchant cards, then the column for the benefit rows, all in
 * one scrolling list. Rows and reward modals are not made at that point: the ladder receives
 * functions that build them on demand. The page is kept inactive until its components have their
 * parts and bindings. The product list is read separately and handed in through the options.
 */
#include "store/screens/AdsScreenPage.h"

#include "app/PageParts.h"
#include "app/modals/ModalTemplate.h"
#include "common/Debug.h"
#include "platform/engine/RecordJson.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "store/screens/AdLadder.h"
#include "store/screens/AdPermBenefitWidget.h"
#include "store/screens/AdWatchRewardModal.h"
#include "store/screens/MerchantPurchaseScript.h"

#include <fstream>
#include <sstream>

namespace vr {

namespace pp = page_parts;

namespace {

// Mirrors the file's outer object, whose "Items" member holds the list; the name passed in Fields
// is the key looked up in the JSON.
struct AdProductList {
    std::vector<std::shared_ptr<AdProduct>> Items;

    template <class V>
    void Fields(V& v) {
        v("Items", Items);
    }
};

ui::Text& TierText(engine::Node& panel, const std::string& name, const std::string& term, float top) {
    engine::Node& rect = panel.AddChild(name + "Rect");
    pp::PlaceTopLeft(rect, 64.0f, top, 420.0f, 30.0f);
    auto& text = pp::AddTermText(rect, name, term, 18.0f, ui::TextAlign::MiddleLeft);
    engine::Node& dot = panel.AddChild(name + "Icon");
    // The icon is 24 high in a row of 30, so an offset of 3 centres it on the text.
    pp::PlaceTopLeft(dot, 24.0f, top + 3.0f, 24.0f, 24.0f);
    dot.AddComponent<ui::Image>().SetSprite("Ad Boost Tier");
    // The ladder keeps the plain Text that shares a node with the localized one. The result is
    // dereferenced unchecked, so AddTermText has to go on placing both on the same node.
    return *text.GetNode().GetComponent<ui::Text>();
}

AdPermBenefitWidget& BuildBenefitRow(engine::Node& vert, const engine::AssetBinder& binder) {
    engine::Node& row = vert.AddChild("BenefitRow");
    // The row stays inactive until the widget has its parts and bindings, so it does not come
    // alive half built.
    row.SetActive(false);
    row.AddComponent<ui::RectTransform>();
    row.AddComponent<ui::LayoutElement>().preferredHeight = 38.0f;
    pp::AddPanel(row, {0.13f, 0.14f, 0.20f, 1.0f});
    auto& widget = row.AddComponent<AdPermBenefitWidget>();
    engine::Node& locked = row.AddChild("LockedContainer");
    // The locked and unlocked containers both cover the whole row; UpdateVisual shows one and
    // hides the other, which is why their contents may overlap.
    locked.AddComponent<ui::RectTransform>().Stretch();
    widget.LockedContainer = &locked;
    engine::Node& lock = locked.AddChild("LockImage");
    pp::PlaceTopLeft(lock, 12.0f, 5.0f, 28.0f, 28.0f);
    lock.AddComponent<ui::Image>().SetSprite("Locked Icon");
    widget.LockImage = &lock;
    engine::Node& lockedName = locked.AddChild("LockedNameRect");
    pp::PlaceTopLeft(lockedName, 50.0f, 0.0f, 440.0f, 38.0f);
    auto& dimmed = pp::AddTermText(lockedName, "LockedName", "AP/AP_Unknown", 16.0f, ui::TextAlign::MiddleLeft);
    dimmed.GetNode().GetComponent<ui::Text>()->color = {0.55f, 0.55f, 0.58f, 1.0f};
    widget.LockedNameLocalize = dimmed;
    engine::Node& next = locked.AddChild("NextBenefitText");
    // The next benefit's name starts at 12, where the lock also sits, because the two are not
    // shown together. It ends at 312, and the remaining count takes 316 to 496.
    pp::PlaceTopLeft(next, 12.0f, 0.0f, 300.0f, 38.0f);
    widget.NextBenefitLocalize = pp::AddTermText(next, "Name", "AP/AP_Unknown", 17.0f, ui::TextAlign::MiddleLeft);
    widget.NextBenefitText = &next;
    engine::Node& remaining = locked.AddChild("RemainingWatchesButton");
    pp::PlaceTopLeft(remaining, 316.0f, 0.0f, 180.0f, 38.0f);
    auto& watches = pp::AddTermText(remaining, "Remaining", "ADS/ADS_WatchesToGo", 16.0f, ui::TextAlign::MiddleRight);
    // Gives the term's parameter a value before the first UpdateVisual puts in the real count.
    watches.SetParameter("x", "0");
    widget.RemainingWatchesParams = watches;
    widget.RemainingWatchesButton = &remaining;
    engine::Node& unlocked = row.AddChild("UnlockedContainer");
    unlocked.AddComponent<ui::RectTransform>().Stretch();
    widget.UnlockedContainer = &unlocked;
    engine::Node& check = unlocked.AddChild("EarnedIcon");
    pp::PlaceTopLeft(check, 12.0f, 5.0f, 28.0f, 28.0f);
    check.AddComponent<ui::Image>().SetSprite("Ad Benefit Earned");
    engine::Node& name = unlocked.AddChild("BenefitRect");
    pp::PlaceTopLeft(name, 50.0f, 0.0f, 330.0f, 38.0f);
    widget.BenefitLocalize = pp::AddTermText(name, "Benefit", "AP/AP_Unknown", 17.0f, ui::TextAlign::MiddleLeft);
    engine::Node& rewards = unlocked.AddChild("RewardsButton");
    pp::PlaceTopLeft(rewards, 390.0f, 4.0f, 100.0f, 30.0f);
    pp::MakeButton(rewards, "ADS/ADS_Rewards", 14.0f, [w = engine::Handle<AdPermBenefitWidget>(widget)] {
        if (w)
            w->OnRewardsButtonSelected();
    });
    widget.RewardsButton = &rewards;
    pp::BindAs(widget, binder);
    row.SetActive(true);
    return widget;
}

MerchantPurchaseScript& BuildMerchantCard(engine::Node& content, const engine::AssetBinder& binder,
                                          const std::shared_ptr<AdProduct>& product, std::size_t index) {
    engine::Node& row = pp::AddColumnRow(content, "MerchantCard " + std::to_string(index), 72.0f);
    row.SetActive(false);
    pp::AddPanel(row);
    auto& card = row.AddComponent<MerchantPurchaseScript>();
    engine::Node& image = row.AddChild("ItemImage");
    pp::PlaceTopLeft(image, 12.0f, 10.0f, 52.0f, 52.0f);
    auto& picture = image.AddComponent<ui::Image>();
    picture.preserveAspect = true;
    card.ItemImage = picture;
    engine::Node& title = row.AddChild("ItemTitleRect");
    pp::PlaceTopLeft(title, 76.0f, 0.0f, 250.0f, 72.0f);
    card.ItemTitle = pp::AddText(title, "ItemTitle", 20.0f, ui::TextAlign::MiddleLeft);
    engine::Node& buy = row.AddChild("BuyButton");
    pp::PlaceTopLeft(buy, 336.0f, 14.0f, 160.0f, 44.0f);
    pp::MakeButton(buy, "Watch Ad", 17.0f, [c = engine::Handle<MerchantPurchaseScript>(card)] {
        if (c)
            c->OnPurchaseButtonSelected();
    });
    // The label is found by the child name that MakeButton gives it and is used without a null
    // check, so renaming that child would break the card here.
    card.PriceText = buy.Find("Label")->GetComponent<ui::LocalizedText>();
    pp::BindAs(card, binder);
    // The product is set before the row becomes active and before the draw that reads it, so the
    // card does not start without one.
    card.Product = product;
    row.SetActive(true);
    card.UpdateVisual();
    return card;
}

SubMatrixScreen& InstallAdsScreen(engine::Node& page, const engine::AssetBinder& binder, const AdsScreenOptions& options) {
    // The page's own state is remembered and put back at the end, so installing the screen on a
    // hidden page does not show it.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& screen = page.AddComponent<AdsScreenScript>();
    engine::Node& list = page.AddChild("AdsList");
    list.AddComponent<ui::RectTransform>().Stretch({8.0f, 8.0f}, {-8.0f, -8.0f});
    engine::Node& content = pp::AddScrollColumn(list, 6.0f);

    engine::Node& panel = pp::AddColumnRow(content, "AdLadder", 226.0f);
    pp::AddPanel(panel, {0.18f, 0.16f, 0.26f, 1.0f});
    auto& ladder = panel.AddComponent<AdLadder>();
    engine::Node& title = panel.AddChild("TitleRect");
    pp::PlaceTopLeft(title, 16.0f, 8.0f, 300.0f, 34.0f);
    pp::AddTermText(title, "Title", "ADS/ADS_LadderTitle", 22.0f, ui::TextAlign::MiddleLeft);
    engine::Node& time = panel.AddChild("TimeLeftRect");
    pp::PlaceTopLeft(time, 330.0f, 8.0f, 160.0f, 34.0f);
    ladder.TimeLeftText = pp::AddText(time, "TimeLeftText", 22.0f, ui::TextAlign::MiddleRight);
    ladder.TimeLeftText->SetText("0:00:00");
    // The tier rows are 30 high and 34 apart, at 48, 82 and 116. The last one ends at 146, which
    // leaves 12 above the play button at 158.
    ladder.Benefit1Text = TierText(panel, "Benefit1Text", "ADS/ADS_TierOne", 48.0f);
    ladder.Benefit2Text = TierText(panel, "Benefit2Text", "ADS/ADS_TierTwo", 82.0f);
    ladder.Benefit3Text = TierText(panel, "Benefit3Text", "ADS/ADS_TierThree", 116.0f);
    engine::Node& play = panel.AddChild("AdPlayButton");
    pp::PlaceFromTop(play, 158.0f, 240.0f, 54.0f);
    ladder.AdPlayButton = pp::MakeButton(play, "ADS/ADS_WatchLadderAd", 19.0f, [l = engine::Handle<AdLadder>(ladder)] {
        if (l)
            l->OnRequestAdLadderAd();
    });
    engine::Node& playIcon = play.AddChild("Icon");
    pp::PlaceTopLeft(playIcon, 10.0f, 11.0f, 32.0f, 32.0f);
    playIcon.AddComponent<ui::Image>().SetSprite("Ad Video Icon");

    engine::Node& merchantTitle = pp::AddColumnRow(content, "MerchantTitle", 34.0f);
    pp::AddTermText(merchantTitle, "Title", "ADS/ADS_MerchantTitle", 20.0f, ui::TextAlign::MiddleLeft);
    for (std::size_t i = 0; i < options.Products.size(); ++i) {
        // A null product gets no card but still uses up its number: with the second of three
        // missing, the cards are "MerchantCard 1" and "MerchantCard 3".
        if (options.Products[i]) {
            BuildMerchantCard(content, binder, options.Products[i], i + 1);
        }
    }
    engine::Node& benefitsTitle = pp::AddColumnRow(content, "BenefitsTitle", 30.0f);
    pp::AddTermText(benefitsTitle, "Title", "ADS/ADS_BenefitsTitle", 18.0f, ui::TextAlign::MiddleLeft);
    engine::Node& vert = pp::AddColumnRow(content, "BenefitsVert", 8.0f);
    auto& group = vert.AddComponent<ui::VerticalLayoutGroup>();
    group.spacing = 4.0f;
    ladder.BenefitsVert = &vert;
    // The binder is captured by copy, since the ladder calls this long after the installer has
    // returned.
    ladder.PermBenefitPrefab = [binder](engine::Node& v) -> AdPermBenefitWidget& { return BuildBenefitRow(v, binder); };
    // The shared pointer keeps one template alive for as long as the ladder's function, and copies
    // of that function share it instead of copying the template.
    auto rewardModal =
        std::make_shared<ModalTemplate<AdWatchRewardModal>>(MakeAdWatchRewardModalTemplate(page.GetScene(), binder));
    ladder.RewardModalPrefab = [rewardModal](const std::shared_ptr<InstancedAdPermBenefit>& benefit) -> IModalView* {
        AdWatchRewardModal* modal = rewardModal->Instantiate();
        // A null benefit leaves the modal with its placeholder picture and name, and a failed
        // instantiation is passed on to the ladder as null.
        if (modal && benefit) {
            modal->Show(*benefit);
            // One per benefit, so stacked ones are told apart.
            modal->GetNode().SetName("AdWatchRewardModal (Clone) " + benefit->IdKey);
        }
        return modal;
    };
    // Binding comes after the parts and functions are set and before the page is activated, so the
    // ladder wakes with its variables and events in place.
    pp::BindAs(ladder, binder);

    pp::BindAs(screen, binder);
    page.SetActive(wasActive);
    return screen;
}

}  // namespace

std::vector<std::shared_ptr<AdProduct>> LoadMerchantAdProducts(const std::filesystem::path& assetsFolder) {
    const std::filesystem::path path = assetsFolder / "v" / "v1" / "Merch" / "ad" / "1" / "AdProducts.json";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Debug::LogErrorFormat("Merchant: cannot read {0}; no ad products", path.string());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        const auto list = engine::RecordJson::FromJson<AdProductList>(text.str());
        // Text that parses to no record at all gives an empty list without a log line; the error
        // below is for text that makes the parser throw.
        return list ? list->Items : std::vector<std::shared_ptr<AdProduct>>{};
    } catch (const std::exception& e) {
        Debug::LogErrorFormat("Merchant: {0} is damaged ({1}); no ad products", path.string(), std::string(e.what()));
        return {};
    }
}

void AddAdsScreenMaker(NavigationBuildOptions& navigation, const engine::AssetBinder& binder, AdsScreenOptions options) {
    // The maker keeps its own copies of the binder and the options because navigation calls it
    // later. The assignment replaces a maker already registered for this subscreen.
    navigation.Makers[SubscreenName::AdsScreen] = [binder, options](engine::Node& page) -> SubMatrixScreen& {
        return InstallAdsScreen(page, binder, options);
    };
}

}  // namespace vr
