// The loadout page driven at screen coordinates: tiles dragged onto a slot,
// an equal tile and the sell zone, with the gear manager and the sale part
// answering as in the game.

#include "../unit/GearFixture.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/screens/InventoryStatusWidget.h"
#include "gear/screens/LoadoutScreen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// Each test gets its own canvas with one loadout page under it. Gear is written straight into
// character->inventory, which tells the page nothing by itself: a test has to publish the change,
// or hide and show the page, before the tiles follow.
class LoadoutScreenTest : public GearFixture {
protected:
    // Members are built in the order they are declared, so ui exists by the time driver is built
    // from it. Keep ui above driver below.
    LoadoutScreenTest() : ui(engine), driver(engine, ui) {
        AddLoadoutAliases(aliases);
        engine::Node& canvasNode = engine.GetScene().CreateRoot("Canvas");
        canvasNode.AddComponent<ui::RectTransform>();
        canvasNode.AddComponent<ui::Canvas>();
        engine::Node& page = canvasNode.AddChild("Page");
        this->page = &page;
        page.AddComponent<ui::RectTransform>().Stretch();
        InstallLoadoutScreen(page, binder);
        // A sale travels from the event SellItemGameEvent through sellListener to sellResponses,
        // and this callback hands the item to the sales part. Without it a tile dropped on the
        // sell zone would earn no gold.
        sellResponses.AddListener(
            [this](const std::shared_ptr<InstancedItem>& item) { sales.OnSellItem(item); });
        // Both pointers are set before registration, because the registration itself goes through
        // GameEvent.
        sellListener.GameEvent = &Event<std::shared_ptr<InstancedItem>>("SellItemGameEvent");
        sellListener.Event = &sellResponses;
        sellListener.GameEvent->RegisterListener(sellListener);
        // The grid and gauge tests count on these 40 places. A test that wants another capacity
        // sets it before it publishes.
        Version().InventoryConfig.BaseInventoryMax = 40;
    }
    // The destructor body runs before the members are destroyed, so the event lets go of
    // sellListener while it still exists.
    ~LoadoutScreenTest() override { sellListener.GameEvent->UnregisterListener(sellListener); }

    // Raises the update event and runs two frames so that the tiles are laid out before a test
    // reads them. Tests that look at the moments in between raise the event themselves and step
    // the frames one by one.
    void Publish() {
        Event<>("SE_RequestUpdateInventoryItems").Raise();
        driver.Frames(2);
    }
    // The rectangle is read at the time of the call, so a point taken before a layout change goes
    // stale. A node at x 10 with width 40 gives x 30.
    ui::Vec2 Centre(const std::string& node) const {
        const ui::RectF r = driver.Read(node).rect;
        return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
    }
    // Both centres are worked out before the drag begins, so the target is where the node stood at
    // the start.
    void DragOnto(const std::string& from, const std::string& to) {
        driver.Drag(Centre(from), Centre(to), 8);
        driver.Frames(2);
    }
    // Counts the tiles inside the cells, so empty cells add nothing. Cells and tiles waiting to be
    // destroyed can still hang in the tree and are left out, or a rebuilt grid could be counted
    // twice.
    int Tiles() const {
        int n = 0;
        for (const auto& cell : driver.FindNode("Inventory")->Children()) {
            for (const auto& tile : cell->Children()) {
                n += cell->IsDestroyPending() || tile->IsDestroyPending() ? 0 : 1;
            }
        }
        return n;
    }

    engine::Node* page = nullptr;
    ui::UiSystem ui;
    ui::UiDriver driver;
    CueEventOfInstancedItem sellResponses;
    GameEventInstancedItemListener sellListener;
};

TEST_F(LoadoutScreenTest, ATileDroppedOnItsSlotIsEquippedAndLeavesTheGrid) {
    character->inventory = {Gear("Vest", LootSlot::Chest, 1, 1)};
    Publish();
    // Stops here if the tile was not laid out, since the drag below needs its rectangle.
    ASSERT_TRUE(driver.Read("Tile Vest").found);

    DragOnto("Tile Vest", "Slot Chest");

    ASSERT_EQ(character->gearLoadout.size(), 1u);
    EXPECT_EQ(character->gearLoadout[0]->IdKey, "Vest");
    EXPECT_TRUE(character->inventory.empty());
    // The tile must leave the grid as well as the inventory; the item is now drawn by the slot's
    // own ItemRect.
    EXPECT_FALSE(driver.Read("Tile Vest").found);
    EXPECT_TRUE(driver.Read("Slot Chest/ItemRect").active);
}

