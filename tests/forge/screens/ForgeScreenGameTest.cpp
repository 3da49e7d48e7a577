// The forge page in the game as the executable composes it: tiles dragged at
// screen coordinates onto the forge slot, the progress that becomes a
// stepped-up tile, the Specials tab's spark gauge and spark tile, the tabs
// and the everlerium modal.

#include "support/GameScreens.h"

#include "data/catalogue/records/GameDataHolders.h"
#include "data/catalogue/records/VersionConfig.h"
#include "forge/records/ForgeConfig.h"
#include "forge/records/GridShowing.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialPower.h"
#include "forge/screens/SpecialsLoadoutTiles.h"
#include "gear/screens/InstancedItemDetailView.h"
#include "platform/render/AudioSource.h"
#include "gear/records/GearLootTableItem.h"
#include "gear/records/InstancedItem.h"
#include "support/EventRecorder.h"
#include "platform/ui/ClipAbove.h"
#include "platform/ui/RectTransform.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// Drives the forge page inside the composed game with taps and drags, then checks both the records
// behind it and the nodes on screen. The fixture fixes the upgrade counts, opens the page past its
// first-visit modal and keeps one inventory item as the pattern for test gear. Tests publish an
// inventory or change the party's totals, put an item in the forge by a drag or by raising
// SE_AddItemToForge, and read the result back from SO_CurrentlyForgingItem and the labels.
// Changing a record redraws nothing by itself, so an event or a tab press has to follow before the
// screen is read.
class ForgeScreenGameTest : public vr::testing::GameScreenTest {
protected:
    ForgeScreenGameTest() : GameScreenTest("vr-forge-screen") {}

    void SetUp() override {
        // A fatal assertion in the base set-up ends that call but not this one, so the failure
        // flag is checked before the driver and pc are used.
        GameScreenTest::SetUp();
        if (HasFatalFailure())
            return;
        // The expected texts in the tests are worked out from these counts: ten feeds step a tile
        // up, ten sparks make a level, five bolts make an ultimate upgrade and four sparks buy a
        // bolt. Changing one means reworking the numbers further down.
        Asset<ForgeConfigVariable>("SO_ForgeConfig").Value->UpgradeRequiredCount = 10;
        auto& specials = Asset<VersionConfigVariable>("SO_VersionConfig").Value->SpecialsConfig;
        specials.EveSparksPerLevel = 10;
        specials.EveBoltsPerGearUpgrade = 5;
        specials.EveSparksPerBolt = 4;
        ASSERT_FALSE(pc->inventory.empty());
        // Keeps the first item alive through its shared pointer, since Publish later replaces the
        // whole inventory.
        model = pc->inventory[0];
        OpenPage("Gear", "ForgeScreen");
        // The modal opens along with the page and has to be closed before the tests tap and drag
        // on what lies beneath it.
        ASSERT_TRUE(driver->Read("ForgeFirstVisitModal (Clone)").active) << driver->DumpTree();
        ASSERT_TRUE(driver->Tap("ForgeFirstVisitModal (Clone)/Container/XButton"));
        driver->Wait(0.3f);
        FoldSubMenu("Gear");
    }

    // Copies the model, so the base item and other fields stay those of real gear, then overrides
    // what the forge depends on. The id also names the grid tile, as in "ForgeTile ForgeA", so it
    // must be unique within one inventory. The lock is cleared in case the model carried one.
    std::shared_ptr<InstancedItem> Item(const std::string& id, Rarity rarity, std::int32_t progress) {
        auto item = std::make_shared<InstancedItem>(*model);
        item->UniqueId = id;
        item->IdKey = id;
        item->Rarity = rarity;
        item->rarityUpgradeProgress = progress;
        item->Level = 1;
        item->ForgeLock = false;
        return item;
    }
    // Replaces the inventory and then raises the update event, because the grid learns of the new
    // list through that event. Two frames pass so that the rebuilt tiles can be found by the next
    // read.
    void Publish(std::vector<std::shared_ptr<InstancedItem>> items) {
        pc->inventory = std::move(items);
        Asset<GameEvent>("SE_RequestUpdateInventoryItems").Raise();
        driver->Frames(2);
    }
    std::shared_ptr<InstancedItem> Forging() {
        return Asset<InstancedItemVariable>("SO_CurrentlyForgingItem").Value;
    }
    // Counts the cells that hold a tile, taking a cell with children as filled. Cells awaiting
    // destruction are skipped, as a rebuild can leave them among the children for a while.
    int ItemCells() const {
        int n = 0;
        for (const auto& cell : driver->FindNode("ForgeGrid")->Children())
            n += !cell->IsDestroyPending() && !cell->Children().empty() ? 1 : 0;
        return n;
    }
    // Counts filled and empty cells alike, so the difference from ItemCells is the padding.
    int Cells() const {
        int n = 0;
        for (const auto& cell : driver->FindNode("ForgeGrid")->Children())
            n += cell->IsDestroyPending() ? 0 : 1;
        return n;
    }

