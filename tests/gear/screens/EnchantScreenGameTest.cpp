// The enchant screen in the game as the executable composes it: tiles
// dragged at screen coordinates onto the loadout slots, a refused drop, and
// the detail modal a tap opens.

#include "main/GameRoot.h"
#include "main/Presentation.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "data/gateway/FirebaseAuth.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "gear/records/InstancedEnchantItem.h"
#include "gear/records/InstancedItem.h"
#include "gear/screens/ItemParts.h"
#include "gear/screens/LightningBoltWidget.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LightningBoltRenderer.h"
#include "platform/ui/RectTransform.h"
#include "progression/StatTables.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/ui/UiDriver.h"
#include "support/FirstRun.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

// Starts the complete game headless for each test, walks through the first run to the enchant
// page, and then plays by taps and drags. Checks look at two sides: the node tree read through the
// driver, and the character record that the running game changes. Tiles and slots are looked up by
// stat and by worn item, so the tests do not depend on grid positions. Two tests step into the
// middle of a drag by registering a listener on the event raised when a tile is selected. Tests of
// the loadout page switch to it first with OpenLoadoutPage.
ui::Vec2 Centre(const ui::RectF& r) {
    return {r.x + r.w / 2.0f, r.y + r.h / 2.0f};
}

class EnchantScreenGameTest : public ::testing::Test {
protected:
    // Brings a new game to the enchant page with its sub-menu folded, the state from which the
    // tests start. The order follows the first run: terms, loading screen, navigation. A failed
    // ASSERT here keeps the test body from running, so the tests can rely on driver and pc.
    void SetUp() override {
        folder = vr::testing::TestFolderPath("vr-enchant-screen");
        // A failed test leaves its folder behind, and saved data from it would spoil the first run
        // that the steps below expect.
        fs::remove_all(folder);
        Options options;
        options.headless = true;
        options.dataDir = (folder / "data").string();
        options.assetsDir = VR_ASSETS_DIR;
        // A fixed seed keeps the game's random choices the same from run to run.
        options.seed = 5;
        // Static state outlives the GameRoot of the test before, so it is cleared before the next
        // one is built.
        FirebaseAuth::ClearFirebaseDataInitialized();
        root = std::make_unique<GameRoot>(options);
        driver = &root->GetPresentation().Driver();
        ASSERT_TRUE(WaitFor([&] { return driver->FindNode("GDPRModal (Clone)") != nullptr; }));
        driver->Frames(5);
        ASSERT_TRUE(vr::testing::AcceptTerms(*driver));
        ASSERT_TRUE(WaitFor([&] { return !driver->Read("Loading/Screen").active; }));
        ASSERT_TRUE(driver->Tap("Foot Gear"));
        driver->Wait(0.6f);
        ASSERT_TRUE(driver->Tap("SubMenu Gear/EnchantsScreen"));
        driver->Wait(1.0f);
        ASSERT_TRUE(driver->Tap("Foot Gear"));  // folds the sub-menu away
        driver->Wait(0.5f);
        // Copies the shared pointer, not the character, so later reads through pc see what the
        // game has done to the record. It is fetched after loading has finished.
        pc = root->GetEngine()
                 .Assets()
                 .Find<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter")
                 ->Value;
        ASSERT_NE(pc, nullptr);
    }
    // The game is shut down before its data folder is deleted. After a failure the folder stays,
    // so its contents can be inspected.
    void TearDown() override {
        root.reset();
        if (!HasFailure())
            fs::remove_all(folder);
    }

    // Expects the sub-menu to be folded, as SetUp leaves it: the same foot button opens and folds
    // it, so starting with it open would fold it and the second tap would miss. Returns false as
    // soon as a tap fails.
    bool OpenLoadoutPage() {
        if (!driver->Tap("Foot Gear"))
            return false;
        driver->Wait(0.6f);
        if (!driver->Tap("SubMenu Gear/LoadoutScreen"))
            return false;
        driver->Wait(1.0f);
        const bool folded = driver->Tap("Foot Gear");  // folds the sub-menu away
        driver->Wait(0.5f);
        return folded;
    }

    // Two touches in quick succession at one point, as a player's double tap: the second lands on whatever the
    // first brought up there.
    bool DoubleTap(const std::string& path) {
        // The point is worked out once, before the first touch. Looking the node up again for the
        // second touch could fail, since a modal may cover it by then.
        engine::Node* node = driver->FindShown(path);
        const std::optional<ui::Vec2> point = node ? driver->TouchPoint(*node) : std::nullopt;
        if (!point)
            return false;
        driver->TapAt(*point);
        driver->TapAt(*point);
        // True means that both touches were sent, not that they had an effect; callers check the
        // outcome themselves.
        return true;
    }

