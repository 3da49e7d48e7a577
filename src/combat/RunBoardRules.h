#pragma once

// The run board's rules, apart from its widgets: which tile comes next and
// how two tiles slide when the party walks on. Positions are tile-local
// (x, y) in the board's layout space, y up.

#include "combat/records/Tileset.h"

#include <optional>

namespace vr::engine {
class Random;
}

namespace vr {

struct BoardPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// A tile of the set drawn uniformly (one draw); none for a missing set or one
// without tiles, which is logged once per set and takes no draw.
const CombatTile* DrawBoardTile(const Tileset* tileset, engine::Random& random);

// Where the next tile waits before it slides in from the given side.
BoardPoint NextTilePlace(TileQuad direction, BoardPoint current, float width, float height);

// One slide of the next tile onto the current tile's place over a duration,
// the current tile keeping touch on the far side. The enemy's information is
// asked for once, on the first frame whose elapsed time (before that frame's
// time is added) passes three quarters of the slide.
class TileSlide {
public:
    TileSlide(TileQuad direction, BoardPoint next, BoardPoint current, float width, float height,
              float duration);

    struct Frame {
        BoardPoint next;
        BoardPoint current;
        bool showEnemyInfo = false;
        bool finished = false;
    };
    Frame Step(float dt);

private:
    TileQuad direction_;
    BoardPoint start_;
    BoardPoint target_;
    float width_;
    float height_;
    float duration_;
    float t_ = 0.0f;
    bool shownEnemyInfo_ = false;
    BoardPoint lastCurrent_;
};

}  // namespace vr