    std::shared_ptr<InstancedItem> model;
};

TEST_F(ForgeScreenGameTest, AnItemDroppedOnTheSlotShowsItsProgressAndAFeedStepsItUp) {
    // With 9 of 10 already gathered, ForgeA is one feed short of stepping up, so the single drop
    // of ForgeB takes it from Common to Uncommon.
    const auto a = Item("ForgeA", Rarity::Common, 9);
    const auto b = Item("ForgeB", Rarity::Common, 1);
    Publish({a, b});
    ASSERT_TRUE(driver->Read("ForgeTile ForgeA").found) << driver->DumpTree();
    EXPECT_FALSE(driver->Read("ForgingButtons").active);

    DragOnto("ForgeTile ForgeA", "ForgeSlot");

    EXPECT_EQ(Forging(), a);
    EXPECT_TRUE(driver->Read("ForgingButtons").active);
    EXPECT_EQ(Text("ForgingButtons/RarityProgress"), "9 / 10");
    EXPECT_TRUE(driver->Read("ForgeSlot/ForgingItem").active);
    EXPECT_FALSE(driver->Read("ForgeTile ForgeA").found) << "the forging item leaves the grid";
    EXPECT_TRUE(driver->Read("ForgeTile ForgeB").found);

    // The same gesture has a second meaning once the slot is filled: the dropped item feeds the
    // forging one instead of taking its place.
    DragOnto("ForgeTile ForgeB", "ForgeSlot");

    EXPECT_EQ(a->Rarity, Rarity::Uncommon);
    // Stepping up also ends the forging, so the slot and its buttons clear while a separate
    // ForgedItem tile presents the result.
    EXPECT_EQ(Forging(), nullptr);
    EXPECT_TRUE(driver->Read("ForgedItem").active) << "the stepped-up tile";
    EXPECT_TRUE(driver->Read("ForgedItem/Icon").active);
    EXPECT_FALSE(driver->Read("ForgingButtons").active);
    EXPECT_FALSE(driver->Read("SpecialsButtons").active);
    EXPECT_FALSE(driver->Read("ForgeSlot/ForgingItem").active);
    driver->Wait(5.5f);
    EXPECT_FALSE(driver->Read("ForgedItem").active) << "shown for about five seconds";
}

TEST_F(ForgeScreenGameTest, TheGridLeavesOutTheForgingItemAndPadsToTheCapacityLessIt) {
    std::vector<std::shared_ptr<InstancedItem>> items;
    for (int i = 0; i < 12; ++i)
        items.push_back(Item("Gear" + std::to_string(i), Rarity::Rare, 1));
    Publish(items);
    DragOnto("ForgeTile Gear3", "ForgeSlot");
    // Publishing the same twelve items again rebuilds the grid while Gear3 is in the forge. Gear3
    // is still in the inventory, so the rebuild itself has to leave it out: 12 items give 11
    // filled cells, and the padding stops at one below the capacity.
    Publish(items);
    const auto capacity = Asset<VersionConfigVariable>("SO_VersionConfig").Value->InventoryConfig.BaseInventoryMax;
    EXPECT_EQ(ItemCells(), 11);
    EXPECT_EQ(Cells(), capacity - 1);
}