    // Runs one frame at a time until the condition holds, for at most 3000 frames. The condition
    // is evaluated once more for the result, which also covers the last frame, so it must be
    // harmless to call repeatedly.
    bool WaitFor(const std::function<bool()>& done) {
        for (int i = 0; i < 3000 && !done(); ++i)
            driver->Frames(1);
        return done();
    }

    // The grid cell whose tile holds an enchant of `stat`; -1 when none.
    int CellOf(Stat stat) const {
        for (int i = 0; i < 40; ++i) {
            const auto state = driver->Read("EnchantGrid/Cell " + std::to_string(i) + "/Enchant/Stat");
            // Tiles are recognised by the text they show, so the answer is what the page displays,
            // not what the record holds. With several enchants of one stat the lowest cell wins.
            if (state.found && state.text == EnumToName(StatNames, stat))
                return i;
        }
        return -1;
    }
    std::string Tile(int cell) const { return "EnchantGrid/Cell " + std::to_string(cell) + "/Enchant"; }
    // The enchant page's slot of the first item the character wears.
    std::string FirstSlot() const {
        const auto loadout = pc->CombinedGearLoadout();
        // With nothing worn the name is built from NotSet; tests that depend on a real slot check
        // first that the loadout is not empty.
        const LootSlot slot = loadout.empty() ? LootSlot::NotSet : loadout[0]->Slot;
        return "Slots/EnchantSlot " + std::string(EnumToName(LootSlotNames, slot));
    }

    // The counterpart of CellOf on the record's side: the first enchant of the stat in the
    // character's list, or null once it has been applied or sold.
    std::shared_ptr<InstancedEnchantItem> EnchantOf(Stat stat) const {
        for (const auto& e : pc->enchants) {
            if (e->Stat == stat)
                return e;
        }
        return nullptr;
    }

    fs::path folder;
    std::unique_ptr<GameRoot> root;
    // Borrowed from the presentation inside root, so it is not to be used once TearDown has reset
    // root.
    ui::UiDriver* driver = nullptr;
    std::shared_ptr<PlayerCharacter> pc;
};

TEST_F(EnchantScreenGameTest, AnEnchantDraggedOntoASlotRaisesTheItemsStatAndLeavesTheGrid) {
    const auto loadout = pc->CombinedGearLoadout();
    ASSERT_FALSE(loadout.empty());
    const auto item = loadout[0];
    ASSERT_NE(item, nullptr);
    const BaseStat* str = nullptr;
    // Keeps the address of the item's own stat entry, not a copy, so that reading it after the
    // drag gives the new value.
    for (const BaseStat& s : item->AppliedStats()) {
        if (s.Stat == Stat::Str)
            str = &s;
    }
    ASSERT_NE(str, nullptr) << "the first class item carries Str";
    const auto before = str->current;
    // This shared pointer keeps the enchant alive after it has left the character's list, so its
    // amount can still be read in the checks after the drop.
    const auto enchant = EnchantOf(Stat::Str);
    ASSERT_NE(enchant, nullptr);
    const int cell = CellOf(Stat::Str);
    ASSERT_GE(cell, 0) << driver->DumpTree();

    driver->Drag(Centre(driver->Read(Tile(cell)).rect), Centre(driver->Read(FirstSlot()).rect), 8);
    driver->Wait(0.5f);

    // The item gains exactly the enchant's amount, and the slot's label has to show the same sum:
    // a stat of 5 with an enchant of 3 must read "Str 8".
    EXPECT_EQ(str->current, before + enchant->Amount);
    EXPECT_EQ(EnchantOf(Stat::Str), nullptr);
    EXPECT_EQ(CellOf(Stat::Str), -1);
    EXPECT_NE(driver->Read(FirstSlot() + "/Label").text.find("Str " + std::to_string(before + enchant->Amount)),
              std::string::npos);
}

