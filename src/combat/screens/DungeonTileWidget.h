#pragma once

#include "combat/records/Tileset.h"
#include "framework/ValueVariable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class Animator;
struct AnimatorOverride;
class GridLayoutGroup;
class Image;
class RectTransform;
}  // namespace vr::ui

namespace vr::engine {
class AssetBinder;
class Node;
class Random;
}  // namespace vr::engine

namespace vr {

struct DropTable;
using DropTableRef = std::shared_ptr<const DropTable>;

// A chest a tile carries: the table it rolls and the chest's animation.
struct ChestDropTable {
    DropTableRef DropTable;
    std::string ChestAnimControllerId;
};

// What makes a placed chest openable, given by the composition root through
// the shared "SO_BoardChestMaker"; an unset maker leaves a picture only.
using BoardChestMaker = std::function<void(engine::Node& chest, const ChestDropTable& table)>;
using BoardChestMakerVariable = ValueVariable<BoardChestMaker>;

// A chest standing on a board tile. Opening it is the chests' business; the
// board only places it.
class BoardChest : public engine::Component {
public:
    ChestDropTable Chest;
    bool Opened = false;
    std::string TypeName() const override { return "BoardChest"; }
};

// The picture of a chest standing on a board tile, added to its node: the
// elite chest ("ChestBAnimController") wears the purple picture, the plain
// one the event chest's. Every board draws its chests with it.
ui::Image& AddBoardChestPicture(engine::Node& chest, const std::string& animControllerId);

// One ambient cell of a tile: while it has animation sets it gets a chance
// every 1 to 2.5 s (the first within 2.5 s) and takes about half of them,
// each time with a set drawn from its list. A cell without sets never plays.
class TileAnimContainer : public engine::Component {
public:
    engine::Handle<ui::Animator> TileAnimator;
    std::vector<const ui::AnimatorOverride*> AvailableOverrides;
    float nextCheck = 0.0f;
    float currentTime = 0.0f;
    // The board's random source; none draws nothing and plays nothing.
    engine::Random* random = nullptr;
    std::string TypeName() const override { return "TileAnimContainer"; }

    // One frame of the cell's clock; Update calls it with the scaled frame time.
    void Step(float dt);

protected:
    void Start() override;
    void Update() override;
};

// One tile of a run board: its picture, the chests it carries and a 9 × 9
// grid of ambient cells. The board sets Tile (and PlacedChests for a next
// tile) and calls UpdateVisual, which replaces the chests and the cells.
// Chests beyond the tile's places are not shown; a cell's place in the grid
// is row × 9 + column, and no cell follows the last animated one. A load
// that arrives after the tile was redrawn is ignored.
class DungeonTileWidget : public engine::Component {
public:
    static constexpr int kGridSide = 9;

    engine::Handle<ui::GridLayoutGroup> TileAnimGrid;
    std::function<TileAnimContainer&(engine::Node& grid)> TileAnimPrefab;
    std::function<engine::Node&(engine::Node& grid)> EmptyTileAnimPrefab;
    CombatTile Tile;
    engine::Handle<ui::RectTransform> EnemyLocation;
    engine::Handle<ui::Image> TileImage;
    engine::Handle<ui::RectTransform> ChestsOverlay;
    std::vector<ChestDropTable> PlacedChests;
    std::function<BoardChest&(engine::Node& overlay, const ChestDropTable& chest)> ChestWidgetPrefab;
    std::int32_t animQuadCount = 0;
    std::map<AnimQuadType, std::vector<const ui::AnimatorOverride*>> animOvs;
    engine::Random* random = nullptr;

    std::string TypeName() const override { return "DungeonTileWidget"; }

    void UpdateVisual();
    void PopulateAnimGrid();

private:
    void PlaceChests();
    void LoadCellAnimations();
    std::uint64_t generation_ = 0;
    int pending_ = 0;
};

// The tile's code template: the picture filling the tile, the chest overlay
// (chests at the tile's places, in tile units from its centre), the ambient
// grid and the enemy's place.
DungeonTileWidget& BuildDungeonTileWidget(engine::Node& parent, const char* name, float width, float height);

}  // namespace vr
