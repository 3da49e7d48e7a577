// The balance widgets and the stat box on a canvas: gold counts up only for
// gains above 50 and ends on the newest balance, also when cut short; the XP
// gauge tweens to its width and never reads NaN; the prestige-point widget's
// spend button; a stat box bursts only when its value rises.

#include "ProgressionScreenFixture.h"
#include "common/QMBigInteger.h"
#include "platform/ui/ParticleBurst.h"
#include "platform/ui/Text.h"
#include "progression/screens/BalanceWidgets.h"
#include "progression/screens/StatWidgets.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vr::test {
namespace {

// Exercises the gold, XP, prestige-point and stat widgets on a live canvas by changing the data
// they read and then raising the matching event, as game code would. The fixture holds gold as two
// running totals, earned and spent, and the widget shows their difference. Tests build a widget
// into a named slot, let the driver run frames, change a total and read back the text or width by
// node path. Waits are chosen to outlast an animation or to interrupt it partway. The XP fraction
// is also checked alone, without a canvas.
class BalanceWidgetsTest : public ProgressionScreenFixture {
protected:
    BalanceWidgetsTest() {
        Asset<QMBigIntegerVariable>("SO_GoldEarned").Value = std::make_shared<QMBigInteger>(BigInteger(0));
        Asset<QMBigIntegerVariable>("SO_GoldSpent").Value = std::make_shared<QMBigInteger>(BigInteger(0));
    }

