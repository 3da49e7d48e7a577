/*
 * Runs the tower board with two tile widgets that take turns, one standing under the party while
 * the other is dressed and slid in. The new tile is picked from the landing's tileset, given its
 * chest and fountain, put beside the current one and moved frame by frame by a routine; when that
 * ends the two swap roles and the completion event is raised. The enemy's widget arrives
 * separately, built on the next tile when the enemy event fires. The builders make the nodes and
 * wire the callbacks, and the board is bound and reset before it is activated.
 */
#include "combat/screens/TowerGameBoard.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/screens/BattleAnimations.h"
#include "combat/screens/EnemyWidget.h"
#include "combat/screens/TileUnits.h"
#include "common/AnalyticsManager.h"
#include "forge/screens/SpecialPowerScreens.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"

namespace vr {

namespace {

constexpr float kChestSize = 48.0f;
constexpr float kFountainSize = 64.0f;

ui::RectTransform* RectOf(TowerTileWidget* tile) {
    return tile ? tile->GetNode().GetComponent<ui::RectTransform>() : nullptr;
}

// At and Put convert between the UI's vectors and the BoardPoint that TileSlide and NextTilePlace
// work in.
BoardPoint At(const ui::RectTransform& rt) {
    return {rt.anchoredPosition().x, rt.anchoredPosition().y};
}

void Put(ui::RectTransform& rt, BoardPoint p) {
    rt.SetAnchoredPosition({p.x, p.y});
}

// Adds the RectTransform itself, so it is meant for a fresh node. With anchors and pivot in the
// middle, an anchored position is an offset from the parent's centre, which is how the tile's
// chest and fountain places are read.
ui::RectTransform& Centred(engine::Node& node, float w, float h) {
    auto& rt = node.AddComponent<ui::RectTransform>();
    rt.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt.SetPivot({0.5f, 0.5f});
    rt.SetSizeDelta({w, h});
    return rt;
}

// Tiles, fountain places and chest places all draw from this one shared generator, so adding or
// reordering a draw changes what the later ones give.
engine::Random& Draws() {
    return engine::Random::Game();
}

}  // namespace

// ---- the fountain ----

void HealingFountainWidget::Bind(engine::AssetBinder& b) {
    b.Field("SO_PlayerSettings", SO_PlayerSettings);
    b.Field("SE_RequestTowerHealParty", SE_RequestTowerHealParty);
}

void HealingFountainWidget::OnOpenButtonSelected() {
    // The flag belongs to this widget, so a fountain heals once; a tile that is dressed again
    // builds a new, unspent one.
    if (fountainSpent) {
        return;
    }
    if (FountainAnimator) {
        FountainAnimator->SetTrigger("Open");
    }
    AnalyticsManager::LogEvent("TowerHealFountain");
    const auto settings = SO_PlayerSettings ? SO_PlayerSettings->Value : nullptr;
    // Without a settings record the clip plays at full volume; with one, it obeys the effects
    // switch and volume.
    if (render::AudioSource* audio = HealAudio.Get(); audio && !(settings && settings->SFXDisabled)) {
        audio->volume = settings ? settings->RuntimeSFXVolume() : 1.0f;
        audio->PlayOneShot(HealClip);
    }
    RaiseIf(SE_RequestTowerHealParty);
    fountainSpent = true;
    if (OpenButton) {
        OpenButton->SetInteractable(false);
    }
}

// ---- one tile ----

void TowerTileWidget::Place(engine::Node& node, const TileChestLocation& at) const {
    // A node without a RectTransform is left where it is, so Centred has to run on a new node
    // before this.
    if (auto* rt = node.GetComponent<ui::RectTransform>()) {
        rt->SetAnchoredPosition({at.x * kTilePixelsPerUnit, at.y * kTilePixelsPerUnit});
    }
}

void TowerTileWidget::UpdateVisual() {
    // The request may complete after the tile is gone, hence the handle instead of a bare this.
    // Until a sprite arrives the image keeps what it had, which on a new tile is a disabled,
    // invisible picture.
    if (ui::UiSystem* ui = ui::UiSystem::Of(GetEngine()); ui && !Tile.AssetName.empty()) {
        // The last load to complete wins, as the board's art arrives in order.
        ui->Sprites().Request(Tile.AssetName, [self = engine::Handle<TowerTileWidget>(this)](const ui::Sprite* sprite) {
            if (self && sprite && self->TileImage) {
                self->TileImage->SetSprite(*sprite);
                self->TileImage->SetEnabled(true);
            }
        });
    }
    if (EnemyLocation) {
        EnemyLocation->SetAnchoredPosition(
            {Tile.EnemyPosition.x * kTilePixelsPerUnit, Tile.EnemyPosition.y * kTilePixelsPerUnit});
    }
    if (!ChestsOverlay) {
        return;
    }
    engine::Node& overlay = ChestsOverlay->GetNode();
    for (const auto& child : overlay.Children()) {
        // Hidden at once: the destruction waits for the end of the frame.
        child->SetActive(false);
        child->Destroy();
    }
    // The fountain is placed before the chests and takes one of its own places at random. Those
    // places are not offered to chests while HealingFountain is set, so the two cannot be given
    // the same entry.
    if (HealingFountain && !Tile.AvailableFountainLocations.empty() && HealingWidgetPrefab) {
        const auto& places = Tile.AvailableFountainLocations;
        const auto at = static_cast<std::size_t>(Draws().Range(0, static_cast<int>(places.size())));
        HealingFountainWidget& fountain = HealingWidgetPrefab(overlay);
        Place(fountain.GetNode(), places[at]);
        fountain.UpdateVisual();
    }
    // Chests need at least one chest place of the tile's own; lent fountain places alone do not
    // bring any out.
    if (PlacedChests.empty() || Tile.AvailableChestLocations.empty()) {
        return;
    }
    // A tile without a fountain lends its fountain places to its chests.
    std::vector<TileChestLocation> candidates = Tile.AvailableChestLocations;
    if (!HealingFountain) {
        candidates.insert(candidates.end(), Tile.AvailableFountainLocations.begin(),
                          Tile.AvailableFountainLocations.end());
    }
    // The lent places widen the choice but not the number of chests. With 3 chests, 2 chest places
    // and 1 fountain place on a tile without a fountain, n is 2, and those two chests are spread
    // over 3 candidates.
    const std::size_t n = std::min(PlacedChests.size(), Tile.AvailableChestLocations.size());
    for (std::size_t i = 0; i < n && !candidates.empty(); ++i) {
        const auto at = static_cast<std::size_t>(Draws().Range(0, static_cast<int>(candidates.size())));
        const TileChestLocation place = candidates[at];
        // A used place leaves the list, so no two chests draw the same entry.
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
        engine::Node& chest = overlay.AddChild("Chest " + std::to_string(i));
        Centred(chest, kChestSize, kChestSize);
        Place(chest, place);
        // The picture is added first and does not depend on the chest maker, so a chest still
        // shows when no maker is set.
        AddBoardChestPicture(chest, PlacedChests[i].ChestAnimControllerId);
        if (ChestWidgetPrefab) {
            ChestWidgetPrefab(chest, PlacedChests[i]);
        }
    }
}

// Skips the fountain, which shares the overlay, and the children UpdateVisual has hidden but which
// still exist until the end of the frame. The pointers are borrowed: the next UpdateVisual
// destroys these nodes, so they should not be kept.
std::vector<engine::Node*> TowerTileWidget::Chests() const {
    std::vector<engine::Node*> chests;
    if (ChestsOverlay) {
        for (const auto& child : ChestsOverlay->GetNode().Children()) {
            if (child->activeSelf() && !child->IsDestroyPending() && !child->GetComponent<HealingFountainWidget>()) {
                chests.push_back(child.get());
            }
        }
    }
    return chests;
}

HealingFountainWidget* TowerTileWidget::Fountain() const {
    if (ChestsOverlay) {
        for (const auto& child : ChestsOverlay->GetNode().Children()) {
            if (auto* fountain = child->GetComponent<HealingFountainWidget>();
                fountain && child->activeSelf() && !child->IsDestroyPending()) {
                return fountain;
            }
        }
    }
    return nullptr;
}

// ---- the board ----

void TowerGameBoard::Bind(engine::AssetBinder& b) {
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_TowerLandings", SO_TowerLandings);
    b.Field("SE_RequestShowEnemyInfo", SE_RequestShowEnemyInfo);
    b.Field("SE_TowerTileAnimationsComplete", SE_TowerTileAnimationsComplete);
    b.Field("SO_CurrentEnemy", SO_CurrentEnemy);
    b.Field("SE_EnemyUpdated", SE_EnemyUpdated);
    b.Field("SO_BoardChestMaker", SO_BoardChestMaker);
}

void TowerGameBoard::Awake() {
    listeners_.Add(&SE_EnemyUpdated, [this] { OnEnemyUpdated(); });
}

// Tile1 counts as current until a reset or a finished slide has set one.
TowerTileWidget* TowerGameBoard::CurrentTile() {
    if (!_currentTile) {
        _currentTile = Tile1;
    }
    return _currentTile.Get();
}

// Worked out from the current tile rather than stored, so changing _currentTile is all it takes to
// swap the roles. Its answer therefore flips at the moment a slide ends.
TowerTileWidget* TowerGameBoard::NextTile() {
    return CurrentTile() == Tile2.Get() ? Tile1.Get() : Tile2.Get();
}

// Points into the landing's tileset, and the callers copy the tile at once. Each call may draw
// again, so ask once per tile and keep the answer. None is returned when the climb, the landing or
// its tileset is missing.
const CombatTile* TowerGameBoard::ChooseTile(bool isLastOnFloor) const {
    if (!SO_TowerCombatStatus || !SO_TowerCombatStatus->HasValue() || !SO_TowerLandings) {
        return nullptr;
    }
    const auto& encounter = SO_TowerCombatStatus->Value()->currentEncounter;
    const auto& landings = *SO_TowerLandings->Values();
    // A climb without an encounter yet uses the first landing.
    const int landing = encounter ? encounter->Landing : 0;
    if (landing < 0 || landing >= static_cast<int>(landings.size()) || !landings[static_cast<std::size_t>(landing)]) {
        return nullptr;
    }
    const Tileset* tileset = landings[static_cast<std::size_t>(landing)]->Tileset.get();
    if (!tileset) {
        return nullptr;
    }
    // The final tile also stands in for a tileset with no ordinary tiles, which keeps the draw
    // below from running on an empty range.
    if (isLastOnFloor || tileset->Tiles.empty()) {
        return &tileset->FinalTile;
    }
    return &tileset->Tiles[static_cast<std::size_t>(Draws().Range(0, static_cast<int>(tileset->Tiles.size())))];
}

// Dresses the tile already under the party, with no slide. The completion event is then raised
// here if asked for, even when no tile could be chosen, so whoever waits for it can go on.
void TowerGameBoard::SetFirstTile(bool isLastOnFloor, bool announce) {
    TowerTileWidget* tile = CurrentTile();
    if (const CombatTile* chosen = ChooseTile(isLastOnFloor); tile && chosen) {
        tile->Tile = *chosen;
        tile->UpdateVisual();
    }
    if (announce) {
        RaiseIf(SE_TowerTileAnimationsComplete);
    }
}

// The order matters: chests and fountain are set before UpdateVisual reads them, and the tile is
// put in its starting place before the slide takes its start from there. Without a chosen tile the
// next one slides in with its former art.
void TowerGameBoard::SetNextTile(bool isLastOnFloor, TileQuad direction, std::shared_ptr<const DropTable> dropTable,
                                 const std::string& animController, bool healFountain) {
    const CombatTile* chosen = ChooseTile(isLastOnFloor);
    TowerTileWidget* next = NextTile();
    if (next) {
        // The two widgets are reused, so the chest from this tile's earlier turn has to go; a null
        // drop table then means no chest.
        next->PlacedChests.clear();
        if (dropTable) {
            next->PlacedChests.push_back({std::move(dropTable), animController});
        }
        // The fountain is dropped when the chosen tile has no place for one.
        next->HealingFountain = healFountain && chosen && !chosen->AvailableFountainLocations.empty();
        if (chosen) {
            next->Tile = *chosen;
        }
        next->UpdateVisual();
    }
    PlaceNextTile(direction);
    shownEnemyInfo = false;
    // A slide cut short here has not swapped the tiles or raised the completion event; the new one
    // starts from the same current tile.
    slide_.Stop();
    slide_ = StartRoutine(NavigateToNextTile(direction, kSlideSeconds));
}

void TowerGameBoard::PlaceNextTile(TileQuad direction) {
    ui::RectTransform* current = RectOf(CurrentTile());
    ui::RectTransform* next = RectOf(NextTile());
    if (!current || !next) {
        return;
    }
    // Measured from where the current tile stands now, since after a slide that need not be the
    // board's centre.
    Put(*next, NextTilePlace(direction, At(*current), current->width(), current->height()));
    // The widget may hang under the other tile, for instance after ResetTiles has moved it to
    // Tile1.
    MoveEnemyWidgetTo(NextTile());
}

// Moves both tiles a step each frame until the slide reports its end. If a tile is missing or
// disappears on the way, it leaves without swapping the tiles or raising the completion event.
engine::Routine TowerGameBoard::NavigateToNextTile(TileQuad direction, float duration) {
    engine::Handle<TowerTileWidget> next(NextTile());
    engine::Handle<TowerTileWidget> current(CurrentTile());
    ui::RectTransform* nextRect = RectOf(next.Get());
    ui::RectTransform* currentRect = RectOf(current.Get());
    if (!nextRect || !currentRect) {
        co_return;
    }
    TileSlide slide(direction, At(*nextRect), At(*currentRect), currentRect->width(), currentRect->height(),
                    duration);
    while (true) {
        const TileSlide::Frame frame = slide.Step(GetTime().deltaTime());
        // Checked again every frame, because a tile may be destroyed while the routine waits for
        // the next one.
        if (!next || !current) {
            co_return;
        }
        Put(*RectOf(next.Get()), frame.next);
        // The frame may go on asking for the enemy's info; the flag, cleared by SetNextTile, lets
        // the request out once per slide.
        if (frame.showEnemyInfo && !shownEnemyInfo) {
            shownEnemyInfo = true;
            RaiseIf(SE_RequestShowEnemyInfo);
        }
        if (frame.finished) {
            break;
        }
        Put(*RectOf(current.Get()), frame.current);
        co_await engine::NextFrame{};
    }
    // Swapped before the event is raised, so a listener that asks for another tile at once already
    // starts from the new one.
    _currentTile = next;
    RaiseIf(SE_TowerTileAnimationsComplete);
}

void TowerGameBoard::ResetTiles() {
    // Stopped first, or a running slide would go on moving the tiles just put back.
    slide_.Stop();
    ui::RectTransform* first = RectOf(Tile1.Get());
    ui::RectTransform* second = RectOf(Tile2.Get());
    if (first) {
        first->SetAnchoredPosition({0, 0});
    }
    if (second) {
        // Tile2 waits one full tile height above Tile1. On a board 600 high it sits at y 600, just
        // past the top edge, where the board's mask hides it.
        second->SetAnchoredPosition({0, first ? first->height() : 0.0f});
    }
    if (SpecialsVert) {
        for (const auto& marker : SpecialsVert->GetNode().Children()) {
            marker->Destroy();
        }
    }
    _currentTile = Tile1;
    MoveEnemyWidgetTo(Tile1.Get());
}

void TowerGameBoard::MoveEnemyWidgetTo(TowerTileWidget* tile) {
    if (currentEnemyWidget && tile && tile->EnemyLocation) {
        currentEnemyWidget->GetNode().SetParent(&tile->EnemyLocation->GetNode());
    }
}

void TowerGameBoard::OnEnemyUpdated() {
    if (currentEnemyWidget) {
        currentEnemyWidget->GetNode().Destroy();
        // Cleared by hand, since the destroyed node lives on until the end of the frame and must
        // not be carried to another tile meanwhile. With no new enemy the board is left without a
        // widget.
        currentEnemyWidget = nullptr;
    }
    const std::shared_ptr<InstancedNpcCharacter> enemy = SO_CurrentEnemy ? SO_CurrentEnemy->Value : nullptr;
    // This is the incoming tile only until its slide ends; after that NextTile names the tile the
    // party has just left.
    TowerTileWidget* next = NextTile();
    if (!enemy || !next || !next->EnemyLocation || !EnemyWidgetPrefab) {
        return;
    }
    // The enemy waits on the tile the party walks onto.
    EnemyWidget& widget = EnemyWidgetPrefab(next->EnemyLocation->GetNode(), enemy);
    currentEnemyWidget = &widget;
    widget.UpdateVisual();
}

// Markers are added to the column one after another, and ResetTiles removes those still there.
void TowerGameBoard::OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) {
    if (SpecialsVert && SpecialWidgetPrefab) {
        SpecialWidgetPrefab(SpecialsVert->GetNode(), power);
    }
}