TEST_F(EnchantScreenGameTest, AnAppliedEnchantFiresOneBoltInTheStatsColourFromTheSlotToItsStatBox) {
    const int cell = CellOf(Stat::Str);
    ASSERT_GE(cell, 0);
    engine::Node* boltNode = driver->FindNode("LightningBolt");
    ASSERT_NE(boltNode, nullptr);
    const auto* renderer = boltNode->GetComponent<ui::LightningBoltRenderer>();
    ASSERT_NE(renderer, nullptr);
    // Arcs are counted as a difference, so bolts started earlier do not matter.
    const auto startedBefore = renderer->StartedArcCount();
    // The bolt ends at this box, so the box has to be on the page before the drop.
    ASSERT_TRUE(driver->Read("StatRow/StatBox Str").active) << driver->DumpTree();

    driver->Drag(Centre(driver->Read(Tile(cell)).rect), Centre(driver->Read(FirstSlot()).rect), 8);
    // A single frame is enough for the drop to start the bolt. A long wait here would let the arc
    // expire before it is examined.
    driver->Frames(1);

    ASSERT_EQ(renderer->StartedArcCount(), startedBefore + 1);
    ASSERT_EQ(renderer->LiveArcCount(), 1u);
    // A reference into the renderer's own list, so everything about the arc is read before the
    // wait that lets it run out.
    const auto& arc = renderer->Arcs().front();
    const ui::Vec2 slot = driver->FindNode(FirstSlot())->GetComponent<ui::RectTransform>()->position();
    const ui::Vec2 box = driver->FindNode("StatRow/StatBox Str")->GetComponent<ui::RectTransform>()->position();
    EXPECT_EQ(arc.start, slot);
    EXPECT_EQ(arc.end, box);
    EXPECT_EQ(arc.line, StatColor::GetStatColor(Stat::Str));
    EXPECT_EQ(arc.glow, (ui::Color{1.0f, 1.0f, 1.0f, 1.0f}));
    // The slot's centre and the box's centre: the bolt runs between what the player sees.
    const ui::RectF slotRect = driver->Read(FirstSlot()).rect;
    // The checks above compare transform positions; this one ties the start to the middle of the
    // slot's rectangle on screen.
    EXPECT_NEAR(arc.points.front().x, slotRect.x + slotRect.w / 2.0f, 0.5f);
    driver->Wait(1.2f);
    EXPECT_EQ(renderer->LiveArcCount(), 0u) << "an arc lives at most a second";
}

TEST_F(EnchantScreenGameTest, AnEnchantDragLightsOnlySlotsThatCarryTheStatBelowItsCap) {
    const auto loadout = pc->CombinedGearLoadout();
    ASSERT_FALSE(loadout.empty());
    const int cell = CellOf(Stat::Str);
    ASSERT_GE(cell, 0);
    // Not const, since the test writes to the item's own entry through this pointer.
    BaseStat* str = nullptr;
    for (BaseStat& s : loadout[0]->AppliedStats()) {
        if (s.Stat == Stat::Str)
            str = &s;
    }
    ASSERT_NE(str, nullptr);
    str->current = INT32_MAX;  // at or above any cap: the slot must not answer
    const auto enchant = EnchantOf(Stat::Str);
    const ui::RectF start = driver->Read(Tile(cell)).rect;

    driver->Drag(Centre(start), Centre(driver->Read(FirstSlot()).rect), 8);
    driver->Wait(0.5f);

    EXPECT_EQ(str->current, INT32_MAX);
    // Compares pointers: it must be the very same enchant, not an equal one put in its place.
    EXPECT_EQ(EnchantOf(Stat::Str), enchant);
    EXPECT_NEAR(driver->Read(Tile(cell)).rect.y, start.y, 0.5f);
}