TEST_F(LoadoutScreenTest, ATileDroppedOnTheWrongSlotSlidesBackInAQuarterSecond) {
    character->inventory = {Gear("Vest", LootSlot::Chest, 1, 1)};
    Publish();
    // Taken before the drag, as the exact place the tile has to return to.
    const ui::RectF start = driver.Read("Tile Vest").rect;

    driver.Drag(Centre("Tile Vest"), Centre("Slot Head"), 8);
    // One frame after the drop the slide has barely begun, so the tile still stands off its row.
    // The 0.3 seconds that follow outlast the quarter second of the slide.
    driver.Frames(1);
    EXPECT_NE(driver.Read("Tile Vest").rect.y, start.y);
    driver.Wait(0.3);

    EXPECT_TRUE(character->gearLoadout.empty());
    EXPECT_EQ(driver.Read("Tile Vest").rect, start);
}

TEST_F(LoadoutScreenTest, ATileDroppedOnTheSellZoneIsPaidInGold) {
    character->inventory = {Gear("Sword", LootSlot::MainHand, 1, 3)};
    Publish();

    DragOnto("Tile Sword", "SellZone");

    // The sword is level 3 and brings 3 gold.
    EXPECT_EQ(character->goldEarned.Value(), BigInteger(3));
    EXPECT_TRUE(character->inventory.empty());
    EXPECT_FALSE(driver.Read("Tile Sword").found);
    EXPECT_EQ(Tiles(), 0);
}

TEST_F(LoadoutScreenTest, EqualTilesCombineIntoOneWithTheLevelsSummed) {
    const auto a = Gear("Ring", LootSlot::Ring, 1, 2);
    const auto b = Gear("Ring", LootSlot::Ring, 1, 3);
    character->inventory = {a, b};
    Publish();
    ASSERT_EQ(Tiles(), 2);
    const std::string second = "Inventory/Cell/Tile Ring";  // the first cell's tile

    // Both tiles carry the same name, so the neighbour is reached by position: 72 to the right on
    // the same row lies the next cell with the equal ring. The two become one item of level 2 + 3
    // = 5.
    driver.Drag(Centre(second), {Centre(second).x + 72.0f, Centre(second).y}, 8);
    driver.Frames(2);

    ASSERT_EQ(character->inventory.size(), 1u);
    EXPECT_EQ(character->inventory[0]->Level, 5);
    EXPECT_EQ(Tiles(), 1) << driver.DumpTree();
}

TEST_F(LoadoutScreenTest, ARefusedCombineSlidesBackInAQuarterSecondAndTheTileStays) {
    const auto dragged = Gear("Ring", LootSlot::Ring, 1, 2);
    const auto target = Gear("Ring", LootSlot::Ring, 1, 3);
    character->inventory = {dragged, target};
    Publish();
    // The target left the character unannounced: the gear manager refuses.
    character->inventory = {dragged};
    const std::string first = "Inventory/Cell/Tile Ring";
    const ui::RectF start = driver.Read(first).rect;

    driver.Drag(Centre(first), {Centre(first).x + 72.0f, Centre(first).y}, 8);
    // After 0.1 seconds the quarter-second slide is still under way; the further 0.2 seconds bring
    // the total to 0.3, past its end.
    driver.Wait(0.1);
    EXPECT_NE(driver.Read(first).rect, start) << "still on its way back";
    driver.Wait(0.2);

    // A refusal must leave the dragged ring as it was, with nothing added from the target's level
    // 3.
    EXPECT_EQ(dragged->Level, 2);
    EXPECT_EQ(driver.Read(first).rect, start);
    // The refusal's publication is shown once the tile is home.
    driver.Frames(2);
    EXPECT_EQ(Tiles(), 1);
}

