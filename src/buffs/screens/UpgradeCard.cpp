/*
 * Paints one upgrade card and takes its purchase from tap to answer. UpdateVisual draws Item and
 * calls the subclass's ShowType on the way; OnPurchase checks the stack limit and the balance,
 * then raises a request and keeps its Purchase object in currentPurchase. OnPurchaseRequestSuccess
 * matches the answer to that object and passes a success to the subclass's Complete. Item has to
 * be set before any of this, because without it these methods return early. The owned count has
 * its own small state, animating and countTarget_, which CountOwnedTo sets and FinishCount clears.
 */
#include "buffs/screens/UpgradeScreens.h"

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

void UpgradeCard::Bind(engine::AssetBinder& b) {
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SE_AutoEnchantUpdated", SE_AutoEnchantUpdated);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_InstancedUpgradeUpdated", SE_InstancedUpgradeUpdated);
    b.Field("SE_AddUpgradeToCharacter", SE_AddUpgradeToCharacter);
    b.Field("SE_PurchaseRequest", SE_PurchaseRequest);
    b.Field("SE_PurchaseRequestSuccess", SE_PurchaseRequestSuccess);
    b.Field("SE_ElementBalanceUpdated", SE_ElementBalanceUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
}

void UpgradeCard::Awake() {
    // The listeners hold a handle and test it instead of capturing this, so an event that arrives
    // after the card is gone does nothing.
    const engine::Handle<UpgradeCard> self(*this);
    listeners_.Add(&SE_PurchaseRequestSuccess, [self](const std::shared_ptr<Purchase>& purchase) {
        if (self)
            self->OnPurchaseRequestSuccess(purchase);
    });
    listeners_.Add(&SE_InstancedUpgradeUpdated, [self](const std::shared_ptr<InstancedUpgrade>& upgrade) {
        // Compares pointers, not contents: another InstancedUpgrade object with the same data does
        // not repaint this card.
        if (self && upgrade && upgrade == self->Item)
            self->UpdateVisual();
    });
}

// Ending the count here writes its final number and clears animating. If the flag stayed set,
// later calls of CountOwnedTo would just store a target and the text would stop changing.
void UpgradeCard::OnDisable() {
    listeners_.Disable();
    FinishCount();
}

UpgradeTypes UpgradeCard::Type() const {
    // Without an item the type falls back to ResourceCap, so callers get a valid value but cannot
    // tell the two cases apart.
    return Item && Item->Item ? Item->Item->UpgradeType : UpgradeTypes::ResourceCap;
}

std::int32_t UpgradeCard::Stacks() const {
    return Item && Item->Activated ? Item->Activated->Stacks : 0;
}

std::int32_t UpgradeCard::CurrentPrice() {
    if (!Item || !Item->Item) {
        return 0;
    }
    const double price = price_.PriceFor(*Item->Item, Stacks());
    const auto chargeable = ChargeablePrice(price);
    // The cap keeps the narrowing cast in range: a price of 3,000,000,000 becomes 2,147,483,647.
    // An upgrade without a chargeable price gives 0.
    return chargeable ? static_cast<std::int32_t>(std::min<std::int64_t>(*chargeable, INT32_MAX)) : 0;
}

// Restricts currency purchases alone; other types, and a card without an item, pass. Grants is
// virtual, so the answer depends on the card: an upgrade that buys Gold is sellable on an
// ElementUpgradeWidget but not on a StoreUpgradeWidget.
bool UpgradeCard::Sellable() const {
    return !Item || !Item->Item || Item->Item->UpgradeType != UpgradeTypes::CurrencyPurchase ||
           Grants(Item->Item->ToCurrency);
}

bool UpgradeCard::PartyOwnsAutoEnchant() const {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    return party && party->HasAutoEnchant();
}

void UpgradeCard::SetOwned(const std::string& text) {
    // A count still running would overwrite the new text on its next frame, so it is ended first.
    FinishCount();
    if (PurchasedText) {
        PurchasedText->SetText(text);
    }
}