TEST_F(EnchantScreenGameTest, TheGearDetailShowsPriceTierLevelRarityAndSpecialLinesAndClosesWhenItIsSold) {
    ASSERT_TRUE(OpenLoadoutPage());
    ASSERT_TRUE(driver->Read("Tile GR_LeatherVest").active) << driver->DumpTree();
    ASSERT_TRUE(DoubleTap("Tile GR_LeatherVest"));  // opens one modal
    driver->Wait(0.3f);
    const std::string modal = "InstancedItemDetailView (Clone)";
    // The modal is an instance of a template, hence the "(Clone)" in its name.
    ASSERT_TRUE(driver->Read(modal).active) << driver->DumpTree();
    const std::string panel = modal + "/Container/";
    EXPECT_EQ(driver->Read(panel + "Title").text, "Leather Vest");
    EXPECT_EQ(driver->Read(panel + "TierLevel").text, "Tier 1 · Level 1");
    EXPECT_FALSE(driver->Read(panel + "Rarity").active) << "a Common item shows no rarity line";
    EXPECT_EQ(driver->Read(panel + "PartyBonus").text, "Party bonus: +2% Defense");
    EXPECT_EQ(driver->Read(panel + "Special").text, "Forge");
    EXPECT_NE(driver->Read(panel + "SpecialInfo").text.find("Uncommon"), std::string::npos);
    EXPECT_EQ(driver->Read(panel + "SellButton/Label").text, "Sell for 1 gold");
    EXPECT_FALSE(driver->Read(panel + "SellForRenownRect").active);
    EXPECT_TRUE(driver->Read(panel + "ForgeLockRect").active);
    EXPECT_FALSE(driver->Read(panel + "ViewInInventory").active) << "opened on the inventory page";
    EXPECT_NE(driver->Read(panel + "Vert/Stat HP").text.find("10 / "), std::string::npos);
    // A lookup by name yields one node however many there are, so a second modal would go
    // unnoticed. The whole tree is walked and counted instead, leaving out nodes that already wait
    // for destruction.
    int modals = 0;
    // A std::function, because the lambda calls itself and needs a name it can capture.
    const std::function<void(const engine::Node&)> count = [&](const engine::Node& node) {
        modals += node.Name() == modal && !node.IsDestroyPending() ? 1 : 0;
        for (const auto& child : node.Children())
            count(*child);
    };
    for (const auto& rootNode : root->GetEngine().GetScene().Roots())
        count(*rootNode);
    EXPECT_EQ(modals, 1);

    ASSERT_TRUE(driver->Tap(panel + "BaseItemButton"));
    driver->Wait(0.3f);
    const std::string catalogue = "BaseItemDetailsModal (Clone)/Container/";
    EXPECT_EQ(driver->Read(catalogue + "Header").text, "Leather Vest");
    // Chips count from 0: "Level 1" is the second stage, which begins at item level 10, and "Level
    // 2" is the third.
    EXPECT_TRUE(driver->Read(catalogue + "IconHorz/Level 2").found);
    EXPECT_EQ(driver->Read(catalogue + "IconHorz/Level 1/Level").text, "Lv 10");
    // The catalogue modal lies over the detail, so it is closed before the sell button underneath
    // is tapped.
    ASSERT_TRUE(driver->Tap(catalogue + "CloseButton"));
    driver->Wait(0.3f);

    ASSERT_TRUE(driver->Tap(panel + "SellButton"));
    driver->Wait(0.5f);
    EXPECT_EQ(driver->FindNode(modal), nullptr);
    EXPECT_TRUE(pc->inventory.empty());
    // Equal to the price on the button, which also shows that the character began without gold.
    EXPECT_EQ(pc->GoldBalance().ToString(), "1");
}

TEST_F(EnchantScreenGameTest, AnEnchantTheManagerRefusesSlidesBackAndFiresNoBolt) {
    const auto loadout = pc->CombinedGearLoadout();
    ASSERT_FALSE(loadout.empty());
    BaseStat* str = nullptr;
    for (BaseStat& s : loadout[0]->AppliedStats()) {
        if (s.Stat == Stat::Str)
            str = &s;
    }
    ASSERT_NE(str, nullptr);
    const int cell = CellOf(Stat::Str);
    ASSERT_GE(cell, 0);
    const auto enchant = EnchantOf(Stat::Str);
    // Once the slot has answered the drag, the stat fills up behind it: the drop is refused.
    auto& selected = root->GetEngine().Assets().GetOrCreate<GameEventEnchantItemWidget>("EnchantItemSelectedGameEvent");
    CueEventOfEnchantItemWidget fill;
    // Runs when the drag selects the tile. A stat filled before the drag would keep the slot from
    // answering at all, which is a different case from the refusal tested here.
    fill.AddListener([str](EnchantItemWidget*) { str->current = INT32_MAX; });
    BasicGameEventListener<EnchantItemWidget*> listener;
    listener.GameEvent = &selected;
    listener.Event = &fill;
    // The listener and its cue are locals while the event belongs to the game, so it has to be
    // unregistered before the test ends.
    selected.RegisterListener(listener);
    const auto* renderer = driver->FindNode("LightningBolt")->GetComponent<ui::LightningBoltRenderer>();
    const auto started = renderer->StartedArcCount();
    const ui::RectF start = driver->Read(Tile(cell)).rect;

    driver->Drag(Centre(start), Centre(driver->Read(FirstSlot()).rect), 8);
    // Two frames are short enough to catch the tile in motion. The later wait of 0.3 seconds
    // outlasts the slide, and the tile must then be home again.
    driver->Frames(2);
    selected.UnregisterListener(listener);
    EXPECT_NE(driver->Read(Tile(cell)).rect.y, start.y) << "on its way back";
    driver->Wait(0.3f);

    EXPECT_NEAR(driver->Read(Tile(cell)).rect.y, start.y, 0.5f);
    EXPECT_NEAR(driver->Read(Tile(cell)).rect.x, start.x, 0.5f);
    EXPECT_EQ(EnchantOf(Stat::Str), enchant);
    // The value is still the one the listener wrote, so the refused enchant added nothing.
    EXPECT_EQ(str->current, INT32_MAX);
    EXPECT_EQ(renderer->StartedArcCount(), started);
}