TEST_F(LoadoutScreenTest, APublicationDuringADragIsAppliedAfterTheDrop) {
    character->inventory = {Gear("Vest", LootSlot::Chest, 1, 1)};
    Publish();
    const ui::Vec2 from = Centre("Tile Vest");
    driver.Drag(from, {from.x, from.y + 30.0f}, 4);  // still over the grid: no target
    character->inventory.push_back(Gear("Boots", LootSlot::Feet, 1, 1));
    // Published while the tile is sliding back: held until it is home.
    Event<>("SE_RequestUpdateInventoryItems").Raise();
    // One frame is too short for the slide to end, so the new item must not show yet. Rebuilding
    // the grid now would pull the tile out from under its own slide.
    driver.Frames(1);
    EXPECT_FALSE(driver.Read("Tile Boots").found);

    driver.Wait(0.3);
    driver.Frames(2);
    EXPECT_TRUE(driver.Read("Tile Boots").found);
    EXPECT_EQ(Tiles(), 2);
}

TEST_F(LoadoutScreenTest, AGridShowsOneCellPerItemAndEmptyCellsUpToTheCapacity) {
    for (int i = 0; i < 3; ++i) {
        character->inventory.push_back(Gear("Helm" + std::to_string(i), LootSlot::Head, 1, 1));
    }
    Publish();
    // Three cells hold a helm and 37 are empty, which makes the 40 of the capacity.
    EXPECT_EQ(driver.FindNode("Inventory")->Children().size(), 40u);
    EXPECT_EQ(Tiles(), 3);
}

TEST_F(LoadoutScreenTest, ATileShowsItsLevelBadgeLockBadgeStatsFullBadgeAndRarityBacking) {
    // The two items differ in level, lock, stats and rarity, so every badge is seen once hidden
    // and once shown. The level badge stays hidden at level 1 and reads "2" at level 2.
    auto plain = Gear("Cap", LootSlot::Head, 1, 1, {{Stat::Str, 1, 2}});
    auto levelled = Gear("Hood", LootSlot::Head, 1, 2, {{Stat::Str, 12, 12}}, Rarity::Epic);
    levelled->ForgeLock = true;
    character->inventory = {plain, levelled};
    Publish();

    EXPECT_FALSE(driver.Read("Tile Cap/LevelIndicator").active);
    EXPECT_FALSE(driver.Read("Tile Cap/ForgeLock").active);
    EXPECT_FALSE(driver.Read("Tile Cap/StatsFull").active) << "Str 1 of a cap of 10";
    EXPECT_EQ(driver.Read("Tile Cap").sprite, "Item Backing Common 40x40");
    EXPECT_TRUE(driver.Read("Tile Hood/LevelIndicator").active);
    EXPECT_EQ(driver.Read("Tile Hood/LevelIndicator/Level").text, "2");
    EXPECT_TRUE(driver.Read("Tile Hood/ForgeLock").active);
    EXPECT_TRUE(driver.Read("Tile Hood/StatsFull").active) << "Str 12 of a cap of 12";
    EXPECT_EQ(driver.Read("Tile Hood").sprite, "Item Backing Epic 40x40");
}

TEST_F(LoadoutScreenTest, AnInconceivableTileWithAnUltimateLevelShowsTheUltimateIcon) {
    // The icon names come from this entry: LevelInfo gives the one for level 1, UltimateItemData
    // the one shown after the upgrade. The item therefore needs it as its BaseItem.
    auto entry = std::make_shared<GearLootTableItem>();
    entry->IdKey = "Crown";
    entry->LevelInfo = {{1, "GR/GR_Crown", "Gear Crown"}};
    entry->UltimateItemData = std::make_shared<GearLevelInfo>(GearLevelInfo{0, "GR/GR_CrownUltimate", "Gear Crown Ultimate"});
    auto crown = Gear("Crown", LootSlot::Head, 1, 1, {}, Rarity::Inconceivable);
    crown->BaseItem = entry;
    character->inventory = {crown};
    Publish();
    EXPECT_EQ(driver.Read("Tile Crown/Icon").sprite, "Gear Crown");
    // The item stays the same object and just its bolt count changes, so the second publication
    // has to refresh the icon of an item already on show.
    crown->BoltsApplied = 5;  // one upgrade of five bolts
    Publish();
    EXPECT_EQ(driver.Read("Tile Crown/Icon").sprite, "Gear Crown Ultimate");
}