// Gear published while the player is on the loadout page is not laid out on
// the forge's grid then; the pager's slide back shows it from its first frame
// with any of the forge page in view.
TEST_F(ForgeScreenGameTest, WhatArrivesWhileThePageIsAwayIsOnItsGridInEachFrameTheSlideBackShowsIt) {
    OpenPage("Gear", "LoadoutScreen");
    Publish({Item("Away", Rarity::Rare, 1)});
    EXPECT_FALSE(driver->Read("ForgeTile Away").found) << "laid out only when the page comes into view";
    // The node is looked up once and its pointer kept, so each frame of the slide can be checked
    // against the same page.
    engine::Node* page = driver->FindNode("ForgeScreen");
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(ui::InView(*page));

    std::string refused;
    ASSERT_TRUE(driver->Tap("Foot Gear", &refused)) << refused;
    driver->Wait(0.6f);
    ASSERT_TRUE(driver->Tap("SubMenu Gear/ForgeScreen", &refused)) << refused;
    int framesInView = 0;
    // Steps one frame at a time, because a longer wait would miss a tile that turned up a few
    // frames after the page's edge did. Frames with the page out of view are not judged.
    for (int i = 0; i < 90; ++i) {
        driver->Frames(1);
        if (ui::InView(*page)) {
            ++framesInView;
            EXPECT_TRUE(driver->Read("ForgeTile Away").found) << "frame " << i << " of the slide";
        }
    }
    // Without this check the loop would pass even if the page never slid into view.
    EXPECT_GT(framesInView, 1);
    EXPECT_EQ(ItemCells(), 1);
}

TEST_F(ForgeScreenGameTest, AFillWithNothingToFeedShowsTheNoticeAndRecallEmptiesTheForge) {
    // The inventory's one item is itself in the forge, which leaves no candidate for the fill to
    // use.
    const auto a = Item("Lonely", Rarity::Epic, 2);
    Publish({a});
    DragOnto("ForgeTile Lonely", "ForgeSlot");
    ASSERT_EQ(Forging(), a);

    ASSERT_TRUE(driver->Tap("ForgingButtons/FillButton"));
    driver->Wait(0.6f);
    EXPECT_TRUE(driver->Read("FillForgeSuccessModal (Clone)").active);
    EXPECT_EQ(Text("FillForgeSuccessModal (Clone)/Container/Notice"),
              "Nothing in your inventory can feed this item.");
    driver->Wait(4.0f);
    // Looks for the node itself, not its active flag, so the notice has to be destroyed and not
    // merely hidden. The waits add up to 4.6 s, past the 3.75 s it stays.
    EXPECT_EQ(driver->FindNode("FillForgeSuccessModal (Clone)"), nullptr) << "gone after about 3.75 s";

    ASSERT_TRUE(driver->Tap("ForgingButtons/RecallButton"));
    driver->Frames(2);
    EXPECT_EQ(Forging(), nullptr);
    EXPECT_FALSE(driver->Read("ForgingButtons").active);
}

