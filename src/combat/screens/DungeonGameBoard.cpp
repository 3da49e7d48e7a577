/*
 * Runs the board as two tiles that swap roles: one is on show while the other is filled, placed
 * beside it and slid in, after which it becomes the current one. A new enemy is always built on
 * the waiting tile, and the widget is moved to another tile when the tiles are placed or reset.
 * SetFirstTile fills the tile on show without a slide, and SetNextTile draws, places and starts
 * the slide in that order. Both finish by raising the tile event, the slide only when it has run
 * to its end. The builder at the bottom wires the tiles, the notice column and the chest factory.
 */
#include "combat/screens/DungeonGameBoard.h"

#include "combat/records/InstancedNpcCharacter.h"
#include "combat/screens/EnemyWidget.h"
#include "common/Debug.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "forge/records/SpecialPower.h"
#include "forge/screens/SpecialPowerScreens.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {

constexpr float kBoardWidth = DungeonGameBoard::kWidth;
constexpr float kBoardHeight = DungeonGameBoard::kHeight;
// One slide lasts this long whatever the frame rate, since the routine feeds the frame's time to
// TileSlide.
constexpr float kSlideSeconds = 2.0f;

// Gives null both for a missing tile and for a tile without a rect, so callers need one test only.
ui::RectTransform* RectOf(DungeonTileWidget* tile) {
    return tile ? tile->GetNode().GetComponent<ui::RectTransform>() : nullptr;
}

BoardPoint At(const ui::RectTransform& rt) {
    return {rt.anchoredPosition()[0], rt.anchoredPosition()[1]};
}

void Put(ui::RectTransform& rt, BoardPoint p) {
    rt.SetAnchoredPosition({p.x, p.y});
}

}  // namespace

void DungeonGameBoard::Bind(engine::AssetBinder& binder) {
    binder.Field("SE_RequestShowEnemyInfo", SE_RequestShowEnemyInfo);
    binder.Field("SE_DungeonTileAnimationsComplete", SE_DungeonTileAnimationsComplete);
    binder.Field("SO_CurrentEnemy", SO_CurrentEnemy);
    binder.Field("SO_BoardChestMaker", SO_BoardChestMaker);
    binder.Field("SE_EnemyUpdated", SE_EnemyUpdated);
    binder.Field("SE_SpecialPowerExecuted", SE_SpecialPowerExecuted);
}

// The handlers are entered once here; OnEnable and OnDisable switch the whole table, so a hidden
// board does not react to enemies or powers.
void DungeonGameBoard::Awake() {
    listeners_.Add(&SE_EnemyUpdated, [this] { OnEnemyUpdated(); });
    listeners_.Add(&SE_SpecialPowerExecuted,
                   [this](const std::shared_ptr<InstancedSpecialPower>& power) { OnSpecialPowerExecuted(power); });
}

// Falls back to Tile1 when nothing has been chosen yet and remembers it, so the other methods can
// rely on a current tile from the first call on.
DungeonTileWidget* DungeonGameBoard::CurrentTile() {
    if (!_currentTile) {
        _currentTile = Tile1;
    }
    return _currentTile.Get();
}

// Goes through CurrentTile so that the fallback applies here too: before any slide the answer is
// Tile2, after the first slide it is Tile1.
DungeonTileWidget* DungeonGameBoard::NextTile() {
    return CurrentTile() == Tile2.Get() ? Tile1.Get() : Tile2.Get();
}

void DungeonGameBoard::SetFirstTile(bool announce) {
    DungeonTileWidget* tile = CurrentTile();
    const CombatTile* drawn = random ? DrawBoardTile(CurrentTileset ? CurrentTileset() : nullptr, *random) : nullptr;
    if (tile && drawn) {
        tile->Tile = *drawn;
        tile->UpdateVisual();
    }
    // Raised even when no tile could be drawn, so whoever waits for the tiles is not held up by an
    // empty tileset.
    if (announce && SE_DungeonTileAnimationsComplete) {
        SE_DungeonTileAnimationsComplete->Raise();
    }
}