// An empty sprite name selects the caption and a non-empty one the icon, so the two are not shown
// together. Without a container neither of them is touched.
void UpgradeCard::SetCountImage(const std::string& sprite, bool shown) {
    if (!QuantityContainerImage) {
        return;
    }
    QuantityContainerImage->GetNode().SetActive(shown);
    Show(CountCaption, sprite.empty());
    Show(CountIcon, !sprite.empty());
    if (CountIcon && !sprite.empty()) {
        CountIcon->SetSprite(sprite);
    }
}

// Safe to repeat on the same card: it first puts the switch, the lock and the buy button back to
// their defaults, then applies what the upgrade's type and state call for.
void UpgradeCard::UpdateVisual() {
    if (!Item || !Item->Item) {
        return;
    }
    const Upgrade& upgrade = *Item->Item;
    Show(ToggleBackgroundRect, false);
    Show(LockImage, false);
    if (CharacterIconImage) {
        CharacterIconImage->SetSprite(upgrade.AppliesToParty ? kPartySprite : kSingleSprite);
    }
    if (ItemIcon) {
        ItemIcon->GetNode().SetActive(!upgrade.IconName.empty());
        if (!upgrade.IconName.empty()) {
            ItemIcon->SetSprite(upgrade.IconName);
        }
    }
    if (PriceParams) {
        PriceParams->SetParameter("x",
                                  VaultreachNumberFormatter::Instance().cachedIntFormatter().Format(CurrentPrice(), 6,
                                                                                                   false));
    }
    // Kept for LogPurchase, which reports this currency.
    sectionCurrency = upgrade.Currency;
    if (PurchaseButton) {
        PurchaseButton->SetInteractable(true);
    }
    // Has to come after the resets above, which would undo what the subclass sets, and before the
    // two checks below, so that a full stack or an unsellable upgrade still leaves the buy button
    // disabled.
    ShowType();
    // With MaxStacks 5 the button goes dead at the fifth stack. A MaxStacks of 0 means no limit,
    // here and in OnPurchase.
    if (Item->Activated && upgrade.MaxStacks > 0 && Item->Activated->Stacks >= upgrade.MaxStacks && PurchaseButton) {
        PurchaseButton->SetInteractable(false);
    }
    if (!Sellable()) {
        if (PurchaseButton) {
            PurchaseButton->SetInteractable(false);
        }
        // UpdateVisual runs again on each update of the upgrade, so the flag limits the error to
        // one per card object. A card made anew by a list rebuild logs it again.
        if (!dataErrorLogged_) {
            dataErrorLogged_ = true;
            engine::Log::Error(fmt::format(
                "The upgrade {} buys {}, which a purchase cannot grant; it is not offered", upgrade.IdKey,
                CurrencyName(upgrade.ToCurrency)));
        }
    }
    const auto term = LocalizedStringExtensions::ToI2LocalizationTerm(upgrade.DisplayNameKey);
    if (DisplayNameLocalize) {
        DisplayNameLocalize->SetTerm(term);
    }
    if (DescriptionLocalize) {
        DescriptionLocalize->SetTerm(LocalizedStringExtensions::ToI2LocalizationTerm(upgrade.DescriptionKey));
    }
    // Both parameters round up: a Quantity of 0.25 gives "1" for quantity-int and "25%" for
    // x-perc, and 2.5 gives "3" and "250%". Name and description each receive both, so either term
    // can use either form.
    const float quantity = std::ceil(upgrade.Quantity);
    for (auto* params : {&DisplayNameLocalize, &DescriptionLocalize}) {
        if (*params) {
            (*params)->SetParameter("quantity-int", std::to_string(static_cast<std::int64_t>(quantity)));
            (*params)->SetParameter("x-perc", fmt::format("{}%", static_cast<std::int64_t>(std::ceil(upgrade.Quantity * 100.0f))));
        }
    }
}