// One filling of the 40 places with the colour and bar width it must lead to. The colour is a word
// that the test maps to the widget's own colour fields.
struct GaugeCase {
    int items;
    const char* colour;
    float share;  // of the backing's width
};

class LoadoutGaugeTest : public LoadoutScreenTest, public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(LoadoutGaugeTest, TheGaugeTakesItsColourAndWidthFromTheShareOfTheCapacity) {
    const GaugeCase c = GetParam();
    for (int i = 0; i < c.items; ++i) {
        character->inventory.push_back(Gear("Helm" + std::to_string(i), LootSlot::Head, 1, 1));
    }
    Publish();
    // 0.1 seconds falls inside the bar's quarter-second slide, and the wait after it lets the bar
    // settle. The first width is kept to prove that the bar moved gradually.
    driver.Wait(0.1);
    const float halfway = driver.Read("InventoryStatus/GaugeBacking/Gauge").rect.w;
    driver.Wait(0.3);

    const auto* status = driver.FindNode("InventoryStatus")->GetComponent<InventoryStatusWidget>();
    // The colours are read from the widget, so changing a shade there does not break the test. A
    // word other than green or orange counts as red, so a misspelt case would expect red.
    const ui::Color expected = std::string(c.colour) == "green"    ? status->GreenGaugeColor
                               : std::string(c.colour) == "orange" ? status->OrangeGaugeColor
                                                                   : status->RedGaugeColor;
    const auto bar = driver.Read("InventoryStatus/GaugeBacking/Gauge");
    EXPECT_EQ(bar.color, expected) << c.items;
    const float backing = driver.Read("InventoryStatus/GaugeBacking").rect.w;
    EXPECT_NEAR(bar.rect.w, backing * c.share, 1.0f);
    // With no items the bar starts and ends at width 0, so it cannot be narrower halfway.
    if (c.items > 0) {
        EXPECT_LT(halfway, bar.rect.w) << "the bar slides over a quarter of a second" << halfway;
    }
    EXPECT_EQ(driver.Read("InventoryStatus/Count").text, std::to_string(c.items) + " / 40");
}

// The counts sit on both sides of each colour change: 33 of 40 is 0.825 and green, 34 is 0.85 and
// orange, 39 is still orange and 40 is red. 45 items overfill the inventory, yet the bar stops at
// the full width.
INSTANTIATE_TEST_SUITE_P(Shares, LoadoutGaugeTest,
                         ::testing::Values(GaugeCase{0, "green", 0.0f}, GaugeCase{33, "green", 33.0f / 40.0f},
                                           GaugeCase{34, "orange", 0.85f}, GaugeCase{39, "orange", 39.0f / 40.0f},
                                           GaugeCase{40, "red", 1.0f}, GaugeCase{45, "red", 1.0f}));

TEST_F(LoadoutScreenTest, AGaugeWithNoCapacityReadsFullInsteadOfDividingByZero) {
    // Set before the publication, so the gauge works out its share from a capacity of 0. One item
    // then reads as a fill of 1.0 in red.
    Version().InventoryConfig.BaseInventoryMax = 0;
    character->inventory = {Gear("Vest", LootSlot::Chest, 1, 1)};
    Publish();
    driver.Wait(0.3);
    const auto* status = driver.FindNode("InventoryStatus")->GetComponent<InventoryStatusWidget>();
    EXPECT_EQ(status->Fill(), 1.0);
    EXPECT_EQ(driver.Read("InventoryStatus/GaugeBacking/Gauge").color, status->RedGaugeColor);
}