    // Takes the new lifetime total, not an increment: Earn(50) followed by Earn(101) is a gain of
    // 51. The event has to follow the write, since it is what tells the widget to read the totals
    // again.
    void Earn(std::int64_t total) {
        Asset<QMBigIntegerVariable>("SO_GoldEarned").Value->SetValue(BigInteger(total));
        Asset<GameEvent>("SE_GoldBalanceUpdated").Raise();
    }
    void Spend(std::int64_t total) {
        Asset<QMBigIntegerVariable>("SO_GoldSpent").Value->SetValue(BigInteger(total));
        Asset<GameEvent>("SE_GoldBalanceUpdated").Raise();
    }
    std::string Gold() { return Text("GoldSlot/GoldBalance/Value"); }
    float FillWidth() { return driver.Read("XPSlot/XPBalance/Gauge/Fill").rect.w; }
};

TEST_F(BalanceWidgetsTest, AGainOfFiftyShowsAtOnceAndFiftyOneCountsUpOverASecond) {
    GoldBalanceScript& gold = BuildGoldBalance(Slot("GoldSlot"), binder);
    driver.Frames(2);
    Earn(50);
    EXPECT_EQ(Gold(), "50");
    EXPECT_FALSE(gold.CountingUp());
    // The balance goes from 50 to 101, a gain of 51 and so the smallest that animates; the earlier
    // step from 0 to 50 sat exactly on the limit and jumped.
    Earn(101);
    driver.Frames(1);
    EXPECT_TRUE(gold.CountingUp());
    EXPECT_NE(Gold(), "101");
    driver.Wait(1.1);
    EXPECT_EQ(Gold(), "101");
    EXPECT_FALSE(gold.CountingUp());
}

TEST_F(BalanceWidgetsTest, SpendingJumpsAndSpendingAboveEarningsShowsZero) {
    BuildGoldBalance(Slot("GoldSlot"), binder);
    driver.Frames(2);
    Earn(40);
    Spend(30);
    EXPECT_EQ(Gold(), "10");
    // Spent is a total too, so this is 40 - 90 = -50, which the widget shows as 0 instead of a
    // negative number.
    Spend(90);
    EXPECT_EQ(Gold(), "0");
}

TEST_F(BalanceWidgetsTest, ASecondGainDuringACountEndsOnTheNewestBalance) {
    BuildGoldBalance(Slot("GoldSlot"), binder);
    driver.Frames(2);
    Earn(500);
    driver.Wait(0.3);
    // Arrives 0.3 s into the count towards 500. The wait that follows is longer than a whole
    // count, so the text must have settled on 2000 and not on the first target.
    Earn(2000);
    driver.Wait(1.2);
    // Four digits at most: the short form.
    EXPECT_EQ(Gold(), "2K");
}

TEST_F(BalanceWidgetsTest, ACountCutShortBySwitchingOffStillWritesItsFinalValue) {
    GoldBalanceScript& gold = BuildGoldBalance(Slot("GoldSlot"), binder);
    driver.Frames(2);
    Earn(900);
    driver.Wait(0.2);
    // No frame runs between switching the node off and the checks, so the deactivation itself has
    // to end the count and write 900. The text is read from the component because the node is now
    // inactive.
    gold.GetNode().SetActive(false);
    EXPECT_FALSE(gold.CountingUp());
    EXPECT_EQ(gold.GoldBalanceText->text(), "900");
}

// One XP balance and the fill width it should settle at, measured against the 1600 XP the next
// level costs.
struct GaugeCase {
    std::int64_t xp;
    float width;
};

class XPGaugeWidths : public BalanceWidgetsTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(XPGaugeWidths, TweenToTheShareOfTheNextLevelsCost) {
    // The balance is set before the widget is built, so the first visual update already has the
    // final target to tween to.
    GiveXP(GetParam().xp);
    XPBalanceScript& xp = BuildXPBalance(Slot("XPSlot"), binder);
    driver.Frames(1);
    // Already at the empty width, a tween to it ends at once.
    EXPECT_EQ(xp.Animating(), GetParam().width != XPBalanceScript::minWidth);
    driver.Wait(0.3);
    EXPECT_FALSE(xp.Animating());
    EXPECT_FALSE(std::isnan(xp.XpPercentage));
    EXPECT_NEAR(FillWidth(), GetParam().width, 0.01f);
}

// The width runs from 24 to 98 with the share of the cost: 800 of 1600 is one half, so 24 + 0.5 *
// 74 = 61. A balance of 5000 is held at the full 98 instead of overshooting.
INSTANTIATE_TEST_SUITE_P(Cases, XPGaugeWidths,
                         ::testing::Values(GaugeCase{0, 24.0f}, GaugeCase{1600, 98.0f}, GaugeCase{5000, 98.0f},
                                           GaugeCase{800, 61.0f}));

// A paused game stops its clock, not its pages: the gauge and the count-up
// still reach what they show.
TEST_F(BalanceWidgetsTest, TheGaugeAndTheCountUpFinishWhileTheGameIsPaused) {
    GiveXP(1600);
    XPBalanceScript& xp = BuildXPBalance(Slot("XPSlot"), binder);
    GoldBalanceScript& gold = BuildGoldBalance(Slot("GoldSlot"), binder);
    driver.Frames(2);
    // The gauge was built before the clock stops, while the gold count starts after it, so both
    // have to finish on time that ignores the time scale.
    engine.GetTime().setTimeScale(0.0f);
    Earn(500);
    driver.Wait(1.1);
    EXPECT_FALSE(xp.Animating());
    EXPECT_NEAR(FillWidth(), XPBalanceScript::maxWidth, 0.01f);
    EXPECT_FALSE(gold.CountingUp());
    EXPECT_EQ(Gold(), "500");
}

TEST(XPFractionTest, ANonPositiveBalanceIsZeroAndACoveredCostIsOne) {
    // With both numbers at zero the balance rule wins and gives 0; a plain 0/0 would be NaN. The 5
    // against 0 case below gives 1, so a cost of zero is never used as a divisor.
    EXPECT_EQ(XPBalanceScript::XpFraction(BigInteger(0), BigInteger(0)), 0.0f);
    EXPECT_EQ(XPBalanceScript::XpFraction(BigInteger(-5), BigInteger(100)), 0.0f);
    EXPECT_EQ(XPBalanceScript::XpFraction(BigInteger(5), BigInteger(0)), 1.0f);
    EXPECT_EQ(XPBalanceScript::XpFraction(BigInteger(100), BigInteger(100)), 1.0f);
    EXPECT_NEAR(XPBalanceScript::XpFraction(BigInteger(25), BigInteger(100)), 0.25f, 1e-5f);
}

TEST_F(BalanceWidgetsTest, TheXPTextShowsBalanceAndCost) {
    GiveXP(400);
    BuildXPBalance(Slot("XPSlot"), binder);
    driver.Frames(2);
    EXPECT_EQ(Text("XPSlot/XPBalance/Value"), "400/1,600");
}

TEST_F(BalanceWidgetsTest, ACharacterWithoutPrestigePointsCannotPressSpend) {
    PPBalanceWIdget& widget = BuildPPBalanceWidget(Slot("PPSlot", 400.0f), binder, {});
    widget.SetPlayerCharacter(character);
    widget.UpdateVisual();
    driver.Frames(1);
    EXPECT_FALSE(driver.Read("PPSlot/PPBalanceWidget/SpendButton").interactable);
    // Writing the field notifies nobody; the button and the text change only once the balance
    // event below is raised.
    character->PPBalance = 3;
    Asset<GameEvent>("SE_PrestigePointBalanceUpdated").Raise();
    driver.Frames(1);
    EXPECT_TRUE(driver.Read("PPSlot/PPBalanceWidget/SpendButton").interactable);
    EXPECT_EQ(Text("PPSlot/PPBalanceWidget/Balance"), "Prestige points: 3");
}

// Raises update events by hand after editing the stat record, because the box compares the new
// value with the one it last showed. The first rise to 12 must burst at once, with no frame in
// between.
TEST_F(BalanceWidgetsTest, AStatBoxBurstsOnlyWhenItsValueRises) {
    BuildStatsBar(Slot("StatsSlot", 520.0f, 66.0f), binder, SubscreenName::NotSet);
    driver.Frames(1);
    auto* burst = driver.FindNode("StatBox Str/Explosion")->GetComponent<ui::ParticleBurst>();
    Record(*character, Stat::Str).current = 12;
    Asset<GameEventStatUpdate>("StatUpdateEvent").Raise(Stat::Str);
    EXPECT_GT(burst->AliveCount(), 0);
    EXPECT_EQ(Text("StatBox Str/Amount"), "12");
    // Lets the first burst die out completely. Particles still alive from it would make the check
    // after the drop to 9 meaningless.
    driver.Wait(1.0);
    ASSERT_EQ(burst->AliveCount(), 0);
    Record(*character, Stat::Str).current = 9;
    Asset<GameEventStatUpdate>("StatUpdateEvent").Raise(Stat::Str);
    EXPECT_EQ(burst->AliveCount(), 0);
    EXPECT_EQ(Text("StatBox Str/Amount"), "9");
    Asset<GameEventStatUpdate>("StatUpdateEvent").Raise(Stat::Dex);
    EXPECT_EQ(Text("StatBox Str/Amount"), "9");
}

}  // namespace
}  // namespace vr::test