TEST_F(ForgeScreenGameTest, TheSpecialsTabShowsTheSparkGaugeAndASparkTileDroppedOnTheSlotAddsOne) {
    ASSERT_FALSE(pc->gearLoadout.empty());
    const auto worn = pc->gearLoadout[0];
    worn->Rarity = Rarity::Inconceivable;
    // The gauges show what is left over after whole levels: 23 sparks at ten per level read 3/10
    // and fill 0.3 of the bar, while 5 bolts at five per upgrade read 0/5 and count as one
    // finished upgrade, named mod2.
    worn->SparksApplied = 23;
    worn->BoltsApplied = 5;
    // The balance is what was earned less what was spent, so adding to the spent total gives
    // exactly 2 whatever the party had used before.
    party->EverleriumEarned = party->EverleriumSpent + 2;
    ASSERT_TRUE(driver->Tap("SpecialsTab"));
    driver->Frames(2);
    EXPECT_TRUE(driver->Read("SpecialsGrid").active);
    EXPECT_FALSE(driver->Read("ForgeGrid").active);
    EXPECT_EQ(Text("SpecialsGrid/SparksBalanceRect/SparksBalance"), "Sparks: 2");

    // Puts the worn item in through the event, with no drag involved, and waits for the forge to
    // take it.
    Asset<GameEventInstancedItem>("SE_AddItemToForge").Raise(worn);
    driver->Wait(0.5f);
    ASSERT_EQ(Forging(), worn);
    EXPECT_TRUE(driver->Read("SpecialsButtons").active);
    EXPECT_FALSE(driver->Read("ForgingButtons").active);
    EXPECT_EQ(Text("SpecialsButtons/SparksProgressRect/SparksProgress"), "3/10");
    const float bg = driver->Read("SpecialsButtons/SparksProgressBG").rect.w;
    EXPECT_NEAR(driver->Read("SpecialsButtons/SparksProgressBG/Gauge").rect.w, 0.3f * bg, 0.5f);
    EXPECT_EQ(Text("SpecialsButtons/BoltsProgressRect/BoltsProgress"), "0/5");
    EXPECT_EQ(Text("SpecialsButtons/UltimateNameRect/UltimateName"), "Ultimate mod2");
    EXPECT_TRUE(driver->Read("SpecialsButtons/FillSparksButton").interactable);
    EXPECT_FALSE(driver->Read("SpecialsButtons/FillBoltsButton").interactable) << "no bolts to fill with";

    // One drop moves a single spark: the item goes from 23 to 24, the balance from 2 to 1, and
    // both labels follow.
    DragOnto("SparkTile", "ForgeSlot");

    EXPECT_EQ(worn->SparksApplied, 24);
    EXPECT_EQ(party->EverleriumBalance(), 1);
    EXPECT_EQ(Text("SpecialsButtons/SparksProgressRect/SparksProgress"), "4/10");
    EXPECT_EQ(Text("SpecialsGrid/SparksBalanceRect/SparksBalance"), "Sparks: 1");
    EXPECT_NEAR(driver->Read("SparkTile").rect.x, driver->Read("SparkTileHolder").rect.x, 0.5f)
        << "the tile is back home";
    EXPECT_NEAR(driver->Read("SparkTile").rect.w, driver->Read("SparkTileHolder").rect.w, 0.5f);

    // The tab lies outside the slot, so this drag ends on no forge zone and the count has to stay
    // at 24.
    DragOnto("SparkTile", "SpecialsTab");
    EXPECT_EQ(worn->SparksApplied, 24) << "a drop off the slot applies nothing";

    // Pressing the tab that is already open must not count as leaving it, or the forging item
    // would be dropped. Changing to the Inventory tab does empty the forge.
    ASSERT_TRUE(driver->Tap("SpecialsTab"));
    driver->Frames(2);
    EXPECT_EQ(Forging(), worn) << "pressing Specials on Specials keeps the forge";
    ASSERT_TRUE(driver->Tap("InventoryTab"));
    driver->Frames(2);
    EXPECT_EQ(Forging(), nullptr) << "leaving Specials empties the forge";
}

TEST_F(ForgeScreenGameTest, TheSparkTileCannotBeDraggedWithoutAnInconceivableForgingItem) {
    party->EverleriumEarned = party->EverleriumSpent + 3;
    ASSERT_TRUE(driver->Tap("SpecialsTab"));
    driver->Frames(2);
    const ui::RectF home = driver->Read("SparkTile").rect;
    driver->Drag(Centre("SparkTile"), Centre("ForgeSlot"), 8);
    // A single frame follows the release and the rectangle is compared exactly, so even a small
    // shift of the tile would show.
    driver->Frames(1);
    EXPECT_EQ(driver->Read("SparkTile").rect, home);
    EXPECT_EQ(party->EverleriumBalance(), 3);
}