TEST_F(LoadoutScreenTest, AHiddenPageShowsGearThatArrivedWhileItWasHiddenWhenItIsShownAgain) {
    page->SetActive(false);
    character->inventory = {Gear("Vest", LootSlot::Chest, 1, 1)};
    Event<>("SE_RequestUpdateInventoryItems").Raise();  // published while nobody listens
    driver.Frames(2);

    // No event is raised again here: being shown has to be enough for the page to pick up the
    // current inventory.
    page->SetActive(true);
    driver.Frames(2);

    EXPECT_TRUE(driver.Read("Tile Vest").found);
    EXPECT_EQ(Tiles(), 1);
}

// A page beside the one shown (its pager's or its section's neighbour) lays
// out no tiles for what is published, and shows the inventory of the moment in
// the first frame any of it comes into view.
struct ViewCase {
    // Becomes the end of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    float offset;  // of the page from where it fills the screen
    // True when part of the page is in view at this offset, so that publishing lays out the tiles
    // straight away. When false, the page must report through GridOwed that it still has a grid to
    // build.
    bool builtAtOnce;
};

class LoadoutViewTest : public LoadoutScreenTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(LoadoutViewTest, APageOutOfViewBuildsItsTilesInTheFirstFrameItComesIntoView) {
    driver.Frames(1);  // the canvas takes the screen's size
    auto* rect = page->GetComponent<ui::RectTransform>();
    rect->SetAnchoredPosition({GetParam().offset, 0.0f});
    character->inventory = {Gear("Vest", LootSlot::Chest, 1, 1)};
    Publish();
    EXPECT_EQ(Tiles(), GetParam().builtAtOnce ? 1 : 0);
    EXPECT_NE(page->GetComponent<InventoryManagement>()->GridOwed(), GetParam().builtAtOnce);

    character->inventory.push_back(Gear("Boots", LootSlot::Feet, 1, 1));
    Event<>("SE_RequestUpdateInventoryItems").Raise();
    // A page in view shows both tiles after this single frame, while one out of view still shows
    // none and keeps owing its grid.
    driver.Frames(1);
    EXPECT_EQ(Tiles(), GetParam().builtAtOnce ? 2 : 0) << "a publication while out of view";

    // 500 is 40 short of the 540 at which the page is wholly out of view, so a narrow strip is
    // visible. One frame must then bring both items, including the one published meanwhile.
    rect->SetAnchoredPosition({500.0f, 0.0f});  // sliding in: its left edge shows
    driver.Frames(1);
    EXPECT_EQ(Tiles(), 2);
    EXPECT_TRUE(driver.Read("Tile Boots").found);
    EXPECT_FALSE(page->GetComponent<InventoryManagement>()->GridOwed());
}

// Offsets 0 and 270 leave at least half of the page in view. 540 puts it just past the right edge,
// and -1080 lies two widths to the left, so both directions are covered.
INSTANTIATE_TEST_SUITE_P(Places, LoadoutViewTest,
                         ::testing::Values(ViewCase{"Shown", 0.0f, true}, ViewCase{"HalfShown", 270.0f, true},
                                           ViewCase{"NextPage", 540.0f, false},
                                           ViewCase{"TwoPagesAway", -1080.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoadoutScreenTest, TheSlotNameSitsOnADarkBandOverALightBacking) {
    const auto item = Gear("Crown", LootSlot::Head, 1, 1);
    item->Rarity = Rarity::Legendary;
    character->gearLoadout = {item};
    Event<>("SE_RequestUpdateInventoryItems").Raise();
    // Switching the page off and on makes it read the loadout afresh before the slot is examined.
    page->SetActive(false);
    page->SetActive(true);
    driver.Frames(2);
    const auto band = driver.Read("Slot Head/NameBand");
    ASSERT_TRUE(band.active);
    // The three channels add up to 3 at most, so the band must be nearly black, and its alpha
    // above 0.7 keeps a light backing from shining through. The label needs more than 2.4, an
    // average above 0.8 per channel.
    EXPECT_LT(band.color.r + band.color.g + band.color.b, 0.5f);
    EXPECT_GT(band.color.a, 0.7f);
    const auto label = driver.Read("Slot Head/NameBand/Label");
    EXPECT_GT(label.color.r + label.color.g + label.color.b, 2.4f);
}

}  // namespace
}  // namespace vr::test
