// The auto-open chest panel: spending a charge and its limit, the countdown
// while in combat, the timer's texts, and buying charges through the
// "AutoOpenChests" upgrade.

#include "ChestFixture.h"

#include "buffs/records/InstancedUpgrade.h"
#include "buffs/records/Upgrade.h"
#include "chests/AutoChestCountdown.h"
#include "chests/screens/AutoChestWidget.h"
#include "platform/engine/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/LocalizedText.h"
#include "store/records/Products.h"

#include <algorithm>

namespace vr::test {
namespace {

// Builds the panel on top of the chest fixture. Tests press its buttons by calling the handlers
// directly and read the results from the party, the gateway's call counts and the timer's text
// parameters.
class AutoChestTest : public ChestFixture {
protected:
    AutoChestTest() {
        engine::Node& parent = engine.GetScene().CreateRoot("Place");
        // The callback stands in for the currency conversion and only counts how often the panel
        // asks for it.
        BuildAutoChestPanel(parent, binder, [this](const BigInteger&, PurchaseCurrency) { ++conversions; });
        widget = parent.Find("AutoChestWidget")->GetComponent<AutoChestWidget>();
    }
    // The panel finds its upgrade among the character's by this key. Quantity is fractional, so
    // tests can check how a part of a charge is treated.
    void GiveUpgrade(float quantity) {
        auto upgrade = std::make_shared<Upgrade>();
        upgrade->IdKey = "AutoOpenChests";
        upgrade->BaseCost = 40;
        upgrade->Quantity = quantity;
        auto owned = std::make_shared<InstancedUpgrade>();
        owned->Item = upgrade;
        character->instancedUpgrades.push_back(owned);
    }
    void InCombat(bool on) { Asset<BoolVariable>("SO_ActivelyInCombat").Value = on; }
    // Returns an empty string when the timer has no such parameter, which looks the same as a
    // parameter that is set but empty.
    std::string Shown(const std::string& name) const {
        for (const auto& [key, value] : widget->TimerLocalize->Parameters()) {
            if (key == name) {
                return value;
            }
        }
        return {};
    }
    // The countdown sits on the "Chests" root and not under the panel, which is why it keeps
    // running while the panel is hidden.
    AutoChestCountdown& Countdown() {
        return *engine.GetScene().FindRoot("Chests")->GetComponent<AutoChestCountdown>();
    }

