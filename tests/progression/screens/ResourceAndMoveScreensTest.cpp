// The resource modal's texts and the move row's buttons, driven through the
// UI: the rate and the time to the cap in each of its patterns (days
// included), the not-growing texts, a gauge whose cap is 0; the add button's
// label and state per allocation choice, and the price button's amount.

#include "ProgressionScreenFixture.h"
#include "progression/ResourceInfoVariable.h"
#include "progression/records/AbilityMove.h"
#include "progression/records/InstancedMove.h"
#include "progression/screens/MoveScreenWidgets.h"
#include "progression/screens/ResourceWidgets.h"
#include "store/records/Products.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vr::test {
namespace {

// One row of the table below: a number of seconds and the exact text it must give.
struct TimeCase {
    std::int64_t seconds;
    const char* text;
};

class TimeToCapTexts : public ::testing::TestWithParam<TimeCase> {};

// The largest part that isn't zero picks the pattern. It's written without padding, and the
// smaller parts after it with two digits, so 120 gives "2m:00s" while 30 stays a bare "30".
TEST_P(TimeToCapTexts, UseThePatternOfTheLargestPart) {
    EXPECT_EQ(TimeToCapText(GetParam().seconds), GetParam().text);
}

// 3700 is 3600 + 60 + 40, hence one hour, one minute and forty seconds. 86399 is the last second
// before the day pattern takes over at 86400, and a negative time reads as "0".
INSTANTIATE_TEST_SUITE_P(Cases, TimeToCapTexts,
                         ::testing::Values(TimeCase{120, "2m:00s"}, TimeCase{30, "30"}, TimeCase{0, "0"},
                                           TimeCase{3700, "1h:01m:40s"}, TimeCase{86399, "23h:59m:59s"},
                                           // A day or more shows its days instead of dropping them.
                                           TimeCase{86400, "1d:00h:00m:00s"},
                                           TimeCase{2 * 86400 + 3661, "2d:01h:01m:01s"},
                                           TimeCase{-5, "0"}));

// A cap of 0 or below gives 0 before any division can matter, and a NaN amount gives 0 too. 8 of 4
// would be 2 and is held at 1, so a gauge fed with the result can't overfill.
TEST(SafeFractionTest, NeverGivesNaNOrLeavesZeroToOne) {
    EXPECT_EQ(SafeFraction(5.0f, 0.0f), 0.0f);
    EXPECT_EQ(SafeFraction(5.0f, -3.0f), 0.0f);
    EXPECT_EQ(SafeFraction(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(SafeFraction(std::numeric_limits<float>::quiet_NaN(), 4.0f), 0.0f);
    EXPECT_EQ(SafeFraction(8.0f, 4.0f), 1.0f);
    EXPECT_FLOAT_EQ(SafeFraction(1.0f, 4.0f), 0.25f);
}

class ResourceModalTest : public ProgressionScreenFixture {
protected:
    // Sets up an unlocked Mana pool with a cap of 100. The party is handed to the resource info
    // before SetFrom runs, and the tests set earned and spent afterwards, before or after opening
    // the modal.
    ResourceModalTest() {
        Version().ResourcesConfig.ReallocateCost = 100;
        Asset<ResourceInfoVariable>("SO_ResourceInfo_Mana").SO_CharacterParty = &Asset<CharacterPartyVariable>("SO_CharacterParty");
        character->ManaInfo.max = 100;
        character->ManaInfo.unlocked = true;
        Asset<ResourceInfoVariable>("SO_ResourceInfo_Mana").SetFrom(character);
        // Two seconds a point, which the modal shows as a rate of 1 / 2 = 0.5 per second.
        Asset<FloatVariable>("ManaAchieveTime").Value = 2.0f;
    }

    // Builds a modal from its template and renders it on the canvas. The resource type is set
    // before RenderContents so that the first render is already for Mana. The template is a local
    // and ends with this method, while the returned modal goes on being used by the tests.
    ResourceInfoModal& Open() {
        auto made = MakeResourceInfoModalTemplate(engine.GetScene(), binder, {});
        ResourceInfoModal* modal = made.Instantiate();
        modal->ResourceType = ResourceType::Mana;
        modal->RenderContents(canvas);
        driver.Frames(2);
        return *modal;
    }

    // Paths go through the "(Clone)" name of the instance, not the template. Line returns a text
    // whether or not its node is visible, so a test that cares about visibility asks Shown as
    // well.
    std::string Line(const std::string& name) { return Text("ResourceInfoModal (Clone)/Container/" + name); }
    bool Shown(const std::string& name) { return driver.Read("ResourceInfoModal (Clone)/Container/" + name).active; }
};

// 100 - 40 leaves 60 points at 2 s each, 120 s in all, hence "2m:00s".
TEST_F(ResourceModalTest, AGrowingResourceShowsItsRateAndTheTimeToTheCap) {
    character->ManaInfo.earned = 40;
    Open();
    EXPECT_EQ(Line("PerSec"), "0.5 Mana per second");
    EXPECT_EQ(Line("TimeToCap"), "Full in 2m:00s");
    EXPECT_EQ(Line("Cap"), "Cap: 100 Mana");
    EXPECT_FALSE(Shown("ResourceNotGoing"));
}

// The cap is raised after the constructor's SetFrom, and the modal must still use the new one.
// 99998 s is one day (86400) and 13598 s, which is 3 h (10800), 46 min (2760) and 38 s.
TEST_F(ResourceModalTest, ALongWayToTheCapShowsItsDays) {
    character->ManaInfo.max = 50000;
    character->ManaInfo.earned = 1;
    Open();
    // 49999 points at 2 s each: 99998 s.
    EXPECT_EQ(Line("TimeToCap"), "Full in 1d:03h:46m:38s");
}

// One text node carries both reasons: a pool at its cap (100 of 100) and a pool that has earned
// nothing. While it shows, the rate and the time to the cap are hidden, as neither would mean
// anything.
TEST_F(ResourceModalTest, ACappedOrUnstartedResourceSaysWhyItIsNotGrowing) {
    character->ManaInfo.earned = 100;
    ResourceInfoModal& capped = Open();
    EXPECT_TRUE(Shown("ResourceNotGoing"));
    EXPECT_FALSE(Shown("PerSec"));
    EXPECT_FALSE(Shown("TimeToCap"));
    EXPECT_EQ(Line("ResourceNotGoing"), "Your Mana is full. Buy more cap to keep it growing.");
    character->ManaInfo.earned = 0;
    // The pool was changed directly and no event was raised, so the open modal is refreshed by
    // hand.
    capped.UpdateVisual();
    driver.Frames(1);
    EXPECT_EQ(Line("ResourceNotGoing"), "Your Mana has not started to grow yet.");
}

// The offer depends on spent points: it is hidden at spent 0 and appears at 30. The price is the
// 100 set in the constructor, and the purchase raised by the tap must carry the same amount as the
// modal's own ReallocateCost.
TEST_F(ResourceModalTest, TheReallocationOfferShowsThePriceThePurchaseAsksForOnlyWithPointsToReturn) {
    character->ManaInfo.earned = 40;
    ResourceInfoModal& modal = Open();
    EXPECT_FALSE(Shown("ButtonContainer"));
    character->ManaInfo.spent = 30;
    modal.UpdateVisual();
    driver.Frames(1);
    ASSERT_TRUE(Shown("ButtonContainer"));
    EXPECT_EQ(Line("ButtonContainer/ReallocateButton/GoldCost"), "100");
    // The recorder has to exist before the tap, or the request would be raised with nobody keeping
    // it.
    Recorder<std::shared_ptr<Purchase>> asked(Asset<GameEventPurchase>("SE_PurchaseRequest"));
    // The gold is put both on the character and in the shared gold variable. 150 covers the price
    // of 100, so a lack of gold can't stop the request.
    character->goldEarned.SetValue(BigInteger(150));
    Asset<QMBigIntegerVariable>("SO_GoldEarned").Value = std::make_shared<QMBigInteger>(BigInteger(150));
    ASSERT_TRUE(driver.Tap("ResourceInfoModal (Clone)/Container/ButtonContainer/ReallocateButton"));
    ASSERT_EQ(asked.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(asked.raises.back())->LongAmount, modal.ReallocateCost());
}

// Takes the party away from the fixture and from the shared variable, so the modal opens without
// one. The fill must then be exactly 0 high, not the NaN or infinity that dividing by a zero cap
// could give. GiveElement can't be used after this, since it goes through the party.
TEST_F(ResourceModalTest, AGaugeWhoseCapIsZeroShowsEmpty) {
    party.reset();
    Asset<CharacterPartyVariable>("SO_CharacterParty").Value = nullptr;
    character->ManaInfo.earned = 40;
    Open();
    driver.Frames(2);
    const auto fill = driver.Read("ResourceInfoModal (Clone)/Container/ResourceGauge/FillContainer/FillMask").rect;
    EXPECT_EQ(fill.h, 0.0f);
    EXPECT_FALSE(std::isnan(fill.h));
}

class MoveRowTest : public ProgressionScreenFixture {
protected:
    // The character owns this single move. The row reads its name, price and prerequisite through
    // the shared definition, so a test can change the definition up to the call of Row().
    MoveRowTest() {
        Asset<SelectedResourceEnum>("SelectedResourceAmount");
        definition = MoveDefinition("MV_Slash", 10, ResourceType::Mana);
        definition->DisplayNameKey = "MOV/MOV_Slash";
        move = std::make_shared<InstancedMove>();
        move->BaseAbility = definition;
        move->MoveId = "MV_Slash";
        character->moves = {move};
        character->ManaInfo.unlocked = true;
        rows = &Slot("Rows", 540.0f, 100.0f);
    }

    // Builds the row for index 0 and then announces the move for that index. The row must exist
    // and have run a frame before the event is raised, because the event is what loads it.
    // Whatever the row should show first has to be set before this call.
    InstancedMoveRow& Row() {
        InstancedMoveRow& row = BuildMoveRow(*rows, binder, 0, 0.0f, 88.0f, {});
        driver.Frames(1);
        Asset<GameEventIntAndInstancedMove>("MoveLoadedGameEvent").Raise(0, move);
        driver.Frames(2);
        return row;
    }

    // The allocation choice is a shared asset, so changing it here changes what the row reads.
    SelectedResourceEnum& Choice() { return Asset<SelectedResourceEnum>("SelectedResourceAmount"); }

    std::shared_ptr<AbilityMove> definition;
    std::shared_ptr<InstancedMove> move;
    engine::Node* rows = nullptr;
};

// Balance goes into the pool's earned points; with nothing spent, that is what can be given.
// Percent and numerical are both filled in, but type says which of them counts.
struct AddCase {
    const char* name;
    ResourceAllocationType type;
    ResourceAmountType percent;
    NumericalResourceAmountType numerical;
    std::int32_t balance;
    const char* label;
    bool interactable;
};

// MoveRowTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class AddButtonCases : public MoveRowTest, public ::testing::WithParamInterface<AddCase> {};

// Unlocked and purchased together bring up the layer with the add button, which the first check
// confirms before the button is read.
TEST_P(AddButtonCases, LabelAndStateFollowTheChoiceAndTheBalance) {
    const AddCase& c = GetParam();
    move->IsUnlocked = true;
    move->IsPurchased = true;
    Choice().CurrentAllocationType = c.type;
    Choice().CurrentSelection = c.percent;
    Choice().CurrentNumericalSelection = c.numerical;
    character->ManaInfo.earned = c.balance;
    Row();
    EXPECT_TRUE(driver.Read("MoveRow 0/Body/UnlockedLayer").active);
    EXPECT_EQ(Text("MoveRow 0/Body/UnlockedLayer/AddResourceButton/Label"), c.label);
    EXPECT_EQ(driver.Read("MoveRow 0/Body/UnlockedLayer/AddResourceButton").interactable, c.interactable);
}

// Ten percent of 90 is 9. An empty pool gives "Add 0" with the button still enabled for a
// percentage, but "Add 1" with it disabled for the numerical maximum. A fixed amount keeps its
// label when the balance is too small: 50 of 40 reads "Add 50" and is disabled. The lambda names
// each test, so the names must stay unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddButtonCases,
    ::testing::Values(
        AddCase{"PercentOneEmpty", ResourceAllocationType::Percent, ResourceAmountType::One,
                NumericalResourceAmountType::One, 0, "Add 0", true},
        AddCase{"PercentTenOfNinety", ResourceAllocationType::Percent, ResourceAmountType::TenPercent,
                NumericalResourceAmountType::One, 90, "Add 9", true},
        AddCase{"NumericalMaxEmpty", ResourceAllocationType::Numerical, ResourceAmountType::One,
                NumericalResourceAmountType::Max, 0, "Add 1", false},
        AddCase{"NumericalFiftyOfForty", ResourceAllocationType::Numerical, ResourceAmountType::One,
                NumericalResourceAmountType::Fifty, 40, "Add 50", false},
        AddCase{"NumericalTenOfForty", ResourceAllocationType::Numerical, ResourceAmountType::One,
                NumericalResourceAmountType::Ten, 40, "Add 10", true}),
    [](const auto& info) { return std::string(info.param.name); });

// 15 earned minus the 10 given leaves 5, so the same choice of ten must disable the button right
// after the tap. Those 10 points also take the move to level 1.
TEST_F(MoveRowTest, TappingAddGivesTheChosenAmountAndTheLabelFollowsTheNewBalance) {
    move->IsUnlocked = true;
    move->IsPurchased = true;
    Choice().CurrentAllocationType = ResourceAllocationType::Numerical;
    Choice().CurrentNumericalSelection = NumericalResourceAmountType::Ten;
    character->ManaInfo.earned = 15;
    Row();
    ASSERT_TRUE(driver.Tap("MoveRow 0/Body/UnlockedLayer/AddResourceButton"));
    driver.Frames(1);
    EXPECT_EQ(move->ResourceAllocated, 10);
    EXPECT_EQ(move->CurrentLevel, 1);
    EXPECT_EQ(Text("MoveRow 0/Body/ResourcesAppliedText"), "10");
    EXPECT_FALSE(driver.Read("MoveRow 0/Body/UnlockedLayer/AddResourceButton").interactable)
        << "5 left cannot pay for 10";
}

// The move is neither unlocked nor purchased by the test, so the row offers it for its price
// instead of showing the add button.
TEST_F(MoveRowTest, AMoveForGoldShowsItsPriceAndNameOnThePriceButton) {
    definition->GoldCost = 250;
    Row();
    driver.Frames(1);
    EXPECT_TRUE(driver.Read("MoveRow 0/Body/MoveAvailableLayer").active);
    EXPECT_FALSE(driver.Read("MoveRow 0/Body/UnlockedLayer").active);
    EXPECT_EQ(Text("MoveRow 0/Body/MoveAvailableLayer/PurchaseButton/Label"), "Learn: 250 gold");
    EXPECT_EQ(Text("MoveRow 0/Body/MoveName"), "Slash");
}

// Being unlocked isn't enough to reach the add button: a move that is neither purchased nor given
// points is still offered, even at price 0.
TEST_F(MoveRowTest, AFreeMoveNeverBoughtNorGivenAnythingIsOfferedAtPriceZeroAfterAFrame) {
    move->IsUnlocked = true;
    Row();
    EXPECT_TRUE(driver.Read("MoveRow 0/Body/MoveAvailableLayer").active);
    EXPECT_EQ(Text("MoveRow 0/Body/MoveAvailableLayer/PurchaseButton/Label"), "Learn: 0 gold");
}

// The character's list holds just MV_Slash, so level 3 of MV_Other can't have been reached. The
// locked layer wins over the price.
TEST_F(MoveRowTest, APrerequisiteNotReachedKeepsTheMoveLocked) {
    definition->GoldCost = 250;
    definition->RequiresMoveId = "MV_Other";
    definition->AtLevel = 3;
    Row();
    EXPECT_TRUE(driver.Read("MoveRow 0/Body/MoveLockedLayer").active);
    EXPECT_FALSE(driver.Read("MoveRow 0/Body/MoveAvailableLayer").active);
}

// The row is for index 3 while the character has one move and the event names index 0, so the row
// must stay unloaded with its body hidden.
TEST_F(MoveRowTest, ARowBeyondTheMovesShowsNothing) {
    InstancedMoveRow& row = BuildMoveRow(*rows, binder, 3, 0.0f, 88.0f, {});
    driver.Frames(1);
    Asset<GameEventIntAndInstancedMove>("MoveLoadedGameEvent").Raise(0, move);
    driver.Frames(1);
    EXPECT_FALSE(row.Loaded());
    EXPECT_FALSE(driver.Read("MoveRow 3/Body").active);
}

// The box shows what is left to spend, 40 - 15 = 25, and not the 40 earned.
TEST_F(ResourceModalTest, TheBoxShowsBalanceAndCapAndATapOpensTheModalForItsResource) {
    character->ManaInfo.earned = 40;
    character->ManaInfo.spent = 15;
    Recorder<IModalView*> opened(Asset<GameEventIModalView>("AddModalViewGameEvent"));
    // The tap callback instantiates the template later, so it shares ownership of it. A shared
    // pointer also lets the callback be copied.
    auto made = std::make_shared<ModalTemplate<ResourceInfoModal>>(MakeResourceInfoModalTemplate(engine.GetScene(), binder, {}));
    BuildMiniResourceBox(Slot("BoxSlot", 255.0f, 56.0f), binder, ResourceType::Mana, SubscreenName::NotSet,
                         [made] { return made->Instantiate(); });
    driver.Wait(0.5);
    EXPECT_EQ(Text("ManaBox/Balance"), "25");
    EXPECT_EQ(Text("ManaBox/Cap"), "of 100");
    // The bar moves with time, so it is checked against limits instead of an exact width.
    const float bar = driver.Read("ManaBox/ResourceBG/ResourceImage").rect.w;
    EXPECT_GT(bar, 0.0f);
    EXPECT_LE(bar, driver.Read("ManaBox/ResourceBG").rect.w);
    ASSERT_TRUE(driver.Tap("ManaBox"));
    ASSERT_EQ(opened.raises.size(), 1u);
    auto* modal = dynamic_cast<ResourceInfoModal*>(std::get<0>(opened.raises.back()));
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->ResourceType, ResourceType::Mana);
}

// A new character's first move is given more than the starting pool; the
// debt stays saved, the box and the gauge show 0.
TEST_F(ResourceModalTest, APoolSpentPastWhatItEarnedShowsZeroAndKeepsItsCounters) {
    // 5 - 50 is -45. The texts stop at 0, but Available() must keep returning the negative number,
    // or the debt would be lost.
    character->ManaInfo.earned = 5;
    character->ManaInfo.spent = 50;
    BuildMiniResourceBox(Slot("BoxSlot", 255.0f, 56.0f), binder, ResourceType::Mana, SubscreenName::NotSet, {});
    driver.Wait(0.2);
    EXPECT_EQ(Text("ManaBox/Balance"), "0");
    Open();
    EXPECT_EQ(Line("ResourceGauge/AvailableAmount"), "0");
    EXPECT_EQ(character->ManaInfo.Available(), -45);
}

// With 40 of 100 the pool is neither full nor unstarted, so the zero time per point is the one
// reason left for not growing. The same zero would be a divisor in the bar's progress, hence the
// check for NaN.
TEST_F(ResourceModalTest, NoTimePerPointLeavesTheBoxBarFiniteAndTheModalNotGrowing) {
    character->ManaInfo.earned = 40;
    Asset<FloatVariable>("ManaAchieveTime").Value = 0.0f;
    BuildMiniResourceBox(Slot("BoxSlot", 255.0f, 56.0f), binder, ResourceType::Mana, SubscreenName::NotSet, {});
    driver.Wait(0.3);
    const float bar = driver.Read("ManaBox/ResourceBG/ResourceImage").rect.w;
    EXPECT_FALSE(std::isnan(bar));
    EXPECT_EQ(bar, 0.0f);
    Open();
    EXPECT_TRUE(Shown("ResourceNotGoing"));
}

}  // namespace
}  // namespace vr::test
