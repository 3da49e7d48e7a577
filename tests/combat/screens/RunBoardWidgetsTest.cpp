/*
 * Drives a dungeon board and its two tiles through redraws, slides, enemy changes and power
 * notices, and checks the nodes, positions and events that result. The fixture builds the board on
 * an inactive page, gives it a random source, a tileset callback and an enemy widget factory, and
 * only then activates it. Tile tests fill a tile's data, call UpdateVisual and let frames pass
 * before counting children. Board tests go through SetNextTile, ResetTiles and raised events; the
 * two tiles trade the roles of current and next when a slide ends.
 */
#include "combat/demo/SampleDungeon.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/screens/BattleAnimations.h"
#include "combat/screens/CombatWidgetFixture.h"
#include "combat/screens/DungeonGameBoard.h"
#include "combat/screens/DungeonTileWidget.h"
#include "combat/screens/EnemyWidget.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialPower.h"
#include "loot/records/DropTable.h"
#include "platform/engine/Random.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace vr::test {
namespace {

// Registered by reference, so a test has to unregister it before it goes out of scope.
struct Counter : IGameEventListener {
    int raised = 0;
    void OnEventRaised() override { ++raised; }
};

// With withAnims the tile gets a single animation set, of the same LavaBubble type that the quads
// in these tests use, so an animated cell finds exactly one override.
CombatTile TileWith(std::vector<TileAnimQuad> quads, bool withAnims) {
    CombatTile tile;
    tile.AssetName = "Tile Cellar 1";
    tile.TileAnimQuads = std::move(quads);
    if (withAnims) {
        tile.QuadAnims = {{"TileAnim Glint A", AnimQuadType::LavaBubble}};
    }
    return tile;
}

class RunBoardWidgetsTest : public CombatWidgetFixture {
protected:
    RunBoardWidgetsTest() {
        RegisterBoardCellAnimations(ui.Animations());
        engine::Node& page = canvas.AddChild("Page");
        page.AddComponent<ui::RectTransform>().Stretch();
        page.SetActive(false);
        board = &BuildDungeonGameBoard(page, binder);
        board->random = &random;
        // The member is read at each call, so changes a test makes to the tileset later reach the
        // board. The fixture keeps ownership and the board sees a plain pointer.
        board->CurrentTileset = [this] { return tileset.get(); };
        board->EnemyWidgetPrefab = [this](engine::Node& location,
                                          std::shared_ptr<InstancedNpcCharacter> enemy) -> EnemyWidget& {
            return BuildEnemyWidget(location, binder, std::move(enemy), "Npc GiantRat");
        };
        page.SetActive(true);
        driver.Frames(1);
    }

    DungeonTileWidget& Tile1() { return *board->Tile1; }
    ui::RectTransform& Rect(DungeonTileWidget& tile) { return *tile.GetNode().GetComponent<ui::RectTransform>(); }
    std::size_t Cells(DungeonTileWidget& tile) { return tile.TileAnimGrid->GetNode().ChildCount(); }

