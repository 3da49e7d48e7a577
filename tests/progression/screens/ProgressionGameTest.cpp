// The progression screens in the game as the executable composes it: the
// boost purchase after a level-up and from the header's prestige points, and
// the allocation amount the moves page cycles and its rows allocate.

#include "support/GameScreens.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "buffs/screens/BoostScreens.h"
#include "characters/records/PlayerCharacter.h"
#include "common/BigInteger.h"
#include "framework/GameEventAliases.h"
#include "framework/Variables.h"
#include "platform/engine/Node.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/screens/MoveScreenWidgets.h"
#include "support/EventRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr::test {
namespace {

// Runs the composed game through the page and modal taps a player would make, so real trackers and
// the modal manager answer the events. One test follows a level-up into the boost purchase and
// then opens the same purchase from the header. The other cycles the allocation amount and checks
// after each tap that the saved settings, the shared selection and the button's label agree. Waits
// between taps give modals time to open and close.
class ProgressionGameTest : public vr::testing::GameScreenTest {
protected:
    ProgressionGameTest() : GameScreenTest("vr-progression-game") {}

    // Gives null both when the modal is absent and when its node is only waiting to be destroyed,
    // so a closing modal does not count as open. Look it up again after each step instead of
    // keeping the pointer.
    BoostPurchaseModal* Purchase() {
        engine::Node* node = driver->FindNode("BoostPurchaseModal (Clone)");
        return node && !node->IsDestroyPending() ? node->GetComponent<BoostPurchaseModal>() : nullptr;
    }
    void ClosePurchase() {
        ASSERT_TRUE(driver->Tap("BoostPurchaseModal (Clone)/Container/CloseButton"));
        driver->Wait(0.3f);
        ASSERT_EQ(Purchase(), nullptr);
    }
};

TEST_F(ProgressionGameTest, ALevelUpLandsOnTheBoostPurchaseAndTheHeadersPrestigePointsOpenItToo) {
    // 2000 covers the cost of 1600, so the modal offers the level-up itself and no conversion. The
    // event after it lets the widgets pick up the new balance.
    pc->xPEarned.SetValue(BigInteger(2000));  // level 2 costs 1600
    Asset<GameEvent>("XPBalanceUpdatedEvent").Raise();
    OpenPage("Character", "CharacterScreen");
    ASSERT_TRUE(driver->Tap("CharacterScreen/LevelUpSlot/LevelUpButton"));
    driver->Wait(0.5f);
    ASSERT_TRUE(driver->Tap("LevelUpModal (Clone)/Container/LevelUpButton"));
    driver->Wait(1.0f);
    ASSERT_EQ(pc->CurrentLevel, 2);
    EXPECT_EQ(driver->FindNode("LevelUpModal (Clone)"), nullptr) << "the level-up modal gives way";
    ASSERT_NE(Purchase(), nullptr) << "the player lands on spending the new prestige points";
    EXPECT_EQ(Purchase()->playerCharacter, pc);
    // Compared with the character's own balance and not a fixed number, since the level-up has
    // just paid out the points.
    EXPECT_EQ(Text("BoostPurchaseModal (Clone)/Container/BalanceRect/Balance"),
              "Prestige points: " + std::to_string(pc->PPBalance));
    // The first purchase must be gone before the header is tapped; otherwise the later check could
    // find the old modal and prove nothing.
    ClosePurchase();

    ASSERT_TRUE(driver->Tap("PPBalanceSlot/PPBalanceButton"));
    driver->Wait(0.3f);
    ASSERT_NE(Purchase(), nullptr) << "the header's prestige points open the purchase";
    EXPECT_EQ(Purchase()->playerCharacter, pc);
    ClosePurchase();
}

TEST_F(ProgressionGameTest, TheAllocationButtonCyclesTheSavedChoiceThatTheMoveRowsAllocateBy) {
    OpenPage("Character", "MovesScreen");
    auto& settings = *Asset<PlayerSettingsVariable>("SO_PlayerSettings").Value;
    auto& selected = Asset<SelectedResourceEnum>("SelectedResourceAmount");
    const auto* row = driver->FindNode("MoveRows/MoveRow 0")->GetComponent<InstancedMoveRow>();
    // Compares addresses, not values: the row must point at the very asset the button changes, or
    // a later tap would not reach it.
    EXPECT_EQ(row->CurrentResourceAmount, &selected) << "the rows read the choice the tracker and the button fill";

    const std::string button = "AllocationAmountSlot/ResourceAmountSelector";
    vr::testing::EventRecorder<NumericalResourceAmountType> numerical(
        Asset<GameEventOfNumericalResourceAmountType>("SE_ChangeNumericalResourceAllocAmount"));
    EXPECT_EQ(Text(button + "/Label"), "+1");
    // Starts from +1, so the first tap gives +10, and the fifth wraps round to +1 again.
    const std::vector<std::pair<NumericalResourceAmountType, const char*>> numericalCycle = {
        {NumericalResourceAmountType::Ten, "+10"},   {NumericalResourceAmountType::Fifty, "+50"},
        {NumericalResourceAmountType::Hundred, "+100"}, {NumericalResourceAmountType::Max, "Max"},
        {NumericalResourceAmountType::One, "+1"}};
    for (const auto& [amount, text] : numericalCycle) {
        ASSERT_TRUE(driver->Tap(button));
        driver->Frames(2);
        EXPECT_EQ(settings.NumericalResourceAllocAmount, amount);
        EXPECT_EQ(selected.CurrentNumericalSelection, amount);
        EXPECT_EQ(Text(button + "/Label"), text);
    }
    // One event for each tap, five in all, including the one that wraps.
    EXPECT_EQ(numerical.raises.size(), numericalCycle.size());
    // The loop ended on One, so this sixth tap moves to Ten, and AddButtonAmount then gives 10
    // with 500 passed in.
    ASSERT_TRUE(driver->Tap(button));
    EXPECT_EQ(AddButtonAmount(selected, 500), 10) << "one tap on a move's add button now gives ten";

    // The type is switched by hand in both places, the saved settings and the shared selection, so
    // that they stay in step as the button moves on.
    settings.ResourceAllocationType = ResourceAllocationType::Percent;
    selected.CurrentAllocationType = ResourceAllocationType::Percent;
    // Percent amounts live in fields of their own, so this cycle starts from One although the
    // numerical choice now stands at Ten. It has four steps and wraps after Max.
    const std::vector<std::pair<ResourceAmountType, const char*>> percentCycle = {
        {ResourceAmountType::TenPercent, "+10%"}, {ResourceAmountType::FiftyPercent, "+50%"},
        {ResourceAmountType::Max, "Max"}, {ResourceAmountType::One, "+1"}};
    for (const auto& [amount, text] : percentCycle) {
        ASSERT_TRUE(driver->Tap(button));
        driver->Frames(2);
        EXPECT_EQ(settings.ResourceAllocationAmount, amount);
        EXPECT_EQ(selected.CurrentSelection, amount);
        EXPECT_EQ(Text(button + "/Label"), text);
    }
}

}  // namespace
}  // namespace vr::test