TEST_F(ForgeScreenGameTest, TheEverleriumModalConvertsOneBoltPerPressWhileTheSparksBuyOne) {
    // At four sparks a bolt, 9 sparks allow two presses, 9 to 5 and 5 to 1, and the remaining one
    // is too few, so the button goes away.
    party->EverleriumEarned = party->EverleriumSpent + 9;
    // The party may already own bolts, so the gain is measured against this count.
    const auto boltsBefore = party->EveBoltsBalance();
    ASSERT_TRUE(driver->Tap("SpecialsTab"));
    driver->Frames(2);
    ASSERT_TRUE(driver->Tap("SpecialsGrid/EverleriumButton"));
    driver->Wait(0.3f);
    const std::string modal = "EverleriumDetailsModal (Clone)/Container";
    ASSERT_TRUE(driver->Read(modal).active) << driver->DumpTree();
    EXPECT_EQ(Text(modal + "/SparksRect/SparksBalance"), "Sparks: 9");
    EXPECT_EQ(Text(modal + "/ConvertButton/Label"), "Convert 4 sparks into a bolt");

    ASSERT_TRUE(driver->Tap(modal + "/ConvertButton"));
    driver->Frames(2);
    EXPECT_EQ(party->EverleriumBalance(), 5);
    EXPECT_EQ(party->EveBoltsBalance(), boltsBefore + 1);
    EXPECT_EQ(Text(modal + "/SparksRect/SparksBalance"), "Sparks: 5");
    ASSERT_TRUE(driver->Tap(modal + "/ConvertButton"));
    driver->Frames(2);
    EXPECT_EQ(party->EverleriumBalance(), 1);
    EXPECT_FALSE(driver->Read(modal + "/ConvertButton").active) << "one spark buys no bolt";
    EXPECT_EQ(Text("SpecialsGrid/SparksBalanceRect/SparksBalance"), "Sparks: 1");

    ASSERT_TRUE(driver->Tap(modal + "/XButton"));
    driver->Wait(0.3f);
    EXPECT_EQ(driver->FindNode("EverleriumDetailsModal (Clone)"), nullptr);
}

// One way a balance change is announced: the component and the field that name its event, and
// whether it concerns sparks or bolts.
struct BalanceAnnouncer {
    const char* component;
    const char* field;
    bool sparks;
};

// Inherits the page set-up, so each announcer starts from a freshly opened forge page.
class ForgeBalanceTest : public ForgeScreenGameTest, public ::testing::WithParamInterface<BalanceAnnouncer> {};

// Sparks and bolts won while the Specials tab is open reach its balances and
// fill buttons, whichever part of the game announces them.
TEST_P(ForgeBalanceTest, TheSpecialsTabFollowsABalanceAnnouncedUnderTheAnnouncersOwnName) {
    const BalanceAnnouncer c = GetParam();
    ASSERT_FALSE(pc->gearLoadout.empty());
    const auto worn = pc->gearLoadout[0];
    worn->Rarity = Rarity::Inconceivable;
    // Both balances start at zero, which keeps the fill buttons disabled until the announcement.
    // An enabled button afterwards can then be put down to it.
    party->EverleriumEarned = party->EverleriumSpent;
    party->EveBoltsAcquired = party->EveBoltsSpent;
    ASSERT_TRUE(driver->Tap("SpecialsTab"));
    Asset<GameEventInstancedItem>("SE_AddItemToForge").Raise(worn);
    driver->Wait(0.5f);
    const std::string button = c.sparks ? "SpecialsButtons/FillSparksButton" : "SpecialsButtons/FillBoltsButton";
    const std::string balance =
        c.sparks ? "SpecialsGrid/SparksBalanceRect/SparksBalance" : "SpecialsGrid/BoltsBalanceRect/BoltsBalance";
    ASSERT_FALSE(driver->Read(button).interactable);

    if (c.sparks)
        party->EverleriumEarned += 6;
    else
        party->EveBoltsAcquired += 6;
    GameEvent* announced = nullptr;
    // Resolves the event through the component's own field, as the aliases map it, and so raises
    // the object that component would. Fetching an asset by a fixed name would pass even if the
    // alias led to an event the tab does not listen to.
    engine::AssetBinder(root->GetEngine().Assets(), root->Aliases())
        .ForComponent(c.component)
        .Field(c.field, announced);
    ASSERT_NE(announced, nullptr);
    announced->Raise();
    driver->Frames(2);

    EXPECT_TRUE(driver->Read(button).interactable);
    EXPECT_EQ(Text(balance), c.sparks ? "Sparks: 6" : "Bolts: 6");
}

