/*
 * Shows one board tile: its picture, its chests and a grid of small ambient animations that play
 * at random moments. UpdateVisual is the entry point and is called after Tile and PlacedChests
 * have been set; it rebuilds the chests at once and requests the picture and the animation sets,
 * which may come later. A generation number shared by these requests discards answers meant for an
 * earlier tile. When the last animation set is in, the grid is filled with cells, and each
 * animated cell then runs its own timer.
 */
#include "combat/screens/DungeonTileWidget.h"

#include "combat/screens/BattleAnimations.h"
#include "combat/screens/TileUnits.h"
#include "common/Debug.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/Random.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <algorithm>

namespace vr {

// The first check falls anywhere from 0 to 2.5 seconds, so cells created together do not all play
// together.
void TileAnimContainer::Start() {
    if (random) {
        nextCheck = random->RangeFloat(0.0f, 2.5f);
    }
    currentTime = 0.0f;
}

void TileAnimContainer::Update() {
    Step(GetTime().deltaTime());
}

// Counts up to nextCheck, then plays a random override with a chance of one half. With nextCheck
// at 1.2 and frames of 0.5 s, the timer reads 0.5, 1.0 and 1.5, so the roll comes in the third
// frame; a roll of 0.3 plays, 0.7 does not. A cell without overrides or without a random source
// stays still.
void TileAnimContainer::Step(float dt) {
    if (AvailableOverrides.empty() || !random) {
        return;
    }
    currentTime += dt;
    if (nextCheck > currentTime) {
        return;
    }
    if (random->RangeFloat(0.0f, 1.0f) < 0.5f) {
        const auto index =
            static_cast<std::size_t>(random->Range(0, static_cast<int>(AvailableOverrides.size())));
        if (TileAnimator && AvailableOverrides[index]) {
            // The override has to be set before the trigger, so that the triggered state plays the
            // chosen set.
            TileAnimator->SetOverride(*AvailableOverrides[index]);
            TileAnimator->SetTrigger("Blurp");
        }
    }
    // The timer restarts whether or not anything played, and later checks are at least one second
    // apart.
    currentTime = 0.0f;
    nextCheck = random->RangeFloat(1.0f, 2.5f);
}

void DungeonTileWidget::UpdateVisual() {
    // Each call makes older answers stale. If the tile is updated from generation 4 to 5 while a
    // picture is loading, the answer carrying 4 is ignored and cannot cover the newer picture.
    ++generation_;
    const std::uint64_t generation = generation_;
    ui::UiSystem* ui = ui::UiSystem::Of(GetEngine());
    if (ui && !Tile.AssetName.empty()) {
        ui->Sprites().Request(Tile.AssetName, [self = engine::Handle<DungeonTileWidget>(this),
                                               generation](const ui::Sprite* sprite) {
            // The old picture stays until the new sprite is there. The image is enabled only here,
            // because the builder leaves it off while it has no sprite.
            if (self && sprite && self->generation_ == generation && self->TileImage) {
                self->TileImage->SetSprite(*sprite);
                self->TileImage->SetEnabled(true);
            }
        });
    }
    PlaceChests();
    LoadCellAnimations();
}

// Old chests are removed before the early return, so a tile without chests or without chest
// locations ends up empty.
void DungeonTileWidget::PlaceChests() {
    if (!ChestsOverlay) {
        return;
    }
    for (const auto& child : ChestsOverlay->GetNode().Children()) {
        child->Destroy();
    }
    if (PlacedChests.empty() || Tile.AvailableChestLocations.empty() || !ChestWidgetPrefab) {
        return;
    }
    std::vector<TileChestLocation> free = Tile.AvailableChestLocations;
    // The shorter list decides: three chests on a tile with two locations give two chests, and the
    // third is not shown.
    const std::size_t count = std::min(PlacedChests.size(), Tile.AvailableChestLocations.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Without a random source the locations are used in their listed order, since index 0 is
        // always taken and then erased.
        const auto pick = random ? static_cast<std::size_t>(random->Range(0, static_cast<int>(free.size()))) : 0;
        BoardChest& chest = ChestWidgetPrefab(ChestsOverlay->GetNode(), PlacedChests[i]);
        chest.Chest = PlacedChests[i];
        chest.Opened = false;
        if (auto* rt = chest.GetNode().GetComponent<ui::RectTransform>()) {
            // Locations are in tile units and become pixels from the overlay's centre, where the
            // chest's anchors lie.
            rt->SetAnchoredPosition({free[pick].x * kTilePixelsPerUnit, free[pick].y * kTilePixelsPerUnit});
        }
        // Taking the used location out of the copy keeps two chests off the same spot; the tile's
        // own list is not touched.
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}

// Clears the cells and counters of the previous tile first, so a tile without ambient animations
// shows none.
void DungeonTileWidget::LoadCellAnimations() {
    if (TileAnimGrid) {
        for (const auto& child : TileAnimGrid->GetNode().Children()) {
            child->Destroy();
        }
    }
    animOvs.clear();
    animQuadCount = 0;
    pending_ = 0;
    if (Tile.TileAnimQuads.empty() || Tile.QuadAnims.empty()) {
        return;
    }
    animQuadCount = static_cast<std::int32_t>(Tile.TileAnimQuads.size());
    // Set to the full number before any request goes out, so an answer that arrives during the
    // loop cannot bring it to zero too early. With three sets it goes 3, 2, 1, 0 and the grid is
    // filled on the third answer.
    pending_ = static_cast<int>(Tile.QuadAnims.size());
    ui::UiSystem* ui = ui::UiSystem::Of(GetEngine());
    if (!ui) {
        return;
    }
    for (const TileAnim& anim : Tile.QuadAnims) {
        // Creates an empty list for this kind. Several sets may share one QuadType, and their
        // answers are then gathered in the same list.
        animOvs[anim.QuadType];
        ui->Animations().Request(anim.AssetName, [self = engine::Handle<DungeonTileWidget>(this),
                                                  generation = generation_,
                                                  kind = anim.QuadType](const ui::AnimatorOverride* set) {
            if (!self || !set || self->generation_ != generation) {
                return;
            }
            self->animOvs[kind].push_back(set);
            if (--self->pending_ < 1) {
                self->PopulateAnimGrid();
            }
        });
    }
}

// Fills the grid row by row, because the layout places children by their order. Empty cells are
// needed as spacers: with quads at row 0, column 1 and row 1, column 0, a spacer comes first, then
// an animated cell, then spacers up to the end of the row.
void DungeonTileWidget::PopulateAnimGrid() {
    if (animOvs.empty() || !TileAnimGrid || !TileAnimPrefab || !EmptyTileAnimPrefab) {
        return;
    }
    engine::Node& grid = TileAnimGrid->GetNode();
    for (int row = 0; row < kGridSide; ++row) {
        for (int column = 0; column < kGridSide; ++column) {
            const TileAnimQuad* entry = nullptr;
            for (const TileAnimQuad& quad : Tile.TileAnimQuads) {
                if (quad.Row == row && quad.Column == column) {
                    // Of two quads on the same cell the first one listed is used; the clash is
                    // logged and the search ends.
                    if (entry) {
                        Debug::LogError("Two ambient cells share row " + std::to_string(row) + ", column " +
                                        std::to_string(column) + " of tile " + Tile.AssetName);
                        break;
                    }
                    entry = &quad;
                }
            }
            if (!entry) {
                EmptyTileAnimPrefab(grid);
                continue;
            }
            TileAnimContainer& cell = TileAnimPrefab(grid);
            // The cell shares the tile's random source; without one, its Step does nothing.
            cell.random = random;
            if (auto it = animOvs.find(entry->QuadType); it != animOvs.end()) {
                cell.AvailableOverrides = it->second;
            }
            // Stops after the last quad, as no spacers are needed behind it. A quad that shares
            // its cell is never counted off, so in that case the loop runs on and fills the grid
            // with spacers.
            if (--animQuadCount == 0) {
                return;
            }
        }
        if (animQuadCount <= 0) {
            return;
        }
    }
}

// Every id other than "ChestBAnimController", including an unknown one, gets the event chest
// picture.
ui::Image& AddBoardChestPicture(engine::Node& chest, const std::string& animControllerId) {
    auto& picture = chest.AddComponent<ui::Image>();
    picture.skin = ui::ImageSkin::Plain;
    picture.raycastTarget = false;
    picture.preserveAspect = true;
    picture.SetSprite(animControllerId == "ChestBAnimController" ? "Purple Chest 40x40" : "Event Chest 40x40");
    return picture;
}

namespace {

// Where the enemy stands, from the tile's centre: right of the middle and a little low, clear of the party in the
// tile's lower left, of the chests above the party and of the plates over the board's upper corners.
constexpr ui::Vec2 kEnemyPlace{155.0f, -20.0f};
// Centred at x 155, the box spans 55 to 255 from the middle of the tile, 15 short of the edge at
// 270 on a 540 wide tile. Vertically it spans -120 to 80, within the 165 on either side.
constexpr float kEnemySize = 200.0f;

// With anchors and pivot in the middle, an anchored position is an offset from the parent's
// centre. Tile slides, chest locations and the enemy's place all count on that.
ui::RectTransform& Centred(engine::Node& node, float w, float h) {
    auto& rt = node.AddComponent<ui::RectTransform>();
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({w, h});
    return rt;
}

}  // namespace

DungeonTileWidget& BuildDungeonTileWidget(engine::Node& parent, const char* name, float width, float height) {
    engine::Node& root = parent.AddChild(name);
    Centred(root, width, height);
    auto& tile = root.AddComponent<DungeonTileWidget>();

    engine::Node& picture = root.AddChild("TileImage");
    picture.AddComponent<ui::RectTransform>().Stretch();
    auto& image = picture.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Plain;
    image.raycastTarget = false;
    image.SetEnabled(false);
    tile.TileImage = &image;

    engine::Node& gridNode = root.AddChild("TileAnimGrid");
    gridNode.AddComponent<ui::RectTransform>().Stretch();
    auto& grid = gridNode.AddComponent<ui::GridLayoutGroup>();
    grid.constraint = ui::GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = DungeonTileWidget::kGridSide;
    // The cells divide the tile evenly, so a cell's row and column give its place on the picture.
    grid.cellSize = {width / DungeonTileWidget::kGridSide, height / DungeonTileWidget::kGridSide};
    tile.TileAnimGrid = &grid;
    tile.EmptyTileAnimPrefab = [](engine::Node& g) -> engine::Node& {
        engine::Node& cell = g.AddChild("EmptyCell");
        cell.AddComponent<ui::RectTransform>();
        return cell;
    };
    tile.TileAnimPrefab = [](engine::Node& g) -> TileAnimContainer& {
        engine::Node& cell = g.AddChild("AnimCell");
        cell.AddComponent<ui::RectTransform>();
        engine::Node& body = cell.AddChild("Body");
        body.AddComponent<ui::RectTransform>().Stretch({6, 6}, {-6, -6});
        auto& glint = body.AddComponent<ui::Image>();
        glint.skin = ui::ImageSkin::Plain;
        glint.raycastTarget = false;
        // Alpha 0 keeps the glint invisible until the animator plays a set on it.
        glint.color = {1.0f, 0.62f, 0.2f, 0.0f};
        auto& animator = cell.AddComponent<ui::Animator>();
        animator.SetController(CellController());
        auto& container = cell.AddComponent<TileAnimContainer>();
        container.TileAnimator = &animator;
        return container;
    };

    engine::Node& chests = root.AddChild("ChestsOverlay");
    tile.ChestsOverlay = &Centred(chests, width, height);
    // A bare chest with its picture; the board builder moves this function into a wrapper of its
    // own, so it has to be set before the tile is returned.
    tile.ChestWidgetPrefab = [](engine::Node& overlay, const ChestDropTable& chest) -> BoardChest& {
        engine::Node& node = overlay.AddChild("Chest");
        Centred(node, 44, 44);
        AddBoardChestPicture(node, chest.ChestAnimControllerId);
        return node.AddComponent<BoardChest>();
    };

    engine::Node& enemy = root.AddChild("EnemyLocation");
    tile.EnemyLocation = &Centred(enemy, kEnemySize, kEnemySize);
    tile.EnemyLocation->SetAnchoredPosition(kEnemyPlace);
    return tile;
}

}  // namespace vr