void DungeonGameBoard::SetNextTile(TileQuad direction, std::shared_ptr<const DropTable> dropTable,
                                   const std::string& animController) {
    const CombatTile* drawn = random ? DrawBoardTile(CurrentTileset ? CurrentTileset() : nullptr, *random) : nullptr;
    std::vector<ChestDropTable> chests;
    // Without a drop table the list stays empty, and assigning it below clears the chests left
    // from the tile's last turn. This happens even if no new tile was drawn.
    if (dropTable) {
        chests.push_back({std::move(dropTable), animController});
    }
    if (DungeonTileWidget* next = NextTile()) {
        next->PlacedChests = std::move(chests);
        if (drawn) {
            next->Tile = *drawn;
        }
        next->UpdateVisual();
    }
    // The slide reads its start points from the two rects, so the next tile has to be in place
    // before the routine starts.
    PlaceNextTile(direction);
    shownEnemyInfo = false;
    StartRoutine(NavigateToNextTile(direction, kSlideSeconds));
}

void DungeonGameBoard::PlaceNextTile(TileQuad direction) {
    ui::RectTransform* current = RectOf(CurrentTile());
    ui::RectTransform* next = RectOf(NextTile());
    if (!current || !next) {
        return;
    }
    // The place is worked out from the current tile's position and size, so the two tiles lie edge
    // to edge in the given direction.
    Put(*next, NextTilePlace(direction, At(*current), current->width(), current->height()));
    MoveEnemyWidgetTo(NextTile());
}

engine::Routine DungeonGameBoard::NavigateToNextTile(TileQuad direction, float duration) {
    // Handles, because the routine lives across many frames and a tile can be destroyed in
    // between. The raw rects below are used only before the first wait; inside the loop they are
    // fetched again.
    engine::Handle<DungeonTileWidget> next(NextTile());
    engine::Handle<DungeonTileWidget> current(CurrentTile());
    ui::RectTransform* nextRect = RectOf(next.Get());
    ui::RectTransform* currentRect = RectOf(current.Get());
    if (!nextRect || !currentRect) {
        co_return;
    }
    TileSlide slide(direction, At(*nextRect), At(*currentRect), currentRect->width(), currentRect->height(),
                    duration);
    while (true) {
        const TileSlide::Frame frame = slide.Step(GetTime().deltaTime());
        if (!next || !current) {
            co_return;
        }
        Put(*RectOf(next.Get()), frame.next);
        if (frame.showEnemyInfo) {
            shownEnemyInfo = true;
            if (SE_RequestShowEnemyInfo) {
                SE_RequestShowEnemyInfo->Raise();
            }
        }
        if (frame.finished) {
            break;
        }
        Put(*RectOf(current.Get()), frame.current);
        co_await engine::NextFrame{};
    }
    // The swap comes before the event, so a listener that asks for CurrentTile gets the tile that
    // has just arrived, and NextTile already names the one to refill.
    _currentTile = next;
    if (SE_DungeonTileAnimationsComplete) {
        SE_DungeonTileAnimationsComplete->Raise();
    }
}

// Puts Tile1 in the window and Tile2 directly above it: with a height of 330 they stand at y 0 and
// 330. Notices are removed, Tile1 becomes current, and an enemy widget that is still there moves
// onto it.
void DungeonGameBoard::ResetTiles() {
    ui::RectTransform* first = RectOf(Tile1.Get());
    ui::RectTransform* second = RectOf(Tile2.Get());
    if (first) {
        first->SetAnchoredPosition({0, 0});
    }
    if (second) {
        second->SetAnchoredPosition({0, first ? first->anchoredPosition()[1] + first->height() : 0});
    }
    if (SpecialsVert) {
        for (const auto& notice : SpecialsVert->GetNode().Children()) {
            notice->Destroy();
        }
    }
    _currentTile = Tile1;
    MoveEnemyWidgetTo(Tile1.Get());
}

// Reparents the existing widget instead of building a new one, so its state survives the move.
void DungeonGameBoard::MoveEnemyWidgetTo(DungeonTileWidget* tile) {
    if (currentEnemyWidget && tile && tile->EnemyLocation) {
        currentEnemyWidget->GetNode().SetParent(&tile->EnemyLocation->GetNode());
    }
}