// The two components spell the bolt event differently, SE_EveBoltBalanceUpdated and
// SE_EveBoltsBalanceUpdated, so both spellings have to reach the tab.
INSTANTIATE_TEST_SUITE_P(Announcers, ForgeBalanceTest,
                         ::testing::Values(BalanceAnnouncer{"GearManager", "SE_EverleriumBalanceUpdated", true},
                                           BalanceAnnouncer{"RewardRedemption", "SE_EverleriumBalanceUpdated", true},
                                           BalanceAnnouncer{"RewardRedemption", "SE_EveBoltBalanceUpdated", false},
                                           BalanceAnnouncer{"GearManager", "SE_EveBoltsBalanceUpdated", false}),
                         [](const auto& info) {
                             // Test names must be unique within the suite. A second row with the
                             // same component and currency would clash here.
                             return std::string(info.param.component) + (info.param.sparks ? "Sparks" : "Bolts");
                         });

TEST_F(ForgeScreenGameTest, TheFillButtonsAndTheBoltTileReachTheGearManager) {
    ASSERT_FALSE(pc->gearLoadout.empty());
    const auto worn = pc->gearLoadout[0];
    worn->Rarity = Rarity::Inconceivable;
    worn->SparksApplied = 23;
    worn->BoltsApplied = 3;
    party->EverleriumEarned = party->EverleriumSpent + 100;
    party->EveBoltsAcquired = party->EveBoltsSpent + 4;
    ASSERT_TRUE(driver->Tap("SpecialsTab"));
    Asset<GameEventInstancedItem>("SE_AddItemToForge").Raise(worn);
    driver->Wait(0.5f);
    ASSERT_EQ(Forging(), worn);

    ASSERT_TRUE(driver->Tap("SpecialsButtons/FillSparksButton"));
    driver->Frames(2);
    // The fill takes 7 of the 100 sparks, from 23 up to the next multiple of ten, and leaves the
    // rest in the balance. At 30 the gauge starts again at 0/10.
    EXPECT_EQ(worn->SparksApplied, 30) << "the sparks the next level needs";
    EXPECT_EQ(Text("SpecialsButtons/SparksProgressRect/SparksProgress"), "0/10");

    // The bolt tile adds one, 3 to 4, and the balance drops from 4 to 3. The fill button then
    // supplies the one bolt still needed for five, which completes the upgrade.
    DragOnto("BoltTile", "ForgeSlot");
    EXPECT_EQ(worn->BoltsApplied, 4);
    EXPECT_EQ(Text("SpecialsButtons/BoltsProgressRect/BoltsProgress"), "4/5");
    EXPECT_EQ(Text("SpecialsGrid/BoltsBalanceRect/BoltsBalance"), "Bolts: 3");

    ASSERT_TRUE(driver->Tap("SpecialsButtons/FillBoltsButton"));
    driver->Frames(2);
    EXPECT_EQ(worn->BoltsApplied, 5);
    EXPECT_EQ(Text("SpecialsButtons/UltimateNameRect/UltimateName"), "Ultimate mod2");
    EXPECT_TRUE(driver->Read("UpgradeTextRect").active) << "a new ultimate level rises as a text";
}

