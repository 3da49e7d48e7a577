/*
 * Builds the XP and element upgrade pages in code, from node tree to button wiring. Control passes
 * through several stages: AddUpgradeScreenMakers stores a maker per page, the maker calls
 * InstallUpgradeScreen, and InstallList builds the page and gives its list a card factory. The
 * list's Rebuild later calls that factory, which runs MakeUpgradeCard for each upgrade. Pages and
 * cards are assembled while inactive, then bound to their events, then activated. The binder and
 * options are copied into the stored functions, since these run after the installing call has
 * returned.
 */
#include "buffs/screens/UpgradeScreens.h"

#include "app/InfoButtonCorner.h"
#include "app/PageParts.h"
#include "app/navigation/NavigationInstaller.h"
#include "buffs/records/BuffProducts.h"
#include "buffs/records/InstancedUpgrade.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/EnumNames.h"
#include "common/LocalizedStringExtensions.h"
#include "common/VaultreachNumberFormatter.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "store/records/Products.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include "buffs/screens/UpgradeCardParts.h"

namespace vr {

namespace pp = page_parts;
using page_parts::BindAs;
using page_parts::Show;
using namespace upgrade_cards;

namespace {

// Builds an empty card: Card picks the component and the wiring of the chest button, while
// currency picks just the coin picture. The caller has to assign Item and call UpdateVisual
// afterwards to fill in name, price and count.
template <class Card>
Card& MakeUpgradeCard(engine::Node& container, const engine::AssetBinder& binder,
                      const UpgradeScreenOptions& options, PurchaseCurrency currency) {
    engine::Node& node = pp::AddColumnRow(container, "UpgradeCard", 104.0f);
    // Inactive until the end of the function, so the card is not enabled before its handles,
    // callbacks and events are in place.
    node.SetActive(false);
    pp::AddPanel(node);
    auto& card = node.AddComponent<Card>();
    const engine::Handle<Card> self(card);
    engine::Node& icon = node.AddChild("Icon");
    pp::PlaceTopLeft(icon, 14.0f, 14.0f, 60.0f, 60.0f);
    auto& iconImage = icon.AddComponent<ui::Image>();
    iconImage.preserveAspect = true;
    iconImage.raycastTarget = false;
    card.ItemIcon = engine::Handle<ui::Image>(&iconImage);
    engine::Node& who = node.AddChild("CharacterIcon");
    pp::PlaceTopLeft(who, 58.0f, 6.0f, 24.0f, 24.0f);
    auto& whoImage = who.AddComponent<ui::Image>();
    whoImage.raycastTarget = false;
    card.CharacterIconImage = engine::Handle<ui::Image>(&whoImage);
    engine::Node& name = node.AddChild("NameRect");
    pp::PlaceTopLeft(name, 88.0f, 6.0f, 270.0f, 26.0f);
    card.DisplayNameLocalize = pp::AddTermText(name, "Name", "", 18.0f, ui::TextAlign::MiddleLeft);
    engine::Node& desc = node.AddChild("DescriptionRect");
    pp::PlaceTopLeft(desc, 88.0f, 32.0f, 270.0f, 38.0f);
    auto& description = pp::AddTermText(desc, "Description", "", 13.0f, ui::TextAlign::UpperLeft);
    description.GetNode().GetComponent<ui::Text>()->wrap = true;
    card.DescriptionLocalize = description;
    engine::Node& quantity = node.AddChild("QuantityContainer");
    pp::PlaceTopLeft(quantity, 88.0f, 72.0f, 96.0f, 26.0f);
    auto& quantityImage = quantity.AddComponent<ui::Image>();
    quantityImage.color = {0.24f, 0.24f, 0.3f, 1.0f};
    card.QuantityContainerImage = engine::Handle<ui::Image>(&quantityImage);
    // The button sits on the count's own container, so the whole count area can be tapped.
    auto& chestButton = quantity.AddComponent<ui::Button>();
    card.ChestsButton = engine::Handle<ui::Button>(&chestButton);
    engine::Node& ownedCaption = quantity.AddChild("CaptionRect");
    pp::PlaceTopLeft(ownedCaption, 0.0f, 0.0f, 50.0f, 26.0f);
    pp::AddTermText(ownedCaption, "Caption", "POT/POT_Owned", 11.0f, ui::TextAlign::MiddleLeft);
    card.CountCaption = engine::Handle<engine::Node>(&ownedCaption);
    engine::Node& countIcon = quantity.AddChild("CountIcon");
    pp::PlaceTopLeft(countIcon, 4.0f, 2.0f, 22.0f, 22.0f);
    auto& countImage = countIcon.AddComponent<ui::Image>();
    countImage.preserveAspect = true;
    // The icon lies on top of the chest button and must not catch the taps meant for it.
    countImage.raycastTarget = false;
    // The card starts with the caption visible; SetCountImage swaps the two when a sprite is
    // given.
    countIcon.SetActive(false);
    card.CountIcon = engine::Handle<ui::Image>(&countImage);
    card.PurchasedText = engine::Handle<ui::Text>(&pp::AddText(quantity, "Purchased", 16.0f, ui::TextAlign::MiddleRight));
    engine::Node& lock = node.AddChild("LockImage");
    pp::PlaceTopLeft(lock, 196.0f, 72.0f, 26.0f, 26.0f);
    lock.AddComponent<ui::Image>().SetSprite("Locked Icon");
    card.LockImage = engine::Handle<engine::Node>(&lock);
    engine::Node& toggle = node.AddChild("ToggleBackgroundRect");
    // Takes the same spot as the lock, so the two are not meant to be visible together.
    // UpdateVisual hides both before the card's type is applied.
    pp::PlaceTopLeft(toggle, 196.0f, 72.0f, 60.0f, 26.0f);
    auto& toggleBack = toggle.AddComponent<ui::Image>();
    toggleBack.skin = ui::ImageSkin::Plain;
    toggleBack.color = kSwitchOff;
    toggle.AddComponent<ui::Button>().onClick.AddListener([self] {
        if (self)
            self->ToggleButtonSelected();
    });
    engine::Node& knob = toggle.AddChild("Toggle");
    auto& knobRect = knob.AddComponent<ui::RectTransform>();
    // This is the "off" position. SwitchRoutine moves the x of anchors and pivot to 1 and leaves y
    // at 0.5, which takes the knob's left edge from 0 to 36 on the 60 wide track (60 - 24).
    knobRect.SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
    knobRect.SetPivot({0.0f, 0.5f});
    knobRect.SetSizeDelta({24.0f, 22.0f});
    auto& knobImage = knob.AddComponent<ui::Image>();
    knobImage.skin = ui::ImageSkin::Plain;
    knobImage.color = {0.92f, 0.9f, 0.85f, 1.0f};
    // Lets a tap on the knob reach the switch button beneath it.
    knobImage.raycastTarget = false;
    card.ToggleBackgroundRect = engine::Handle<engine::Node>(&toggle);
    card.ToggleBackground = engine::Handle<ui::Image>(&toggleBack);
    card.Toggle = engine::Handle<ui::Image>(&knobImage);
    card.ToggleRect = engine::Handle<ui::RectTransform>(&knobRect);
    engine::Node& buy = node.AddChild("PurchaseButton");
    pp::PlaceTopLeft(buy, 366.0f, 22.0f, 150.0f, 58.0f);
    auto& buyButton = pp::MakeButton(buy, "UPG/UPG_Buy", 14.0f, [self] {
        if (self)
            self->OnPurchase();
    });
    // Keeps the label in the upper part of the 58 high button: 58 - 30 - 2 leaves 26. The price
    // below gets 58 - 2 - 28 = 28, so the two do not overlap.
    buy.Find("Label")->GetComponent<ui::RectTransform>()->Stretch({6.0f, 30.0f}, {-6.0f, -2.0f});
    card.PurchaseButton = engine::Handle<ui::Button>(&buyButton);
    card.PurchaseButtonLocalize =
        engine::Handle<ui::LocalizedText>(buy.Find("Label")->GetComponent<ui::LocalizedText>());
    engine::Node& coin = buy.AddChild("Currency");
    pp::PlaceTopLeft(coin, 22.0f, 30.0f, 22.0f, 22.0f);
    auto& coinImage = coin.AddComponent<ui::Image>();
    coinImage.SetSprite(currency == PurchaseCurrency::XP ? "XP Icon 40x40" : "Gem Green");
    coinImage.raycastTarget = false;
    engine::Node& priceRect = buy.AddChild("PriceRect");
    priceRect.AddComponent<ui::RectTransform>().Stretch({48.0f, 2.0f}, {-8.0f, -28.0f});
    card.PriceParams = pp::AddTermText(priceRect, "Price", "UPG/UPG_Price", 18.0f, ui::TextAlign::MiddleLeft);
    // May be empty; the card tests it before each call.
    card.PurchaseConversionModalPrefab = options.OpenConversion;
    card.ChestRedemptionModal =
        std::is_same_v<Card, ElementUpgradeWidget> ? options.OpenRoyalChests : options.OpenCharacterChests;
    // Must be decided at compile time: these members exist on ElementUpgradeWidget alone, and an
    // ordinary if would not compile for StoreUpgradeWidget.
    if constexpr (std::is_same_v<Card, ElementUpgradeWidget>) {
        // The same button is known to the card under two names, ChestsButton and
        // AutoOpenChestsButton.
        card.AutoOpenChestsButton = engine::Handle<ui::Button>(&chestButton);
        card.AddEventKeys = options.AddEventKeys;
        card.OpenEnchantedBundle = options.OpenEnchantedBundle;
        chestButton.onClick.AddListener([self] {
            if (!self)
                return;
            // The type is looked up at the tap because Item is still unset while the card is being
            // built. A card without an item takes the plain chest path.
            if (self->Item && self->Item->Item &&
                (self->Item->Item->UpgradeType == UpgradeTypes::AutoOpenChests ||
                 self->Item->Item->UpgradeType == UpgradeTypes::AutoEnchant))
                self->OnAutoChestButtonSelected();
            else
                self->OnChestButtonSelected();
        });
    } else {
        chestButton.onClick.AddListener([self] {
            if (self)
                self->OnChestButtonSelected();
        });
    }
    BindAs(card, binder);
    node.SetActive(true);
    return card;
}

// Adds the list component and its scroll area to an existing page. List decides which upgrades are
// shown and Card how each one looks and sells, so the two have to agree with currency.
template <class List, class Card>
UpgradeList& InstallList(engine::Node& page, const engine::AssetBinder& binder, PurchaseCurrency currency,
                         const UpgradeScreenOptions& options) {
    // Remembered so that a page that was hidden before the call is still hidden after it.
    const bool wasActive = page.activeSelf();
    page.SetActive(false);
    auto& list = page.AddComponent<List>();
    // The first card's buy button would lie under the page's information button.
    float top = info_button::kClearance;
    if (currency == PurchaseCurrency::Element) {
        engine::Node& balance = page.AddChild("ElementBalance");
        pp::PlaceBand(balance, 8.0f, 44.0f, 120.0f);
        pp::AddPanel(balance);
        auto& widget = balance.AddComponent<ElementBalanceScript>();
        const engine::Handle<ElementBalanceScript> self(widget);
        balance.AddComponent<ui::Button>().onClick.AddListener([self] {
            if (self)
                self->OnButtonSelected();
        });
        engine::Node& gem = balance.AddChild("Gem");
        pp::PlaceTopLeft(gem, 12.0f, 8.0f, 28.0f, 28.0f);
        gem.AddComponent<ui::Image>().SetSprite("Gem Green");
        widget.ElementBalanceText = engine::Handle<ui::Text>(&pp::AddText(balance, "Balance", 22.0f));
        BindAs(widget, binder);
        // Replaces the clearance for the information button: on the element page the list begins
        // below the balance panel instead.
        top = 60.0f;
    }
    engine::Node& area =
        page.AddChild(currency == PurchaseCurrency::Element ? "ElementUpgradeList" : "XPUpgradeList");
    area.AddComponent<ui::RectTransform>().Stretch({8.0f, 6.0f}, {-8.0f, -top});
    engine::Node& content = pp::AddScrollColumn(area, 8.0f);
    list.UpgradesContainer = engine::Handle<engine::Node>(&content);
    // Captured by value, because the factory runs on each rebuild, long after the references
    // passed to InstallList have ended.
    list.UpgradeWidget = [binder, options, currency](engine::Node& container) -> UpgradeCard& {
        return MakeUpgradeCard<Card>(container, binder, options, currency);
    };
    // Comes after the container and factory are set and before the page is shown again, so a
    // rebuild triggered on activation finds everything it needs.
    BindAs(list, binder);
    page.SetActive(wasActive);
    return list;
}

}  // namespace

// Turns the run-time currency into matching list and card types. Any currency other than Element
// gets the XP page.
UpgradeList& InstallUpgradeScreen(engine::Node& page, const engine::AssetBinder& binder, PurchaseCurrency currency,
                                  UpgradeScreenOptions options) {
    if (currency == PurchaseCurrency::Element) {
        return InstallList<ElementUpgradeList, ElementUpgradeWidget>(page, binder, currency, options);
    }
    return InstallList<XPUpgradesList, StoreUpgradeWidget>(page, binder, currency, options);
}

// Builds nothing yet; each page is made when navigation calls its maker. Assigning through the
// subscreen name replaces a maker already registered for it.
void AddUpgradeScreenMakers(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                            UpgradeScreenOptions options) {
    navigation.Makers[SubscreenName::XPUpgradesScreen] = [binder, options](engine::Node& page) -> SubMatrixScreen& {
        return InstallUpgradeScreen(page, binder, PurchaseCurrency::XP, options);
    };
    navigation.Makers[SubscreenName::ElementUpgradesScreen] = [binder,
                                                               options](engine::Node& page) -> SubMatrixScreen& {
        return InstallUpgradeScreen(page, binder, PurchaseCurrency::Element, options);
    };
}

// The part before each dot is the same text as the list's TypeName, so a renamed type needs its
// alias changed along with it.
void AddUpgradeScreenAliases(engine::AssetAliases& aliases) {
    // The tracker announces a rebuilt upgrade list under its own name.
    aliases.Add("ElementUpgradeList.SE_InstancedUpgradeListUpdated", "SE_InstancedUpgradesUpdated");
    aliases.Add("XPUpgradesList.SE_InstancedUpgradeListUpdated", "SE_InstancedUpgradesUpdated");
}

}  // namespace vr
