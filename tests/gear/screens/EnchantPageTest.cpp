// The enchant page on the gear fixture, driven at screen coordinates: its
// capacity gauge, what a tile does with the outcomes of its drop, and the
// tile's double-tap guard while the game is paused.

#include "../unit/GearFixture.h"
#include "gear/screens/EnchantManagement.h"
#include "gear/screens/EnchantsStatusWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace vr::test {
namespace {

// Lays the enchant page out on a canvas of its own and drives it with simulated touches. A test
// changes the character's enchants, calls Publish so that the manager sends the list to the
// widgets, and then reads texts, colours and rectangles back through the driver. The gauge tests
// compare those readings with the configured capacity. The outcome test silences the managers
// after publishing and raises the answers itself, which lets it choose their order. The tap test
// stops the game clock and counts the requests for a modal.
class EnchantPageTest : public GearFixture {
protected:
    EnchantPageTest() : ui(engine), driver(engine, ui) {
        AddEnchantScreenAliases(aliases);
        // The "/ 40" in the count texts comes from this value; the gauge cases replace it with
        // their own capacity before they publish.
        Version().InventoryConfig.BaseEnchantsMax = 40;
        engine::Node& canvasNode = engine.GetScene().CreateRoot("Canvas");
        canvasNode.AddComponent<ui::RectTransform>();
        canvasNode.AddComponent<ui::Canvas>();
        engine::Node& page = canvasNode.AddChild("Page");
        page.AddComponent<ui::RectTransform>().Stretch();
        InstallEnchantScreen(page, binder);
    }

    // Changing character->enchants alone does not reach the page. The request makes the manager
    // publish the list, and two frames pass before a caller reads the result. It therefore has to
    // run before StopManagers.
    void Publish() {
        Event<>("SE_RequestUpdateEnchantItems").Raise();  // the manager's own name for the request
        driver.Frames(2);
    }
    static std::string Tile(int cell) { return "EnchantGrid/Cell " + std::to_string(cell) + "/Enchant"; }
    ui::Vec2 Centre(const std::string& node) const {
        const ui::RectF r = driver.Read(node).rect;
        return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    }
    // A destroyed node can still be found until its removal is carried out, so one that is waiting
    // for destruction counts as gone.
    bool Shown(const std::string& node) const {
        const engine::Node* found = driver.FindNode(node);
        return found && !found->IsDestroyPending();
    }
    // From now on only the test answers the tiles' requests.
    void StopManagers() { engine.GetScene().FindRoot("Gear")->SetActive(false); }

    // The driver is constructed from ui, and members are initialised in the order of their
    // declaration, so ui has to stay above it.
    ui::UiSystem ui;
    ui::UiDriver driver;
};

// One fill level with the look expected for it. The cases sit on both sides of the colour changes:
// 33 of 40 is 82.5 % and still green, 34 of 40 is 85 % and orange, 40 of 40 is red. The share
// stops at 1, so 45 of 40 is drawn no wider than a full gauge.
struct GaugeCase {
    int enchants;
    int capacity;
    const char* colour;
    float share;  // of the backing's width
};

class EnchantGaugeTest : public EnchantPageTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(EnchantGaugeTest, TheGaugeTakesItsColourAndWidthFromTheShareOfTheEnchantCapacity) {
    const GaugeCase c = GetParam();
    Version().InventoryConfig.BaseEnchantsMax = c.capacity;
    character->enchants.clear();
    for (int i = 0; i < c.enchants; ++i) {
        character->enchants.push_back(NewEnchant(Stat::Str, i + 1));
    }
    Publish();
    driver.Wait(0.3);