TEST_F(ForgeScreenGameTest, ASpecialsRedrawReadsThePowersAsBuiltAndTheTilesAndTheSlotOpenTheItemDetail) {
    ASSERT_FALSE(pc->gearLoadout.empty());
    const auto worn = pc->gearLoadout[0];
    worn->Rarity = Rarity::Inconceivable;
    const auto& catalogue = *Asset<SpecialPowersListVariable>("SO_SpecialPowers").Values();
    ASSERT_FALSE(catalogue.empty());
    // The base item is shared by pointer, so a copy is altered and swapped in, leaving other
    // holders of the original untouched.
    auto base = std::make_shared<GearLootTableItem>(*worn->BaseItem);
    base->SpecialPower = catalogue.front();
    base->SpecialPowerId = catalogue.front()->IdKey;
    worn->BaseItem = base;
    auto built = std::make_shared<InstancedSpecialPower>();
    built->SpecialIdKey = catalogue.front()->IdKey;
    built->Special = catalogue.front();
    built->CurrentPowerLevel = 6;
    // Replaces the built powers through the returned reference, before the tab opens, so the later
    // redraws have this object to read.
    pc->SpecialPowers()->Powers() = {built};
    ASSERT_TRUE(driver->Tap("SpecialsTab"));
    driver->Frames(2);
    // The tiles follow the loadout through this event, so it is raised after the worn item's
    // rarity and base item have changed.
    Asset<GameEventListInstancedItem>("SE_LoadoutUpdatedGameEvent")
        .Raise(std::make_shared<std::vector<std::shared_ptr<InstancedItem>>>(pc->gearLoadout));
    driver->Frames(2);

    // The worn item's Specials tile: a tap shows its detail, a drag sounds.
    std::string tile;
    // Finds the tile by the slot it serves. The parent also holds audio nodes, so a child without
    // the slot component has to be passed over.
    for (const auto& cell : driver->FindNode("SpecialsGear")->Children()) {
        auto* slot = cell->GetComponent<SpecialsLoadoutSlotItem>();
        if (slot && slot->Slot == worn->Slot) {
            tile = cell->Path();
        }
    }
    ASSERT_FALSE(tile.empty()) << driver->DumpTree();
    ASSERT_TRUE(driver->Tap(tile));
    driver->Wait(0.3f);
    engine::Node* tileDetail = driver->FindNode("InstancedItemDetailView (Clone)");
    ASSERT_NE(tileDetail, nullptr) << "a tap on a filled Specials tile opens its item's detail";
    EXPECT_EQ(tileDetail->GetComponent<InstancedItemDetailView>()->Item, worn);
    ASSERT_NE(tileDetail->FindDeep("CloseButton"), nullptr);
    // This detail must be gone before the slot is tapped further down, since both views carry the
    // same node name and the later lookup could find this one.
    ASSERT_TRUE(driver->Tap(tileDetail->FindDeep("CloseButton")->Path()));
    driver->Wait(0.3f);
    ASSERT_EQ(driver->FindNode("InstancedItemDetailView (Clone)"), nullptr);
    const auto* dragSound = driver->FindNode("SpecialsGear/DragSound")->GetComponent<render::AudioSource>();
    ASSERT_FALSE(dragSound->isPlaying());
    driver->Drag(Centre(tile + "/Container/ItemRect/DragTile"), Centre("SpecialsTab"), 8);
    // Either sound will do, because the drag has already ended in a failed drop by the time this
    // is read.
    EXPECT_TRUE(dragSound->isPlaying() ||
                driver->FindNode("SpecialsGear/DropFailedAudio")->GetComponent<render::AudioSource>()->isPlaying())
        << "the drag and the failed drop sound";
    driver->Wait(0.5f);

    // Recording starts after the powers and the loadout are in place, so what it catches comes
    // from putting the item in the forge and the redraw that follows.
    vr::testing::EventRecorder<std::shared_ptr<InstancedSpecialPower>> announced(
        Asset<GameEventOfInstancedSpecialPower>("SE_InstancedSpecialPowerUpdated"));
    Asset<GameEventInstancedItem>("SE_AddItemToForge").Raise(worn);
    driver->Wait(0.5f);
    ASSERT_EQ(Forging(), worn);
    // A power stored at level 6 is expected to put a 7 in the name. The digit alone is searched
    // for, leaving the wording around it free.
    EXPECT_NE(Text("SpecialsButtons/SpecialNameRect/SpecialName").find("7"), std::string::npos)
        << Text("SpecialsButtons/SpecialNameRect/SpecialName");
    EXPECT_TRUE(announced.raises.empty()) << "a redraw rebuilt and announced the powers";
    // Compares pointers, so a rebuilt power with equal contents would still fail.
    EXPECT_EQ(pc->SpecialPowers()->Powers().front(), built) << "the powers as built stay";

    // The filled forge slot and a filled Specials tile open the item's detail.
    ASSERT_TRUE(driver->Tap("ForgeSlot"));
    driver->Wait(0.3f);
    engine::Node* detail = driver->FindNode("InstancedItemDetailView (Clone)");
    ASSERT_NE(detail, nullptr) << "the filled slot opens the forging item's detail";
    EXPECT_EQ(detail->GetComponent<InstancedItemDetailView>()->Item, worn);
}

}  // namespace
}  // namespace vr::test