// ---- the template ----

namespace {

TowerTileWidget& BuildTowerTile(engine::Node& parent, const engine::AssetBinder& binder, const char* name, float width,
                                float height, engine::Handle<TowerGameBoard> board) {
    engine::Node& root = parent.AddChild(name);
    Centred(root, width, height);
    auto& tile = root.AddComponent<TowerTileWidget>();
    engine::Node& picture = root.AddChild("TileImage");
    picture.AddComponent<ui::RectTransform>().Stretch();
    auto& image = picture.AddComponent<ui::Image>();
    image.skin = ui::ImageSkin::Plain;
    image.raycastTarget = false;
    // Stays off until UpdateVisual has a sprite, so no blank rectangle covers the board meanwhile.
    image.SetEnabled(false);
    tile.TileImage = &image;
    engine::Node& enemy = root.AddChild("EnemyLocation");
    tile.EnemyLocation = &Centred(enemy, 150, 150);
    engine::Node& overlay = root.AddChild("ChestsOverlay");
    tile.ChestsOverlay = &Centred(overlay, width, height);
    // The maker is looked up at each call through the board's handle, because the tiles are built
    // before the board is bound and SO_BoardChestMaker is not yet filled.
    tile.ChestWidgetPrefab = [board](engine::Node& chest, const ChestDropTable& table) {
        if (board && board->SO_BoardChestMaker && board->SO_BoardChestMaker->Value) {
            board->SO_BoardChestMaker->Value(chest, table);
        }
    };
    // Runs each time a tile is dressed with a fountain, long after the build, so it holds its own
    // copy of the binder.
    tile.HealingWidgetPrefab = [binder](engine::Node& at) -> HealingFountainWidget& {
        engine::Node& node = at.AddChild("HealingFountain");
        const bool wasActive = node.activeSelf();
        // Inactive until its components are added, wired and bound, so that nothing started by
        // activation meets a half-built fountain.
        node.SetActive(false);
        Centred(node, kFountainSize, kFountainSize);
        engine::Node& water = node.AddChild("Body");
        water.AddComponent<ui::RectTransform>().Stretch();
        auto& picture = water.AddComponent<ui::Image>();
        picture.skin = ui::ImageSkin::Plain;
        picture.preserveAspect = true;
        picture.SetSprite("Healing Fountain");
        auto& button = node.AddComponent<ui::Button>();
        button.targetGraphic = &picture;
        auto& animator = node.AddComponent<ui::Animator>();
        animator.SetController(FountainController("Body"));
        auto& audio = node.AddComponent<render::AudioSource>();
        auto& fountain = node.AddComponent<HealingFountainWidget>();
        fountain.OpenButton = &button;
        fountain.FountainAnimator = &animator;
        fountain.HealAudio = &audio;
        engine::AssetBinder own = binder.ForComponent(fountain.TypeName());
        fountain.Bind(own);
        const engine::Handle<HealingFountainWidget> self(&fountain);
        button.onClick.AddListener([self] {
            if (self) {
                self->OnOpenButtonSelected();
            }
        });
        node.SetActive(wasActive);
        return fountain;
    };
    return tile;
}

}  // namespace

