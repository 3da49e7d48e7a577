// The level-up button and modal driven through the UI: the button's label and
// state for enough XP, a shortfall element covers, a shortfall it does not,
// and a run that forbids levelling; the tap that levels up and the tap that
// converts element with the amount the modal showed.

#include "ProgressionScreenFixture.h"
#include "framework/CombatModeVariable.h"
#include "progression/screens/LevelUpModal.h"
#include "store/records/Products.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// Drives the level-up flow from the button in its slot to the modal it opens, with the test
// standing in for the modal manager and the tracker. Recorders catch the events the screens raise,
// and the tests raise the answers themselves: a conversion response or a prestige result. XP,
// element, combat mode and character are set before the modal opens, so its first drawing already
// reflects them. The prestige info modal is built straight from its template instead.
class LevelUpScreensTest : public ProgressionScreenFixture {
protected:
    // Builds the button, taps it and picks the modal out of the recorded add-modal event. Nothing
    // here puts an opened modal on the canvas, so the helper calls RenderContents itself and runs
    // two frames before handing the modal back. Set up balances and mode before calling it.
    LevelUpModal& Open() {
        engine::Node& slot = Slot("LevelUpSlot", 260.0f, 44.0f);
        PrestigeHooks hooks;
        // Captures the fixture and reads the flag at call time, so a test can set doublerOffered
        // at any moment before the modal asks.
        hooks.PPDoublerOffered = [this] { return doublerOffered; };
        BuildLevelUpButton(slot, binder, hooks, SubscreenName::NotSet);
        driver.Frames(1);
        EXPECT_TRUE(driver.Tap("LevelUpSlot/LevelUpButton"));
        LevelUpModal* modal = opened.raises.empty() ? nullptr : dynamic_cast<LevelUpModal*>(std::get<0>(opened.raises.back()));
        EXPECT_NE(modal, nullptr);
        modal->RenderContents(canvas);
        driver.Frames(2);
        return *modal;
    }

    // As a member it is listening before any test body runs, so the tap inside Open cannot slip
    // past it. Later modals are appended, which is why the last entry is the one read.
    Recorder<IModalView*> opened{Asset<GameEventIModalView>("AddModalViewGameEvent")};
    bool doublerOffered = false;
};

struct ButtonCase {
    // Becomes the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    std::int64_t xp;
    std::int64_t element;
    CombatMode mode;
    const char* label;
    bool interactable;
    // Expected visibility of the shortfall text. It stays hidden when the mode forbids levelling,
    // even if XP is missing.
    bool insufficientShown;
    bool invalidShown;
};

class LevelUpButtonStates : public LevelUpScreensTest, public ::testing::WithParamInterface<ButtonCase> {};

// The label follows the balances alone, while the mode decides whether the button can be pressed.
// In the tower 5000 XP still reads \"Level UP!\" but is disabled; in the dungeon case 1600 XP are
// missing and it reads \"Store!\", yet only the mode warning shows.
TEST_P(LevelUpButtonStates, ShowTheRightActionForTheBalanceAndTheRun) {
    const ButtonCase& c = GetParam();
    GiveXP(c.xp);
    GiveElement(c.element);
    Asset<CombatModeVariable>("SO_CurrentCombatMode").SetValue(c.mode);
    Open();
    EXPECT_EQ(Text("LevelUpModal (Clone)/Container/LevelUpButton/Label"), c.label);
    EXPECT_EQ(driver.Read("LevelUpModal (Clone)/Container/LevelUpButton").interactable, c.interactable);
    EXPECT_EQ(driver.Read("LevelUpModal (Clone)/Container/InsufficientXPRect").active, c.insufficientShown);
    EXPECT_EQ(driver.Read("LevelUpModal (Clone)/Container/InvalidCombatModeRect").active, c.invalidShown);
    EXPECT_EQ(Text("LevelUpModal (Clone)/Container/XPCost"), "Cost: 1600 XP and all your gold");
}