TEST_F(EnchantScreenGameTest, AnEnchantListPublishedDuringADragIsShownAfterTheDrop) {
    const int cell = CellOf(Stat::HP);
    ASSERT_GE(cell, 0);
    // No Dex enchant may be on the grid beforehand, or finding one after the drop would prove
    // nothing.
    ASSERT_EQ(CellOf(Stat::Dex), -1);
    auto& selected = root->GetEngine().Assets().GetOrCreate<GameEventEnchantItemWidget>("EnchantItemSelectedGameEvent");
    auto& request = root->GetEngine().Assets().GetOrCreate<GameEvent>("SE_RequestUpdateEnchants");
    // Starts as false and is set in the listener, so the check at the end also fails if the
    // selection event never came.
    bool heldDuringDrag = false;
    CueEventOfEnchantItemWidget arrive;
    arrive.AddListener([&](EnchantItemWidget*) {
        pc->enchants.push_back(std::make_shared<InstancedEnchantItem>(Stat::Dex, 7));
        // Asks for the list while the tile is still being dragged. The grid is read straight after
        // the raise, when the new Dex enchant must not be on it yet.
        request.Raise();
        heldDuringDrag = CellOf(Stat::Dex) == -1;
    });
    BasicGameEventListener<EnchantItemWidget*> listener;
    listener.GameEvent = &selected;
    listener.Event = &arrive;
    selected.RegisterListener(listener);
    const ui::RectF start = driver->Read(Tile(cell)).rect;

    driver->Drag(Centre(start), {Centre(start).x, Centre(start).y + 40.0f}, 6);  // over no target
    // Unregistered right after the drag, so that no later selection adds another Dex enchant.
    selected.UnregisterListener(listener);
    driver->Wait(0.5f);

    EXPECT_TRUE(heldDuringDrag);
    EXPECT_GE(CellOf(Stat::Dex), 0) << driver->DumpTree();
    // The dragged tile has to survive the delayed rebuild of the grid as well.
    EXPECT_GE(CellOf(Stat::HP), 0);
}

TEST_F(EnchantScreenGameTest, ATappedLoadoutSlotOpensTheDetailOfTheItemItHolds) {
    ASSERT_TRUE(OpenLoadoutPage());
    ASSERT_TRUE(driver->Tap("Slot Head"));  // empty: nothing opens
    driver->Wait(0.3f);
    EXPECT_EQ(driver->FindNode("InstancedItemDetailView (Clone)"), nullptr);
    // The same tap on a filled slot, to show that the silence before came from the empty slot and
    // not from a tap that missed.
    ASSERT_TRUE(driver->Tap("Slot MainHand"));
    driver->Wait(0.3f);
    EXPECT_EQ(driver->Read("InstancedItemDetailView (Clone)/Container/Title").text, "Iron Sword");
    ASSERT_TRUE(driver->Tap("InstancedItemDetailView (Clone)/Container/CloseButton"));
    driver->Wait(0.5f);
    EXPECT_EQ(driver->FindNode("InstancedItemDetailView (Clone)"), nullptr);
}

