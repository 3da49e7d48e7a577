/*
 * Shows the party's auto-open charges and remaining time, and lets the player spend a charge or
 * buy more. The state lives in the shared party record; the widget changes it, raises the count
 * event, and redraws from the record when that event or a time or upgrade event arrives. Buying is
 * a round trip: the request goes out as a Purchase object, and charges are added only when the
 * same object comes back marked successful. The details strip opens on a tap or a request and
 * closes itself through one restartable timer.
 */
#include "chests/screens/AutoChestWidget.h"

#include "buffs/records/BuffProducts.h"
#include "buffs/records/InstancedUpgrade.h"
#include "buffs/records/Upgrade.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "buffs/BuffRules.h"
#include "common/IntFormatter.h"
#include "dungeons/screens/DungeonWidgets.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "store/records/Products.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vr {

namespace {

// Each search resumes behind the inserted value, so a value that contains the key cannot make the
// loop run forever. The key must not be empty, since an empty one is found at every position.
std::string Replaced(std::string text, const std::string& key, const std::string& value) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size())) {
        text.replace(at, key.size(), value);
    }
    return text;
}

// Pads to two digits but never cuts: 5 gives "05" and 100 gives "100". The buffer holds the
// longest 64-bit value with its sign and terminator.
std::string TwoDigits(long long value) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02lld", value);
    return buffer;
}

}  // namespace

// Shows two units at a time and leaves the third empty. From one hour up these are hours and
// minutes: 3725 seconds is 1 h, 62 % 60 = 2 min, so "01" and "02", with the seconds dropped. Below
// an hour they are minutes and seconds: 125.9 is cut to 125 and gives "02" and "05".
AutoChestTimeText AutoChestTimeParams(float secondsRemaining) {
    using dungeon_widgets::Translated;
    // A table without the unit's term still shows the digits.
    const auto unit = [](const char* term, const char* key, const std::string& digits) {
        std::string text = Translated(term);
        if (text.find(key) == std::string::npos) {
            text = key;
        }
        return Replaced(std::move(text), key, digits);
    };
    // Written as a negation so that NaN also lands here, along with zero and negative times,
    // before the cast to an integer.
    if (!(secondsRemaining > 0.0f)) {
        return {"", unit("abbrminutes", "{[m]}", "00"), unit("abbrseconds", "{[s]}", "00")};
    }
    const auto whole = static_cast<long long>(secondsRemaining);
    const long long hours = whole / 3600;
    const long long minutes = (whole / 60) % 60;
    const long long seconds = whole % 60;
    if (hours < 1) {
        return {"", unit("abbrminutes", "{[m]}", TwoDigits(minutes)), unit("abbrseconds", "{[s]}", TwoDigits(seconds))};
    }
    return {unit("abbrhours", "{[h]}", TwoDigits(hours)), unit("abbrminutes", "{[m]}", TwoDigits(minutes)), ""};
}

void AutoChestWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SE_AutoChestTimeUpdated", SE_AutoChestTimeUpdated);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    b.Field("SE_PurchaseRequest", SE_PurchaseRequest);
    b.Field("SE_PurchaseRequestSuccess", SE_PurchaseRequestSuccess);
    b.Field("SE_PurchasedAutoChestCountUpdated", SE_PurchasedAutoChestCountUpdated);
    b.Field("SE_RequestOpenAutoChestWidget", SE_RequestOpenAutoChestWidget);
    b.Field("SE_InstancedUpgradeListUpdated", SE_InstancedUpgradeListUpdated);
    // Guards against registering the handlers again when Bind is repeated.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_InstancedUpgradeListUpdated, [this] { UpdateVisual(); });
        listeners_.Add(&SE_AutoChestTimeUpdated, [this] { UpdateVisual(); });
        listeners_.Add(&SE_PurchasedAutoChestCountUpdated, [this] { OnPurchasedAutoChestCountUpdated(); });
        listeners_.Add(&SE_RequestOpenAutoChestWidget, [this] { OnRequestOpenAutoChestWidget(); });
        listeners_.Add(&SE_PurchaseRequestSuccess,
                       [this](const std::shared_ptr<Purchase>& purchase) { OnPurchaseComplete(purchase); });
    }
}

// Draws first, because changes made while the listeners were off were not seen.
void AutoChestWidget::OnEnable() {
    UpdateVisual();
    listeners_.Enable();
}