// The old widget goes first, so a null enemy leaves the board empty. The new one is built on the
// waiting tile, because an enemy arrives with its tile; PlaceNextTile and ResetTiles reparent it
// when needed.
void DungeonGameBoard::OnEnemyUpdated() {
    if (currentEnemyWidget) {
        currentEnemyWidget->GetNode().Destroy();
        currentEnemyWidget = nullptr;
    }
    const std::shared_ptr<InstancedNpcCharacter> enemy = SO_CurrentEnemy ? SO_CurrentEnemy->Value : nullptr;
    if (!enemy) {
        Debug::Log("ENEMY IS NULL");
        return;
    }
    DungeonTileWidget* next = NextTile();
    if (!next || !next->EnemyLocation || !EnemyWidgetPrefab) {
        return;
    }
    Debug::Log("Creating Enemy Widget: " + enemy->ChosenNpcId);
    EnemyWidget& widget = EnemyWidgetPrefab(next->EnemyLocation->GetNode(), enemy);
    currentEnemyWidget = &widget;
    widget.UpdateVisual();
}

void DungeonGameBoard::OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) {
    if (SpecialsVert && SpecialWidgetPrefab) {
        SpecialWidgetPrefab(SpecialsVert->GetNode(), power);
    }
}

DungeonGameBoard& BuildDungeonGameBoard(engine::Node& parent, engine::AssetBinder& binder) {
    engine::Node& root = parent.AddChild("DungeonGameBoard");
    // Off while it is put together, so it starts listening with its fields bound.
    root.SetActive(false);
    auto& rt = root.AddComponent<ui::RectTransform>();
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({kBoardWidth, kBoardHeight});
    // Cuts off what lies outside the 540 by 330 window, which hides the waiting tile until it
    // slides in.
    root.AddComponent<ui::RectMask>();
    auto& back = root.AddComponent<ui::Image>();
    back.skin = ui::ImageSkin::Plain;
    back.color = {0.05f, 0.05f, 0.07f, 1.0f};
    back.raycastTarget = false;
    auto& board = root.AddComponent<DungeonGameBoard>();

    engine::Node& tiles = root.AddChild("Tiles");
    tiles.AddComponent<ui::RectTransform>().Stretch();
    board.Tile1 = &BuildDungeonTileWidget(tiles, "Tile1", kBoardWidth, kBoardHeight);
    board.Tile2 = &BuildDungeonTileWidget(tiles, "Tile2", kBoardWidth, kBoardHeight);

    engine::Node& column = root.AddChild("SpecialsVert");
    auto& columnRect = column.AddComponent<ui::RectTransform>();
    columnRect.SetAnchors({0, 1}, {0, 1});
    columnRect.SetPivot({0, 1});
    // The height of 330 - 20 = 310 and the offset of 10 leave a gap of 10 at the top, the left and
    // the bottom.
    columnRect.SetSizeDelta({190, kBoardHeight - 20});
    columnRect.SetAnchoredPosition({10, -10});
    auto& stack = column.AddComponent<ui::VerticalLayoutGroup>();
    stack.spacing = 6;
    stack.childForceExpandHeight = false;
    board.SpecialsVert = &columnRect;
    board.SpecialWidgetPrefab = [](engine::Node& col, const std::shared_ptr<InstancedSpecialPower>& power) {
        BuildSpecialsMapWidget(col, power);
    };
    // Must come before the loop below, which copies the SO_BoardChestMaker pointer into the
    // factories; copied earlier it would still be null.
    board.Bind(binder);
    for (DungeonTileWidget* tile : {board.Tile1.Get(), board.Tile2.Get()}) {
        // Wraps the tile's own factory: the plain chest is built first and the maker, if one is
        // set, then adds to its node. The maker's Value is read at each call, so it may be set
        // after the board is built. It gets the chest's table as an argument, since PlaceChests
        // fills the widget's Chest only after this returns.
        tile->ChestWidgetPrefab = [base = std::move(tile->ChestWidgetPrefab), maker = board.SO_BoardChestMaker](
                                      engine::Node& overlay, const ChestDropTable& chest) -> BoardChest& {
            BoardChest& placed = base(overlay, chest);
            if (maker && maker->Value) {
                maker->Value(placed.GetNode(), chest);
            }
            return placed;
        };
    }
    root.SetActive(true);
    return board;
}

}  // namespace vr