    // The fixed seed repeats the same draws on each run, which keeps the range and frequency
    // checks of the cell test stable.
    engine::Random random{5};
    std::shared_ptr<Tileset> tileset = MakeSampleTileset();
    DungeonGameBoard* board = nullptr;
};

TEST_F(RunBoardWidgetsTest, ChestsBeyondTheTilesPlacesAreNotShown) {
    DungeonTileWidget& tile = Tile1();
    tile.random = &random;
    tile.Tile = TileWith({}, false);
    tile.Tile.AvailableChestLocations = {{2, -1}};
    auto table = std::make_shared<DropTable>();
    // Two chests compete for one place: the first in the list gets it and the second gets no node.
    tile.PlacedChests = {{table, "ChestAAnimController"}, {table, "ChestBAnimController"}};
    tile.UpdateVisual();
    driver.Frames(1);
    ASSERT_EQ(tile.ChestsOverlay->GetNode().ChildCount(), 1u);
    engine::Node& chest = tile.ChestsOverlay->GetNode().Child(0);
    EXPECT_EQ(chest.GetComponent<BoardChest>()->Chest.ChestAnimControllerId, "ChestAAnimController");
    EXPECT_FALSE(chest.GetComponent<BoardChest>()->Opened);
    // One unit of a chest place is 60 board pixels, so {2, -1} becomes {120, -60}.
    EXPECT_EQ(chest.GetComponent<ui::RectTransform>()->anchoredPosition(), (ui::Vec2{120, -60}))
        << "a place two units right and one down, in board pixels";
}

TEST_F(RunBoardWidgetsTest, TheEliteChestWearsThePurplePictureAndThePlainOneTheEventChests) {
    DungeonTileWidget& tile = Tile1();
    tile.random = &random;
    tile.Tile = TileWith({}, false);
    tile.Tile.AvailableChestLocations = {{2, -1}, {-2, 1}};
    auto table = std::make_shared<DropTable>();
    tile.PlacedChests = {{table, "ChestAAnimController"}, {table, "ChestBAnimController"}};
    tile.UpdateVisual();
    driver.Frames(1);
    ASSERT_EQ(tile.ChestsOverlay->GetNode().ChildCount(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        engine::Node& chest = tile.ChestsOverlay->GetNode().Child(i);
        // The expected picture follows from the chest's own controller id, so the check does not
        // depend on the order of the children.
        const bool elite = chest.GetComponent<BoardChest>()->Chest.ChestAnimControllerId == "ChestBAnimController";
        EXPECT_EQ(chest.GetComponent<ui::Image>()->sprite().address,
                  elite ? "Purple Chest 40x40" : "Event Chest 40x40");
    }
}

TEST_F(RunBoardWidgetsTest, AmbientCellsStopAfterTheLastAnimatedOneAndNeedAnimationSets) {
    // The expected count is the last animated row times 9, plus its last column, plus 1. For the
    // first case that is 1 * 9 + 3 + 1 = 13; the quad at column 5 adds nothing because it lies in
    // an earlier row.
    struct Case {
        std::vector<TileAnimQuad> quads;
        bool withAnims;
        std::size_t cells;
    };
    const Case cases[] = {
        // Three cells in rows 0 and 1: the whole first row, then row 1 up to column 3.
        {{{AnimQuadType::LavaBubble, 2, 0}, {AnimQuadType::LavaBubble, 5, 0}, {AnimQuadType::LavaBubble, 3, 1}},
         true, 9 + 4},
        {{{AnimQuadType::LavaBubble, 0, 0}}, true, 1},
        // Without animation sets the grid stays empty.
        {{{AnimQuadType::LavaBubble, 2, 0}}, false, 0},
        {{}, true, 0},
    };
    DungeonTileWidget& tile = Tile1();
    for (const Case& c : cases) {
        // The same tile serves all cases, so each redraw must also remove the cells of the case
        // before: 13, then 1, then none.
        tile.Tile = TileWith(c.quads, c.withAnims);
        tile.UpdateVisual();
        driver.Frames(2);
        EXPECT_EQ(Cells(tile), c.cells) << c.quads.size();
        if (c.cells > 0) {
            // The last cell lies on the last animated quad, for example index 12 for column 3 of
            // row 1, so it must hold the one matching set.
            const auto* cell = tile.TileAnimGrid->GetNode().Child(c.cells - 1).GetComponent<TileAnimContainer>();
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->AvailableOverrides.size(), 1u);
        }
    }
}

TEST_F(RunBoardWidgetsTest, AnimationSetsArrivingAfterARedrawDoNotFillTheNewTile) {
    DungeonTileWidget& tile = Tile1();
    tile.Tile = TileWith({{AnimQuadType::LavaBubble, 4, 4}}, true);
    tile.UpdateVisual();
    // No frame passes between the two redraws, so the first one's animation sets are still
    // outstanding when the tile changes. If they were applied late, the quad at column 4 of row 4
    // would leave 4 * 9 + 4 + 1 = 41 cells.
    tile.Tile = TileWith({}, false);
    tile.UpdateVisual();
    driver.Frames(3);
    EXPECT_EQ(Cells(tile), 0u);
}

TEST_F(RunBoardWidgetsTest, ACellPlaysOnlyWithSetsAndFirstChecksWithinItsFirstSpan) {
    engine::Node& node = canvas.AddChild("Cell");
    node.AddComponent<ui::RectTransform>();
    engine::Node& body = node.AddChild("Body");
    body.AddComponent<ui::RectTransform>();
    body.AddComponent<ui::Image>();
    auto& animator = node.AddComponent<ui::Animator>();
    animator.SetController(CellController());
    auto& cell = node.AddComponent<TileAnimContainer>();
    cell.TileAnimator = &animator;
    cell.random = &random;
    driver.Frames(1);
    // The first wait may be as short as 0, while later waits, checked in the loop below, last at
    // least 1 second.
    EXPECT_GE(cell.nextCheck, 0.0f);
    EXPECT_LE(cell.nextCheck, 2.5f);
    // Three seconds exceed the longest possible wait of 2.5, so a running clock would have reached
    // its check here.
    cell.Step(3.0f);
    EXPECT_FLOAT_EQ(cell.currentTime, 0.0f);  // without sets the clock does not run
    cell.currentTime = 0.0f;

    ui::AnimatorOverride set;
    cell.AvailableOverrides = {&set};
    int played = 0;
    for (int chance = 0; chance < 200; ++chance) {
        // Stepping just past the due time gives exactly one chance per turn; the clock then
        // restarts at 0 and a new wait is drawn.
        cell.Step(cell.nextCheck + 0.001f);
        EXPECT_FLOAT_EQ(cell.currentTime, 0.0f);
        EXPECT_GE(cell.nextCheck, 1.0f);
        EXPECT_LE(cell.nextCheck, 2.5f);
        if (animator.IsTriggerSet("Blurp")) {
            ++played;
            // Cleared by hand, since a trigger left set would be counted again on the next turn.
            animator.ResetTrigger("Blurp");
        }
    }
    // For 200 even chances the mean is 100 and the standard deviation about 7, so both bounds lie
    // more than five deviations away.
    EXPECT_GT(played, 60);  // about half of its chances
    EXPECT_LT(played, 140);
}

TEST_F(RunBoardWidgetsTest, ANorthSlideSwapsTheTilesAndAsksForTheEnemyOnce) {
    Counter shown, complete;
    Asset<GameEvent>("SE_RequestShowEnemyInfo").RegisterListener(shown);
    Asset<GameEvent>("SE_DungeonTileAnimationsComplete").RegisterListener(complete);
    board->ResetTiles();
    board->SetFirstTile();
    // The first tile does not slide, so its completion is raised without any time passing.
    EXPECT_EQ(complete.raised, 1);
    const ui::Vec2 start = Rect(Tile1()).anchoredPosition();
    const float height = Rect(Tile1()).height();
    ASSERT_GT(height, 0.0f);
    // The next tile waits exactly one tile height above the current one, ready to come in from the
    // north.
    EXPECT_EQ(Rect(*board->Tile2).anchoredPosition(), (ui::Vec2{start.x, start.y + height}));

    board->SetNextTile(TileQuad::North, nullptr, "");
    // After 1.0 s the slide is still under way and the roles are unchanged; by 2.2 s it has ended.
    // A change to the slide's length has to stay between these two times.
    driver.Wait(1.0);
    EXPECT_EQ(shown.raised, 0);
    EXPECT_EQ(board->CurrentTile(), &Tile1());
    driver.Wait(1.2);
    EXPECT_EQ(shown.raised, 1);
    EXPECT_EQ(complete.raised, 2);
    EXPECT_EQ(board->CurrentTile(), board->Tile2.Get());
    EXPECT_EQ(Rect(*board->Tile2).anchoredPosition(), start);
    // The arriving tile must land exactly on the start position, while the leaving one only has to
    // be one height lower within 2 percent.
    EXPECT_NEAR(Rect(Tile1()).anchoredPosition().y, start.y - height, height * 0.02f);
    Shot("run-board-after-slide");
    Asset<GameEvent>("SE_RequestShowEnemyInfo").UnregisterListener(shown);
    Asset<GameEvent>("SE_DungeonTileAnimationsComplete").UnregisterListener(complete);
}

TEST_F(RunBoardWidgetsTest, ANextTileWithoutATableCarriesNoChestAndOneTileSetsAlwaysGiveIt) {
    // With a single tile left, the random choice has one possible result and the name can be
    // checked.
    tileset->Tiles.resize(1);
    tileset->Tiles[0].AssetName = "Tile Cellar 2";
    DungeonTileWidget* next = board->NextTile();
    board->SetNextTile(TileQuad::North, std::make_shared<DropTable>(), "ChestAAnimController");
    EXPECT_EQ(next->PlacedChests.size(), 1u);
    // This covers the whole slide, after which NextTile returns the other tile.
    driver.Wait(2.2);
    DungeonTileWidget* following = board->NextTile();
    ASSERT_NE(following, next);
    // Old chests are planted on the tile about to be reused, so the null table below has to clear
    // them and not merely add none.
    following->PlacedChests = next->PlacedChests;
    board->SetNextTile(TileQuad::North, nullptr, "");
    EXPECT_TRUE(following->PlacedChests.empty());
    EXPECT_EQ(following->Tile.AssetName, "Tile Cellar 2");
    EXPECT_EQ(following->ChestsOverlay->GetNode().ChildCount(), 0u);
}

TEST_F(RunBoardWidgetsTest, TheEnemyArrivesOnTheNextTileAndNoEnemyClearsIt) {
    auto& current = Asset<InstancedNPCVariable>("SO_CurrentEnemy");
    auto enemy = std::make_shared<InstancedNpcCharacter>();
    enemy->ChosenNpcId = "Rat";
    enemy->baseStats = {BaseStat(Stat::HP, 10, 10)};
    current.Value = enemy;
    // The event carries no enemy, so the variable must be set before it is raised.
    Asset<GameEvent>("SE_EnemyUpdated").Raise();
    ASSERT_TRUE(board->currentEnemyWidget);
    // The enemy is placed on the tile that has yet to slide in; after a reset it belongs to the
    // first tile, which is current again.
    EXPECT_EQ(board->currentEnemyWidget->GetNode().Parent(), &board->NextTile()->EnemyLocation->GetNode());

    board->ResetTiles();
    EXPECT_EQ(board->currentEnemyWidget->GetNode().Parent(), &Tile1().EnemyLocation->GetNode());
    EXPECT_EQ(board->CurrentTile(), &Tile1());

    current.Value = nullptr;
    // A second handle follows the old widget, because the board drops its own at once while the
    // widget itself is gone only a frame later.
    engine::Handle<EnemyWidget> old = board->currentEnemyWidget;
    Asset<GameEvent>("SE_EnemyUpdated").Raise();
    EXPECT_FALSE(board->currentEnemyWidget);
    driver.Frames(1);
    EXPECT_FALSE(old);
}

TEST_F(RunBoardWidgetsTest, PowerNoticesStackAndGoAfterThreeQuartersOfASecond) {
    // The notice shows the translated term, so the key needs an entry before the event is raised.
    terms.table["SP/SP_Crit"] = "Crit";
    auto power = std::make_shared<InstancedSpecialPower>();
    power->Special = std::make_shared<SpecialPower>();
    power->Special->DisplayNameKey = "SP/SP_Crit";
    power->Special->IconName = "Special Crit";
    auto& executed = Asset<GameEventOfInstancedSpecialPower>("SE_SpecialPowerExecuted");
    executed.Raise(power);
    driver.Wait(0.4);
    executed.Raise(power);
    engine::Node& column = board->SpecialsVert->GetNode();
    ASSERT_EQ(column.ChildCount(), 2u);
    EXPECT_EQ(column.Child(0).Find("Name")->GetComponent<ui::Text>()->text(), "Crit");
    driver.Frames(1);
    Shot("run-board-notices");
    // The first notice is now about 0.8 s old and past its 0.75 s, while the second is only 0.4 s
    // old and stays. Another 0.4 s ends that one too.
    driver.Wait(0.4);
    EXPECT_EQ(column.ChildCount(), 1u);
    driver.Wait(0.4);
    EXPECT_EQ(column.ChildCount(), 0u);
    // A reset clears what is left at once.
    executed.Raise(power);
    // This notice is brand new, so its own timer cannot be what removes it within one frame.
    board->ResetTiles();
    driver.Frames(1);
    EXPECT_EQ(column.ChildCount(), 0u);
}

}  // namespace
}  // namespace vr