// Tests the stack limit and Sellable itself instead of relying on the button having been disabled,
// so a call from elsewhere is held to the same rules.
void UpgradeCard::OnPurchase() {
    if (!Item || !Item->Item) {
        return;
    }
    const Upgrade& upgrade = *Item->Item;
    // Once Activated exists, a negative MaxStacks refuses the purchase whatever the stack count.
    if (Item->Activated && upgrade.MaxStacks != 0 &&
        (Item->Activated->Stacks >= upgrade.MaxStacks || upgrade.MaxStacks < 0)) {
        return;
    }
    if (!Sellable()) {
        return;
    }
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
    // XP is charged just when the upgrade costs XP and the card stays enabled while buying.
    // ElementUpgradeWidget returns true from DisablesWhileBuying, so its purchases are charged in
    // Element.
    const PurchaseCurrency currency =
        upgrade.Currency == PurchaseCurrency::XP && !DisablesWhileBuying() ? PurchaseCurrency::XP
                                                                            : PurchaseCurrency::Element;
    const BigInteger balance = Balance();
    const std::int32_t price = CurrentPrice();
    // Too small a balance raises no request; the modal gets the shortfall as a positive number.
    // With a balance of 30 and a price of 50, missing is -20 and 20 is passed on.
    if (balance < BigInteger(price)) {
        if (PurchaseConversionModalPrefab) {
            BigInteger missing = balance - BigInteger(price);
            PurchaseConversionModalPrefab(missing < BigInteger(0) ? -missing : missing, currency);
        }
        return;
    }
    // Blocks a second tap while the answer is pending. A refusal enables the button again through
    // UpdateVisual.
    if (DisablesWhileBuying() && PurchaseButton) {
        PurchaseButton->SetInteractable(false);
    }
    auto purchase = std::make_shared<Purchase>();
    purchase->Currency = currency;
    purchase->LongAmount = price;
    purchase->Product = std::make_shared<UpgradeProduct>();
    // Stored before the request is raised, so an answer that comes back during Raise is already
    // recognised as this card's.
    currentPurchase = purchase;
    if (SE_PurchaseRequest) {
        SE_PurchaseRequest->Raise(purchase);
    }
}

// Handles refusals as well as successes, told apart by PurchaseSuccess. Cards listen to a common
// event, so the pointer comparison is what keeps one card from acting on another's purchase.
void UpgradeCard::OnPurchaseRequestSuccess(const std::shared_ptr<Purchase>& purchase) {
    if (!purchase || purchase != currentPurchase || !Item || !Item->Item) {
        return;
    }
    if (!purchase->PurchaseSuccess) {
        if (PurchaseConversionModalPrefab) {
            // Price and balance are read afresh here and may differ from those at the request. If
            // the balance now covers the price, say 80 against 50, the difference is -30 and the
            // modal gets 0.
            BigInteger missing = BigInteger(CurrentPrice()) - Balance();
            PurchaseConversionModalPrefab(missing < BigInteger(0) ? BigInteger(0) : missing, purchase->Currency);
        }
        // A refused purchase leaves the card as it was: it may be bought again.
        if (DisablesWhileBuying()) {
            UpdateVisual();
        }
        return;
    }
    Complete(purchase);
}

// Reports the currency stored by the last UpdateVisual and the stack count at the moment of the
// call, so calling it before or after the new stack is counted changes the logged level.
void UpgradeCard::LogPurchase() const {
    AnalyticsManager::LogEvent(
        "MerchUpgradePurchase",
        std::vector<AnalyticsParameter>{
            {std::string(cloud::ParameterNames::VirtualCurrencyName), CurrencyName(sectionCurrency)},
            {std::string(cloud::ParameterNames::ItemName), Item && Item->Item ? Item->Item->IdKey : std::string()},
            {"Level", static_cast<std::int64_t>(Stacks())},
        });
}

// Changes no count itself. The card repaints when SE_InstancedUpgradeUpdated comes back with the
// same Item.
void UpgradeCard::AddStack() {
    if (SE_AddUpgradeToCharacter) {
        SE_AddUpgradeToCharacter->Raise(Item);
    }
}

void UpgradeCard::ToggleButtonSelected() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party || !PartyOwnsAutoEnchant()) {
        return;
    }
    if (SE_RequestPlayButtonTap && DisablesWhileBuying()) {
        SE_RequestPlayButtonTap->Raise();
    }
    // The flag belongs to the party, not to this card, and is flipped before the event is raised
    // so that listeners read the new value.
    party->AutoEnchant = !party->AutoEnchant;
    MoveSwitch(party->AutoEnchant);
    if (SE_AutoEnchantUpdated) {
        SE_AutoEnchantUpdated->Raise();
    }
}