    AutoChestWidget* widget = nullptr;
    int conversions = 0;
};

// A charge adds 600 seconds, and the limit is compared with the time before adding. From 85300 the
// first charge gives 85900, where the second is refused. From 85100 the second is still accepted
// at 85700 and ends at 86300, so the result may pass the limit.
TEST_F(AutoChestTest, AChargeCanBeSpentOnlyWhileTheTimeLeftIsBelowTheLimit) {
    struct Case {
        float start;
        float afterFirst, afterSecond;
        int chargesLeft;
    };
    for (const Case& c : {Case{85300.0f, 85900.0f, 85900.0f, 1}, Case{85100.0f, 85700.0f, 86300.0f, 0}}) {
        party->AutoChestCount = 2;
        party->AutoChestSecondsRemaining = c.start;
        widget->OnSpendButtonSelected();
        EXPECT_FLOAT_EQ(party->AutoChestSecondsRemaining, c.afterFirst);
        widget->OnSpendButtonSelected();
        EXPECT_FLOAT_EQ(party->AutoChestSecondsRemaining, c.afterSecond) << c.start;
        EXPECT_EQ(party->AutoChestCount, c.chargesLeft) << c.start;
    }
}

TEST_F(AutoChestTest, EverySpentChargeIsSavedWithTheParty) {
    party->AutoChestCount = 1;
    widget->OnSpendButtonSelected();
    EXPECT_EQ(gateway.Count("SaveCharacterParty"), 1);
    // No charge is left, so this press changes nothing and must not cause another save.
    widget->OnSpendButtonSelected();
    EXPECT_EQ(gateway.Count("SaveCharacterParty"), 1);
}

TEST_F(AutoChestTest, TheTimeRunsDownOnlyInCombatAndNotWhilePaused) {
    AutoChestCountdown& countdown = Countdown();
    party->AutoChestSecondsRemaining = 0.4f;
    InCombat(false);
    countdown.Tick(1.0f, 1.0f);
    EXPECT_FLOAT_EQ(party->AutoChestSecondsRemaining, 0.4f);
    InCombat(true);
    // A second argument of zero means the game is paused. This second must not be banked either,
    // or the half second that follows would already complete a step.
    countdown.Tick(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(party->AutoChestSecondsRemaining, 0.4f);
    countdown.Tick(0.5f, 1.0f);
    EXPECT_FLOAT_EQ(party->AutoChestSecondsRemaining, 0.4f);
    // Time is taken in whole seconds: the two halves add up to one step, and 0.4 - 1 gives -0.6.
    // The value is not held at zero, so the text has to show a negative time as 00.
    countdown.Tick(0.5f, 1.0f);
    EXPECT_NEAR(party->AutoChestSecondsRemaining, -0.6f, 1e-5);
    const AutoChestTimeText none = AutoChestTimeParams(party->AutoChestSecondsRemaining);
    EXPECT_EQ(none.h, "");
    EXPECT_NE(none.m.find("00"), std::string::npos);
    EXPECT_NE(none.s.find("00"), std::string::npos);
}

// The countdown is the game's, not the panel's: with no panel shown (any
// board but the dungeon's), the time still runs down in combat, and the
// panel shows the time left when it is shown again and at every step after.
TEST_F(AutoChestTest, TheTimeRunsDownOnEveryBoardAndThePanelFollowsIt) {
    party->AutoChestCount = 1;
    widget->OnSpendButtonSelected();
    ASSERT_FLOAT_EQ(party->AutoChestSecondsRemaining, 600.0f);
    widget->GetNode().SetActive(false);
    InCombat(true);
    // 120 frames of one second take 600 down to about 480. The tolerance leaves room for a step
    // falling on either side of the last frame.
    for (int i = 0; i < 120; ++i) {
        engine.Frame(1.0f);
    }
    EXPECT_NEAR(party->AutoChestSecondsRemaining, 480.0f, 1.5f);
    widget->GetNode().SetActive(true);
    // A short frame lets the panel refresh after it is shown again, without using up a whole
    // second.
    engine.Frame(0.02f);
    EXPECT_EQ(Shown("m"), AutoChestTimeParams(party->AutoChestSecondsRemaining).m);
    const std::string before = Shown("s");
    for (int i = 0; i < 2; ++i) {
        engine.Frame(1.0f);
    }
    EXPECT_EQ(Shown("s"), AutoChestTimeParams(party->AutoChestSecondsRemaining).s);
    EXPECT_NE(Shown("s"), before);
}

TEST_F(AutoChestTest, TheTimerShowsHoursAndMinutesOrMinutesAndSeconds) {
    // 3725 seconds is 1 hour, 2 minutes and 5 seconds. From an hour up the seconds are left empty;
    // below that, as with 125 giving 2 minutes and 5 seconds, the hours are.
    const AutoChestTimeText hours = AutoChestTimeParams(3725.0f);
    EXPECT_NE(hours.h.find("01"), std::string::npos);
    EXPECT_NE(hours.m.find("02"), std::string::npos);
    EXPECT_EQ(hours.s, "");
    const AutoChestTimeText minutes = AutoChestTimeParams(125.0f);
    EXPECT_EQ(minutes.h, "");
    EXPECT_NE(minutes.m.find("02"), std::string::npos);
    EXPECT_NE(minutes.s.find("05"), std::string::npos);
}

TEST_F(AutoChestTest, WithoutTheUpgradeTheBuyButtonIsHiddenAndTheCountAndTimeStillShow) {
    party->AutoChestSecondsRemaining = 125.0f;
    widget->UpdateVisual();
    EXPECT_FALSE(widget->BuyButton->GetNode().activeSelf());
    const auto& shown = widget->TimerLocalize->Parameters();
    EXPECT_TRUE(std::any_of(shown.begin(), shown.end(),
                            [](const auto& p) { return p.first == "m" && p.second.find("02") != std::string::npos; }));
    // Without an upgrade there is no price, so the press must not open the conversion even though
    // the party has no element.
    widget->OnBuyButtonSelected();
    EXPECT_EQ(conversions, 0);
    GiveUpgrade(3.0f);
    widget->UpdateVisual();
    EXPECT_TRUE(widget->BuyButton->GetNode().activeSelf());
}

TEST_F(AutoChestTest, ABoughtUpgradeAddsItsWholeChargesOnlyForItsOwnPurchase) {
    // The fraction is dropped and not rounded, so 2.9 adds two charges.
    GiveUpgrade(2.9f);
    party->elementEarned.SetValue(BigInteger(100));
    std::shared_ptr<Purchase> asked;
    Heard<std::shared_ptr<Purchase>> request(&Asset<GameEventPurchase>("SE_PurchaseRequest"));
    // Keeps the very object the panel sent, because the success event is matched to that purchase.
    request.onRaise = [&](const std::shared_ptr<Purchase>& p) { asked = p; };
    widget->OnBuyButtonSelected();
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->LongAmount, 40);
    auto& answer = Asset<GameEventPurchase>("SE_PurchaseRequestSuccess");
    auto other = std::make_shared<Purchase>();
    other->PurchaseSuccess = true;
    // Another purchase succeeding on the same shared event must not add charges here.
    answer.Raise(other);
    EXPECT_EQ(party->AutoChestCount, 0);
    asked->PurchaseSuccess = true;
    answer.Raise(asked);
    EXPECT_EQ(party->AutoChestCount, 2);
    EXPECT_GE(gateway.Count("SaveCharacterParty"), 1);
}

TEST_F(AutoChestTest, TooLittleElementOpensTheConversionInsteadOfBuying) {
    // The party has earned no element, so the cost of 40 can't be met: no request goes out and the
    // conversion opens once.
    GiveUpgrade(3.0f);
    Heard<std::shared_ptr<Purchase>> request(&Asset<GameEventPurchase>("SE_PurchaseRequest"));
    widget->OnBuyButtonSelected();
    EXPECT_EQ(request.count, 0);
    EXPECT_EQ(conversions, 1);
}

}  // namespace
}  // namespace vr::test