TEST_F(EnchantScreenGameTest, AnEnchantRefusedByAnEmptySlotSlidesBackAndStays) {
    ASSERT_EQ(ItemInLoadoutSlot(*pc, LootSlot::Head), nullptr) << "the head slot must be empty for this test";
    const int cell = CellOf(Stat::HP);
    ASSERT_GE(cell, 0);
    const ui::RectF start = driver->Read(Tile(cell)).rect;

    driver->Drag(Centre(start), Centre(driver->Read("Slots/EnchantSlot Head").rect), 8);
    // Read early so that the return is seen as a movement; a tile that jumped straight home would
    // fail the next check.
    driver->Frames(2);
    const ui::RectF moving = driver->Read(Tile(cell)).rect;
    EXPECT_NE(moving.y, start.y) << "the slide takes a quarter of a second";
    driver->Wait(0.5f);

    const ui::RectF back = driver->Read(Tile(cell)).rect;
    EXPECT_NEAR(back.x, start.x, 0.5f);
    EXPECT_NEAR(back.y, start.y, 0.5f);
    EXPECT_NE(EnchantOf(Stat::HP), nullptr);
    // The record still holds the enchant, and the grid still shows it in the cell it came from.
    EXPECT_EQ(CellOf(Stat::HP), cell);
}

TEST_F(EnchantScreenGameTest, TheDetailModalShowsTheEnchantAndItsPriceAndClosesWhenItIsSold) {
    const int cell = CellOf(Stat::HP);
    ASSERT_GE(cell, 0);
    const auto enchant = EnchantOf(Stat::HP);
    ASSERT_TRUE(DoubleTap(Tile(cell)));  // the second touch opens nothing more
    driver->Wait(0.3f);
    const std::string modal = "InstancedEnchantDetailModalView (Clone)";
    ASSERT_TRUE(driver->Read(modal).active) << driver->DumpTree();
    EXPECT_EQ(driver->Read(modal + "/Container/Header").text, "Hit Points (HP) enchant");
    // The expected amount is taken from the record, so the check does not depend on what the first
    // run hands out.
    EXPECT_EQ(driver->Read(modal + "/Container/Amount").text, "+" + std::to_string(enchant->Amount));
    EXPECT_NE(driver->Read(modal + "/Container/Details").text.find("Hit points"), std::string::npos);
    EXPECT_EQ(driver->Read(modal + "/Container/SellButtonContainer/Label").text, "Sell for 20 gold");
    EXPECT_FALSE(driver->Read(modal + "/Container/ViewInInventory").active);

    ASSERT_TRUE(driver->Tap(modal + "/Container/SellButtonContainer"));
    driver->Wait(0.5f);
    EXPECT_EQ(driver->FindNode(modal), nullptr);
    EXPECT_EQ(EnchantOf(Stat::HP), nullptr);
    // The price of 20 on the button is the whole balance, as the character starts without gold.
    EXPECT_EQ(pc->GoldBalance().ToString(), "20");
}

// A bonus slot opened by the party shows itself from its redraw, which runs
// inside the raise of the enchant list: the raise reaches every listener, and
// the slot shows and hides again with the party's count.
TEST_F(EnchantScreenGameTest, ABonusSlotOpenedDuringTheEnchantListsRaiseShowsWithoutBreakingIt) {
    auto* party = root->GetEngine().Assets().Find<CharacterPartyVariable>("SO_CharacterParty");
    ASSERT_TRUE(party && party->Value);
    auto* enchants = root->GetEngine().Assets().Find<GameEventListInstancedEnchantItem>("EnchantsUpdatedGameEvent");
    ASSERT_NE(enchants, nullptr);
    const std::string slot = "Slots/EnchantSlot Eleven";
    EXPECT_FALSE(driver->Read(slot).interactable) << "no bonus slot yet";
    // The second 1 matters: the slot has to come back after it has been hidden, not just appear
    // once.
    for (const int open : {1, 0, 1}) {
        SCOPED_TRACE(open);
        party->Value->BonusLoadoutSlots = open;
        // Counted before the raise, so a slot that registered or dropped a listener while the list
        // is being delivered would show up in the last check.
        const std::size_t listeners = enchants->ListenerCount();
        // Raised directly on the event with the character's own list, so the party's new count
        // takes effect inside this very call.
        EXPECT_NO_THROW(enchants->Raise(ListRef<std::shared_ptr<InstancedEnchantItem>>(pc, &pc->enchants)));
        driver->Frames(2);
        EXPECT_EQ(driver->Read(slot).interactable, open > 0);
        // A hidden slot stays in the tree with an alpha of 0, which is why the lookup can be used
        // without a check in the round with no bonus slot.
        EXPECT_EQ(driver->FindNode(slot)->GetComponent<ui::CanvasGroup>()->alpha, open > 0 ? 1.0f : 0.0f);
        EXPECT_EQ(enchants->ListenerCount(), listeners) << "showing or hiding the slot registers nothing";
    }
}

}  // namespace
}  // namespace vr::test