    const auto* status = driver.FindNode("EnchantsStatus")->GetComponent<EnchantsStatusWidget>();
    const std::string colour = c.colour;
    // A colour name other than "green" or "orange" selects red, so a new case has to spell those
    // two exactly.
    const ui::Color expected = colour == "green"    ? status->GreenGaugeColor
                               : colour == "orange" ? status->OrangeGaugeColor
                                                    : status->RedGaugeColor;
    const auto bar = driver.Read("EnchantsStatus/GaugeBacking/Gauge");
    EXPECT_EQ(bar.color, expected) << c.enchants << " of " << c.capacity;
    // The expected width is taken from the backing as laid out, so the check holds for other page
    // sizes. With 34 of 40 the bar covers 0.85 of the backing, give or take one unit.
    EXPECT_NEAR(bar.rect.w, driver.Read("EnchantsStatus/GaugeBacking").rect.w * c.share, 1.0f);
    EXPECT_EQ(driver.Read("EnchantsStatus/Count").text,
              std::to_string(c.enchants) + " / " + std::to_string(c.capacity));
}

// A capacity of 0 holds nothing more: full, not a division by zero.
INSTANTIATE_TEST_SUITE_P(Shares, EnchantGaugeTest,
                         ::testing::Values(GaugeCase{0, 40, "green", 0.0f}, GaugeCase{33, 40, "green", 33.0f / 40.0f},
                                           GaugeCase{34, 40, "orange", 0.85f},
                                           GaugeCase{39, 40, "orange", 39.0f / 40.0f},
                                           GaugeCase{40, 40, "red", 1.0f}, GaugeCase{45, 40, "red", 1.0f},
                                           GaugeCase{2, 0, "red", 1.0f}));

TEST_F(EnchantPageTest, TheGaugeFollowsTheEnchantsTheManagerPublishes) {
    character->enchants = {NewEnchant(Stat::Str, 1), NewEnchant(Stat::Dex, 2)};
    Publish();
    EXPECT_EQ(driver.Read("EnchantsStatus/Count").text, "2 / 40");
    character->enchants.pop_back();
    Publish();
    EXPECT_EQ(driver.Read("EnchantsStatus/Count").text, "1 / 40");
}

TEST_F(EnchantPageTest, TheGaugeSitsBelowTheGridAndInsideThePage) {
    Publish();
    const ui::RectF gauge = driver.Read("EnchantsStatus").rect;
    // Cells count from 0, so this is the last of the 40. Screen y grows downwards, which is why
    // "below" means a larger y in the checks that follow.
    const ui::RectF lastCell = driver.Read("EnchantGrid/Cell 39").rect;
    const ui::RectF page = driver.Read("Page").rect;
    EXPECT_GE(gauge.y, lastCell.y + lastCell.h) << "no overlap with the seventh row";
    EXPECT_LE(gauge.y + gauge.h, page.y + page.h);
}

struct OutcomeCase {
    const char* name;
    // The second answer comes inside the same request, else frames later.
    bool sameRaise;
};

class EnchantOutcomeTest : public EnchantPageTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(EnchantOutcomeTest, ATileActsOnlyOnTheFirstOutcomeOfItsDrop) {
    const auto dragged = NewEnchant(Stat::Str, 1);
    character->enchants = {dragged, NewEnchant(Stat::Str, 2)};
    Publish();
    // The tiles exist by now, so the managers are no longer needed. Left active, they could answer
    // the combine too and blur which outcome came first.
    StopManagers();
    auto& refused = Event<std::shared_ptr<InstancedEnchantItem>>("SE_EnchantItemActionFailed");
    auto& removed = Event<std::shared_ptr<InstancedEnchantItem>>("SE_InstancedEnchantRemoved");
    // The test answers the combine in the manager's place.
    Recorder<std::shared_ptr<InstancedEnchantItem>, std::shared_ptr<InstancedEnchantItem>> combine(
        Event<std::shared_ptr<InstancedEnchantItem>, std::shared_ptr<InstancedEnchantItem>>("SE_CombineTwoEnchants"));
    // Runs inside the raise of the combine event, so the refusal reaches the tile before its own
    // request has returned. With sameRaise the removal follows within that same call.
    combine.onRaise = [&] {
        refused.Raise(dragged);
        if (GetParam().sameRaise)
            removed.Raise(dragged);
    };
    const ui::RectF start = driver.Read(Tile(0)).rect;

    driver.Drag(Centre(Tile(0)), Centre(Tile(1)), 8);
    driver.Wait(0.4);
    ASSERT_EQ(combine.raises.size(), 1u) << "the drop was handed over";
    if (!GetParam().sameRaise) {
        // The late variant: the removal arrives after the 0.4 seconds of waiting, when the refused
        // drop is long over. A tile that still listened would take itself off the grid here.
        removed.Raise(dragged);
        driver.Frames(2);
    }

    ASSERT_TRUE(Shown(Tile(0))) << "the refusal came first";
    EXPECT_EQ(driver.Read(Tile(0)).rect, start) << "back where the drag began";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, EnchantOutcomeTest,
                         ::testing::Values(OutcomeCase{"SecondInTheSameRaise", true},
                                           OutcomeCase{"SecondFramesLater", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnchantPageTest, TheTapGuardRunsOnUnscaledTimeSoItLiftsWhileThePauseHolds) {
    character->enchants = {NewEnchant(Stat::HP, 10)};
    Publish();
    Recorder<IModalView*, SubscreenName, bool> opened(
        Event<IModalView*, SubscreenName, bool>("SE_AddModalViewScreenToStack"));
    // With a scale of 0, scaled game time stands still, and a guard counting it would never lift.
    engine.GetTime().setTimeScale(0.0f);

    ASSERT_TRUE(driver.Tap(Tile(0)));
    ASSERT_TRUE(driver.Tap(Tile(0)));
    EXPECT_EQ(opened.raises.size(), 1u) << "a double tap opens one modal";
    // Slightly longer than the guard's half second, so the third tap counts again and the total
    // goes from 1 to 2.
    driver.Wait(0.6);
    ASSERT_TRUE(driver.Tap(Tile(0)));
    EXPECT_EQ(opened.raises.size(), 2u) << "half a second of real time lifts the guard";
}

}  // namespace
}  // namespace vr::test