// Resets the strip here rather than leaving it to a pending collapse, so the widget is collapsed
// when it is enabled again.
void AutoChestWidget::OnDisable() {
    listeners_.Disable();
    isOpened = false;
    if (engine::Node* details = Details.Get()) {
        details->SetActive(false);
    }
}

// Finds the active character's first upgrade whose id equals UpgradeId. Null means there is no
// character or no such upgrade; a result that is not null has its Item set.
std::shared_ptr<InstancedUpgrade> AutoChestWidget::AutoChestUpgrade() const {
    const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!pc) {
        return nullptr;
    }
    for (const auto& upgrade : pc->instancedUpgrades) {
        if (upgrade && upgrade->Item && upgrade->Item->IdKey == UpgradeId) {
            return upgrade;
        }
    }
    return nullptr;
}

// The spend and buy handlers call this before their checks, so the request goes out even when the
// action is then refused.
void AutoChestWidget::Tap() {
    if (SE_RequestPlayButtonTap) {
        SE_RequestPlayButtonTap->Raise();
    }
}

void AutoChestWidget::UpdateVisual() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return;
    }
    // Every redraw with a party shows the container; OnPurchasedAutoChestCountUpdated is what
    // hides it when nothing is owned.
    if (engine::Node* root = ContainerRect.Get()) {
        root->SetActive(true);
    }
    const auto upgrade = AutoChestUpgrade();
    const std::int32_t count = party->AutoChestCount;
    if (ui::Button* buy = BuyButton.Get()) {
        // Charges are bought through the upgrade; without it there is nothing to buy.
        buy->GetNode().SetActive(count < 1 && upgrade && upgrade->Item);
    }
    if (ui::Button* spend = SpendButton.Get()) {
        spend->GetNode().SetActive(count > 0);
        // Uses the same limit as OnSpendButtonSelected, so the button is disabled exactly when the
        // time held would make that handler refuse.
        spend->SetInteractable(party->AutoChestSecondsRemaining < MaxSecondsCanSpend);
    }
    if (ui::LocalizedText* balance = BalanceText.Get()) {
        // Without charges the label offers a purchase: an upgrade quantity of 3 puts "3" in `pre`
        // and the translated word in `amt`. With charges, `amt` carries the count and `pre` must
        // be cleared, or the old offer would stay in front of it.
        if (count < 1) {
            const float quantity = upgrade && upgrade->Item ? upgrade->Item->Quantity : 0.0f;
            balance->SetParameter("pre", std::to_string(static_cast<long long>(quantity)));
            balance->SetParameter("amt", dungeon_widgets::Translated("For"));
        } else {
            balance->SetParameter("amt", IntFormatter::FormatNumberString(count, 5, true));
            balance->SetParameter("pre", "");
            curBalance = count;
        }
    }
    if (ui::LocalizedText* timer = TimerLocalize.Get()) {
        const AutoChestTimeText time = AutoChestTimeParams(party->AutoChestSecondsRemaining);
        timer->SetParameter("h", time.h);
        timer->SetParameter("m", time.m);
        timer->SetParameter("s", time.s);
    }
}

void AutoChestWidget::Expand(float collapseAfter) {
    isOpened = true;
    if (engine::Node* details = Details.Get()) {
        details->SetActive(true);
    }
    RestartCollapse(collapseAfter);
}

// Only one collapse may be pending; an older one would close the strip too early. A tap at 0 s
// sets the close for 5 s, and spending at 4 s moves it to 7 s. The routine is started only while
// the component is active and enabled.
void AutoChestWidget::RestartCollapse(float seconds) {
    StopRoutine(collapse_);
    if (isActiveAndEnabled()) {
        collapse_ = StartRoutine(DelayCollapseClose(seconds));
    }
}

engine::Routine AutoChestWidget::DelayCollapseClose(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    isOpened = false;
    if (engine::Node* details = Details.Get()) {
        details->SetActive(false);
    }
}

void AutoChestWidget::OnOpenButtonSelected() {
    Expand(5.0f);
}

void AutoChestWidget::OnRequestOpenAutoChestWidget() {
    engine::Node* root = ContainerRect.Get();
    // A request does not bring up a hidden panel; it only expands one that is already on screen.
    if (root && root->activeInHierarchy()) {
        Expand(4.0f);
    }
}