TowerGameBoard& BuildTowerGameBoard(engine::Node& parent, engine::AssetBinder& binder, float width, float height) {
    engine::Node& root = parent.AddChild("TowerGameBoard");
    root.SetActive(false);
    auto& rt = root.AddComponent<ui::RectTransform>();
    rt.SetAnchors({0.5f, 1}, {0.5f, 1});
    rt.SetPivot({0.5f, 1});
    rt.SetSizeDelta({width, height});
    // Clips the tiles to the board, so the waiting tile and the one sliding out are not seen
    // beyond its edges.
    root.AddComponent<ui::RectMask>();
    auto& back = root.AddComponent<ui::Image>();
    back.skin = ui::ImageSkin::Plain;
    back.color = {0.05f, 0.05f, 0.08f, 1.0f};
    back.raycastTarget = false;
    auto& board = root.AddComponent<TowerGameBoard>();

    engine::Node& tiles = root.AddChild("TileManager");
    tiles.AddComponent<ui::RectTransform>().Stretch();
    const engine::Handle<TowerGameBoard> self(&board);
    board.Tile1 = &BuildTowerTile(tiles, binder, "Tile1", width, height, self);
    board.Tile2 = &BuildTowerTile(tiles, binder, "Tile2", width, height, self);

    engine::Node& column = root.AddChild("SpecialsVert");
    auto& columnRect = column.AddComponent<ui::RectTransform>();
    columnRect.SetAnchors({0, 1}, {0, 1});
    columnRect.SetPivot({0, 1});
    // Together with the offset below this leaves 10 free above and below: on a board 600 high the
    // column is 580 and runs from 10 to 590.
    columnRect.SetSizeDelta({190, height - 20});
    columnRect.SetAnchoredPosition({10, -10});
    auto& stack = column.AddComponent<ui::VerticalLayoutGroup>();
    stack.spacing = 6;
    stack.childForceExpandHeight = false;
    board.SpecialsVert = &columnRect;
    board.SpecialWidgetPrefab = [](engine::Node& col, const std::shared_ptr<InstancedSpecialPower>& power) {
        BuildSpecialsMapWidget(col, power);
    };
    // Binding and the reset come before activation. ResetTiles needs both tiles and the column
    // set, and it gives the first shown frame its starting layout.
    board.Bind(binder);
    board.ResetTiles();
    root.SetActive(true);
    return board;
}

}  // namespace vr
