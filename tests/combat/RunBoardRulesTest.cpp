/*
 * Pins the rules that carry the board from one tile to the next: the random draw, the place where
 * the next tile waits, and the slide that brings it in.
 */
#include "combat/RunBoardRules.h"

#include "platform/engine/Random.h"

#include <gtest/gtest.h>

namespace vr {
namespace {

TEST(RunBoardRules, ATileIsDrawnFromTheSetAndAnEmptySetGivesNoneWithoutADraw) {
    Tileset set;
    set.IdKey = "One";
    set.Tiles.resize(1);
    set.Tiles[0].AssetName = "Only";
    engine::Random random(3);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(DrawBoardTile(&set, random), nullptr);
        EXPECT_EQ(DrawBoardTile(&set, random)->AssetName, "Only");
    }
    Tileset empty;
    empty.IdKey = "Empty";
    // Two sources with the same seed stay in step only while both have drawn equally often, so
    // equal values at the end show that neither call took a draw from a.
    engine::Random a(9);
    engine::Random b(9);
    EXPECT_EQ(DrawBoardTile(&empty, a), nullptr);
    EXPECT_EQ(DrawBoardTile(nullptr, a), nullptr);
    EXPECT_EQ(a.Range(0, 1000000), b.Range(0, 1000000));
}

TEST(RunBoardRules, NextTileWaitsOnTheSideItComesFrom) {
    // With tiles 300 wide and 400 high, North gives y = 20 + 400 = 420 and West gives x = 10 - 300
    // = -290.
    const BoardPoint c{10.0f, 20.0f};
    const struct {
        TileQuad side;
        float x, y;
    } cases[] = {{TileQuad::North, 10, 420},
                 {TileQuad::South, 10, -380},
                 {TileQuad::East, 310, 20},
                 {TileQuad::West, -290, 20}};
    for (const auto& k : cases) {
        const BoardPoint p = NextTilePlace(k.side, c, 300.0f, 400.0f);
        EXPECT_FLOAT_EQ(p.x, k.x);
        EXPECT_FLOAT_EQ(p.y, k.y);
    }
}

TEST(RunBoardRules, ANorthSlideMovesBothTilesDownOneTileAndAsksForTheEnemyOnce) {
    TileSlide slide(TileQuad::North, {0.0f, 400.0f}, {0.0f, 0.0f}, 300.0f, 400.0f, 2.0f);
    int shown = 0;
    int frames = 0;
    TileSlide::Frame f;
    float elapsedAtShow = -1.0f;
    do {
        f = slide.Step(0.125f);
        if (f.showEnemyInfo) {
            ++shown;
            // frames still counts only the steps before this one: 13 * 0.125 = 1.625, so the
            // request comes with the 14th step.
            elapsedAtShow = 0.125f * static_cast<float>(frames);
        }
        if (!f.finished) {
            EXPECT_FLOAT_EQ(f.next.y - f.current.y, 400.0f);
        }
        ++frames;
    } while (!f.finished && frames < 1000);
    EXPECT_EQ(shown, 1);
    EXPECT_FLOAT_EQ(elapsedAtShow, 1.625f);
    EXPECT_FLOAT_EQ(f.next.x, 0.0f);
    EXPECT_FLOAT_EQ(f.next.y, 0.0f);
    EXPECT_NEAR(f.current.y, -400.0f, 25.0f);

    TileSlide longFrame(TileQuad::North, {0.0f, 400.0f}, {0.0f, 0.0f}, 300.0f, 400.0f, 2.0f);
    // Steps this long jump over the moment of the request, which is then dropped and not made up
    // for at the end.
    EXPECT_FALSE(longFrame.Step(1.0f).showEnemyInfo);
    EXPECT_FALSE(longFrame.Step(5.0f).showEnemyInfo);
    const TileSlide::Frame end = longFrame.Step(0.1f);
    EXPECT_FALSE(end.showEnemyInfo);
    EXPECT_TRUE(end.finished);
}

}  // namespace
}  // namespace vr