void AutoChestWidget::OnSpendButtonSelected() {
    Tap();
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    // Checked again here because the button shows the state of the last redraw, and the party may
    // have changed since.
    if (!party || party->AutoChestCount <= 0 || party->AutoChestSecondsRemaining >= MaxSecondsCanSpend) {
        return;
    }
    StopAllRoutines();
    party->AutoChestCount -= 1;
    // The limit applies to the time held before spending, so the result can pass
    // MaxSecondsCanSpend, but by less than one AmountPerAutoChestSpend.
    party->AutoChestSecondsRemaining += AmountPerAutoChestSpend;
    if (SE_PurchasedAutoChestCountUpdated) {
        // Raised after both fields have changed, because the listeners read the party: this widget
        // redraws from it and PurchasedChestsManager saves it.
        SE_PurchasedAutoChestCountUpdated->Raise();
    }
    RestartCollapse(3.0f);
}

void AutoChestWidget::LaunchPurchaseConversionModal() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const auto upgrade = AutoChestUpgrade();
    if (!party || !upgrade || !upgrade->Item || !PurchaseConversionModal) {
        return;
    }
    // When the balance is short the difference is negative and is turned round for the modal: a
    // balance of 30 against a cost of 100 gives -70, and 70 is passed on.
    BigInteger missing = party->ElementBalance().Value() - BigInteger(upgrade->Item->BaseCost);
    PurchaseConversionModal(missing < BigInteger(0) ? -missing : missing, PurchaseCurrency::Element);
}

void AutoChestWidget::OnBuyButtonSelected() {
    Tap();
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const auto upgrade = AutoChestUpgrade();
    if (!party || !upgrade || !upgrade->Item) {
        return;
    }
    // A balance equal to the cost is enough; only a smaller one leads to the conversion modal
    // instead of a request.
    if (party->ElementBalance().Value() < BigInteger(upgrade->Item->BaseCost)) {
        LaunchPurchaseConversionModal();
        return;
    }
    auto purchase = std::make_shared<Purchase>();
    purchase->Currency = PurchaseCurrency::Element;
    purchase->LongAmount = upgrade->Item->BaseCost;
    purchase->Product = std::make_shared<UpgradeProduct>();
    // Kept before the request is raised, so an answer that arrives during Raise already finds its
    // purchase here.
    currentPurchase = purchase;
    if (SE_PurchaseRequest) {
        SE_PurchaseRequest->Raise(purchase);
    }
    RestartCollapse(3.0f);
}

void AutoChestWidget::OnPurchaseComplete(const std::shared_ptr<Purchase>& purchase) {
    // The event is shared by all purchases, so only the object this widget sent is accepted, by
    // pointer.
    if (!purchase || purchase != currentPurchase) {
        return;
    }
    // Cleared before anything else, so a second event for the same purchase adds no charges.
    currentPurchase = nullptr;
    if (!purchase->PurchaseSuccess) {
        LaunchPurchaseConversionModal();
        return;
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const auto upgrade = AutoChestUpgrade();
    if (!party || !upgrade || !upgrade->Item) {
        return;
    }
    // Whole charges only: 3.9 adds 3 and a negative quantity adds 0. The upper bound is the
    // largest float below 2^31, so the cast stays within the range of a 32-bit integer.
    const auto added = static_cast<std::int32_t>(std::clamp(std::trunc(upgrade->Item->Quantity), 0.0f, 2147483520.0f));
    party->AutoChestCount = SaturatingAdd32(party->AutoChestCount, added);
    if (SE_PurchasedAutoChestCountUpdated) {
        SE_PurchasedAutoChestCountUpdated->Raise();
    }
    UpdateVisual();
    AnalyticsManager::LogEvent(
        "MerchUpgradePurchase",
        std::vector<AnalyticsParameter>{
            {std::string(cloud::ParameterNames::VirtualCurrencyName), std::string("Element")},
            {std::string(cloud::ParameterNames::ItemName), upgrade->Item->IdKey},
            {"Level", static_cast<std::int64_t>(upgrade->Activated ? upgrade->Activated->Stacks : 0)},
        });
}

// Time still running counts as owning, so the panel stays visible after the last charge is spent
// until that time is used up.
void AutoChestWidget::OnPurchasedAutoChestCountUpdated() {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    if (!party) {
        return;
    }
    const bool owns = party->AutoChestCount > 0 || party->AutoChestSecondsRemaining > 0.0f;
    if (engine::Node* root = ContainerRect.Get()) {
        root->SetActive(owns);
    }
    // Redrawing is left out when nothing is owned, because UpdateVisual would show the container
    // that was just hidden. HasOwnedAutoChests is only ever set here, not cleared when the charges
    // run out.
    if (owns) {
        party->HasOwnedAutoChests = true;
        UpdateVisual();
    }
}

}  // namespace vr