// The two 1505 cases sit on either side of the limit: 10 element give 100 XP and cover the missing
// 95, while 9 give only 90, so the button sends the player to the store.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelUpButtonStates,
    ::testing::Values(
        ButtonCase{"Enough", 1600, 0, CombatMode::Questing, "Level UP!", true, false, false},
        // Short by 95 at 10 XP an element: 10 element cover it.
        ButtonCase{"ConvertCovers", 1505, 10, CombatMode::NonCombat, "Convert", true, true, false},
        ButtonCase{"ElementShort", 1505, 9, CombatMode::NonCombat, "Store!", true, true, false},
        ButtonCase{"InTheTower", 5000, 0, CombatMode::Tower, "Level UP!", false, false, true},
        ButtonCase{"InADungeon", 0, 0, CombatMode::Vaultreach, "Store!", false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The shortfall is 1600 - 1505 = 95, and at 10 XP an element 9.5 is rounded up to 10 whole
// element.
TEST_F(LevelUpScreensTest, TheShortfallTextNamesTheXPAndTheElementTheConversionTakes) {
    GiveXP(1505);
    GiveElement(10);
    Open();
    EXPECT_EQ(Text("LevelUpModal (Clone)/Container/InsufficientXPRect"),
              "You need 95 more XP. Convert 10 element into XP?");
}

TEST_F(LevelUpScreensTest, TappingWithEnoughXPRequestsTheLevelUpOnceAndDisablesTheButton) {
    Recorder<> requested(Asset<GameEvent>("SE_RequestPrestige"));
    GiveXP(2000);
    Open();
    ASSERT_TRUE(driver.Tap("LevelUpModal (Clone)/Container/LevelUpButton"));
    EXPECT_EQ(requested.raises.size(), 1u);
    // The button goes dead as soon as the request is out, so a second tap cannot ask for another
    // level before the answer comes.
    EXPECT_FALSE(driver.Read("LevelUpModal (Clone)/Container/LevelUpButton").interactable);
}

TEST_F(LevelUpScreensTest, ConvertAsksForTheElementShownAndASuccessTurnsTheButtonIntoLevelUp) {
    GiveXP(1505);
    GiveElement(10);
    LevelUpModal& modal = Open();
    // Has to be attached before the tap, since it only hears raises that happen while it exists.
    Recorder<std::shared_ptr<CurrencyConversionRequest>> asked(
        Asset<GameEventCurrencyConversionRequest>("SE_RequestCurrencyConvert"));
    ASSERT_TRUE(driver.Tap("LevelUpModal (Clone)/Container/LevelUpButton"));
    ASSERT_EQ(asked.raises.size(), 1u);
    const auto request = std::get<0>(asked.raises.back());
    EXPECT_EQ(request->FromCurrency, PurchaseCurrency::Element);
    EXPECT_EQ(request->ToCurrency, PurchaseCurrency::XP);
    EXPECT_EQ(request->FromCurrencyAmount, modal.ElementNeeded());
    // Pins the number itself as well; matching the modal's own figure alone would pass even if
    // both were wrong.
    EXPECT_EQ(request->FromCurrencyAmount, 10);
    // The tracker's answer: the element bought the XP.
    GiveXP(1605);
    // The response carries the same request object back with its Success flag set. The XP has
    // already been raised to 1505 + 10 * 10 = 1605, which covers 1600, so the redraw finds a level
    // that can be bought.
    request->Success = true;
    Asset<GameEventCurrencyConversionRequest>("SE_CurrencyConvertResponse").Raise(request);
    driver.Frames(1);
    EXPECT_EQ(Text("LevelUpModal (Clone)/Container/LevelUpButton/Label"), "Level UP!");
}

TEST_F(LevelUpScreensTest, WithoutACharacterTheButtonCannotBePressed) {
    // Cleared before the button is built, so both the button and the modal have to cope with a
    // null character from their first update.
    Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = nullptr;
    Open();
    EXPECT_FALSE(driver.Read("LevelUpModal (Clone)/Container/LevelUpButton").interactable);
}

TEST_F(LevelUpScreensTest, TheDoublerCanBePressedOnlyWhenTheTrackerOffersIt) {
    doublerOffered = false;
    Open();
    // The hook answers false, which disables the button, but its label still quotes the price.
    EXPECT_FALSE(driver.Read("LevelUpModal (Clone)/Container/PPDoublerButton").interactable);
    EXPECT_EQ(Text("LevelUpModal (Clone)/Container/PPDoublerButton/Label"), "Double them for 25 element");
}

TEST_F(LevelUpScreensTest, ThePrestigeInfoShowsTheRewardsPartsAndTheDoubledRowOnlyWhenDoubled) {
    PrestigeRewardBreakdown reward;
    reward.GoldPart = 12;
    reward.RenownPart = 3;
    reward.Total = 15;
    reward.BoostPercent = 100;
    PrestigeHooks hooks;
    // Returns the local by reference capture, so the edits to reward further down reach the modal
    // at its next UpdateVisual without rebuilding it.
    hooks.RewardBreakdown = [&reward] { return reward; };
    auto made = MakePrestigeModalTemplate(engine.GetScene(), binder, hooks);
    PrestigeModalView* info = made.Instantiate();
    info->UpdateVisual();
    info->RenderContents(canvas);
    driver.Frames(2);
    EXPECT_EQ(Text("PrestigeModalView (Clone)/Container/Rows/GoldRow/Amount"), "12");
    EXPECT_EQ(Text("PrestigeModalView (Clone)/Container/Rows/TotalRow/Amount"), "15");
    EXPECT_FALSE(driver.Read("PrestigeModalView (Clone)/Container/Rows/TwoXRect").active);
    EXPECT_EQ(Text("PrestigeModalView (Clone)/Container/Rows/Boost"), "Boosts: 100%");
    reward.DoubledPart = 15;
    // The doubled part equals the first total, 12 + 3 = 15, and brings the sum to 30. The modal
    // shows the Total it is given, so the test has to keep both fields in step.
    reward.Total = 30;
    info->UpdateVisual();
    driver.Frames(1);
    EXPECT_TRUE(driver.Read("PrestigeModalView (Clone)/Container/Rows/TwoXRect").active);
    EXPECT_EQ(Text("PrestigeModalView (Clone)/Container/Rows/TotalRow/Amount"), "30");
}

TEST_F(LevelUpScreensTest, ASuccessfulLevelUpRemovesTheModalAndARefusalLeavesIt) {
    GiveXP(2000);
    LevelUpModal& modal = Open();
    Recorder<IModalView*> removed(Asset<GameEventIModalView>("SE_RemoveModalView"));
    // A refusal raises the same event with false, and the modal must not ask to be removed, so the
    // player can still act on it. Only true leads to one removal request, carrying this very
    // modal.
    Asset<GameEventBool>("SE_PrestigeSuccess").Raise(false);
    EXPECT_TRUE(removed.raises.empty());
    Asset<GameEventBool>("SE_PrestigeSuccess").Raise(true);
    ASSERT_EQ(removed.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(removed.raises.back()), &modal);
}

}  // namespace
}  // namespace vr::test
