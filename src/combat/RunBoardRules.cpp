/*
 * Draws a board tile at random and computes the positions of two tiles while one replaces the
 * other. NextTilePlace gives a waiting place one tile away, which suits the start of a TileSlide,
 * and Step then advances that slide by one frame per call until it reports finished.
 */
#include "combat/RunBoardRules.h"

#include "common/Debug.h"
#include "platform/engine/Random.h"

#include <set>
#include <string>

namespace vr {

const CombatTile* DrawBoardTile(const Tileset* tileset, engine::Random& random) {
    if (!tileset || tileset->Tiles.empty()) {
        static std::set<std::string> reported;
        const std::string id = tileset ? tileset->IdKey : std::string("(none)");
        // The set lives across calls, and a missing tileset is remembered under its own "(none)"
        // entry.
        if (reported.insert(id).second) {
            Debug::LogWarningFormat("Tileset {0} has no tiles; the board keeps its last tile", id);
        }
        return nullptr;
    }
    return &tileset
                ->Tiles[static_cast<std::size_t>(random.Range(0, static_cast<int>(tileset->Tiles.size())))];
}

BoardPoint NextTilePlace(TileQuad direction, BoardPoint current, float width, float height) {
    switch (direction) {
        case TileQuad::South:
            return {current.x, current.y - height};
        case TileQuad::East:
            return {current.x + width, current.y};
        case TileQuad::West:
            return {current.x - width, current.y};
        default:
            return {current.x, current.y + height};
    }
}

TileSlide::TileSlide(TileQuad direction, BoardPoint next, BoardPoint current, float width, float height,
                     float duration)
    : direction_(direction),
      start_(next),
      target_(current),
      width_(width),
      height_(height),
      duration_(duration > 0.0f ? duration : 0.0f),
      lastCurrent_(current) {}

TileSlide::Frame TileSlide::Step(float dt) {
    Frame frame;
    const float progress = duration_ > 0.0f ? t_ / duration_ : 1.0f;
    if (progress >= 1.0f) {
        // The next tile lands exactly on its target, however far the time overshot.
        frame.next = target_;
        frame.current = lastCurrent_;
        frame.finished = true;
        return frame;
    }
    const BoardPoint n{start_.x + (target_.x - start_.x) * progress,
                       start_.y + (target_.y - start_.y) * progress};
    // The current tile stays one tile size ahead of the next. Sliding from East with width 10 and
    // target 0, halfway gives next 5 and current -5.
    BoardPoint c = n;
    switch (direction_) {
        case TileQuad::South:
            c.y += height_;
            break;
        case TileQuad::East:
            c.x -= width_;
            break;
        case TileQuad::West:
            c.x += width_;
            break;
        default:
            c.y -= height_;
            break;
    }
    if (!shownEnemyInfo_ && progress > 0.75f) {
        shownEnemyInfo_ = true;
        frame.showEnemyInfo = true;
    }
    t_ += dt;
    frame.next = n;
    frame.current = c;
    lastCurrent_ = c;
    return frame;
}

}  // namespace vr