void UpgradeCard::MoveSwitch(bool on) {
    // On an inactive card no routine is started and the switch keeps its position.
    if (!isActiveAndEnabled()) {
        return;
    }
    StartRoutine(SwitchRoutine(on));
}

// Slides the knob from wherever it stands, so a tap in mid-slide does not make it jump. Turning
// off greys the track at once, while the "on" colour waits until the knob has arrived.
engine::Routine UpgradeCard::SwitchRoutine(bool on) {
    engine::Handle<ui::RectTransform> knob = ToggleRect;
    if (!on) {
        if (ToggleBackground)
            ToggleBackground->color = kSwitchOff;
    }
    const float from = knob ? knob->anchorMin().x : 0.0f;
    const float to = on ? 1.0f : 0.0f;
    float t = 0.0f;
    // The knob is tested again after each suspended frame because it may have been destroyed
    // meanwhile.
    while (knob && t < kSwitchSeconds) {
        t += GetTime().unscaledDeltaTime();
        const float x = ui::Lerp(from, to, std::min(1.0f, t / kSwitchSeconds));
        // Anchor and pivot move together, which keeps the knob inside its track: at 0 its left
        // edge meets the track's left edge, at 1 its right edge meets the right one. After 0.15 of
        // the 0.3 seconds x is halfway.
        knob->SetAnchors({x, knob->anchorMin().y}, {x, knob->anchorMax().y});
        knob->SetPivot({x, knob->pivot().y});
        co_await engine::NextFrame{};
    }
    if (knob) {
        knob->SetAnchors({to, knob->anchorMin().y}, {to, knob->anchorMax().y});
        knob->SetPivot({to, knob->pivot().y});
    }
    if (ToggleBackground) {
        ToggleBackground->color = on ? kSwitchOn : kSwitchOff;
    }
}

void UpgradeCard::CountOwnedTo(std::int64_t count) {
    if (animating) {
        // A count already running hands over to the newer target when it ends.
        countTarget_ = count;
        return;
    }
    const auto shown = PurchasedText ? ParseWhole(PurchasedText->text()) : std::nullopt;
    // The text on screen is the starting point. From 95 to 100 the difference is 5 and the number
    // is written at once; from 90 to 100 it is exactly 10 and the count runs.
    if (!shown || std::llabs(*shown - count) < 10) {
        if (PurchasedText) {
            PurchasedText->SetText(std::to_string(count));
        }
        return;
    }
    animating = true;
    countTarget_ = count;
    StartRoutine(CountRoutine(*shown, count));
}

// Runs on unscaled time, so it does not depend on the game's time scale. From 100 to 200 it shows
// 125 after a quarter of a second. It keeps heading for its own end value even if countTarget_ has
// changed since.
engine::Routine UpgradeCard::CountRoutine(std::int64_t from, std::int64_t to) {
    float elapsed = 0.0f;
    while (elapsed < kCountSeconds) {
        const double value = static_cast<double>(from) +
                             (static_cast<double>(to) - static_cast<double>(from)) * (elapsed / kCountSeconds);
        if (PurchasedText) {
            PurchasedText->SetText(std::to_string(static_cast<std::int64_t>(std::nearbyint(value))));
        }
        co_await engine::NextFrame{};
        elapsed += GetTime().unscaledDeltaTime();
    }
    // Writes countTarget_ rather than the local end value, so a target that arrived during the
    // count is the one left on screen.
    FinishCount();
}

// Does nothing unless a count is running, which lets SetOwned and OnDisable call it freely.
void UpgradeCard::FinishCount() {
    if (!animating) {
        return;
    }
    StopAllRoutines();
    animating = false;
    if (PurchasedText && countTarget_) {
        PurchasedText->SetText(std::to_string(*countTarget_));
    }
    countTarget_.reset();
}

}  // namespace vr
