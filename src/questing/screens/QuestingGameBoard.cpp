/*
 * Runs the quest board's two tiles as a leapfrogging pair. SetNextTile dresses the idle tile, sets
 * it beside the current one and starts a slide; Update moves both tiles each frame, and the end of
 * the slide swaps their roles by flipping currentIsTile1_. The enemy widget is made in
 * OnEnemyUpdated and handed from tile to tile by PlaceEnemy as slides start, end or are reset. The
 * optional slide_ is the one sign of a running slide, so it has to be set or cleared before
 * PlaceEnemy is called.
 */
#include "questing/screens/QuestingGameBoard.h"

#include "combat/EnemyRules.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "combat/screens/DungeonTileWidget.h"
#include "combat/screens/EnemyWidget.h"
#include "combat/screens/TileUnits.h"
#include "common/Debug.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestBranchProgress.h"

namespace vr {

namespace {

constexpr float kChestSize = 44.0f;

// A missing tile or a tile without a rect gives a default point, so callers need no check of their
// own.
BoardPoint PositionOf(const QuestingTileWidget* tile) {
    const auto* rect = tile ? tile->GetNode().GetComponent<ui::RectTransform>() : nullptr;
    if (!rect) {
        return {};
    }
    const auto p = rect->anchoredPosition();
    return {p.x, p.y};
}

void MoveTo(QuestingTileWidget* tile, BoardPoint p) {
    if (auto* rect = tile ? tile->GetNode().GetComponent<ui::RectTransform>() : nullptr) {
        rect->SetAnchoredPosition({p.x, p.y});
    }
}

}  // namespace

void QuestingTileWidget::UpdateVisual() {
    // Without a tile or an asset name the image keeps the sprite it had.
    if (Tile && TileImage && !Tile->AssetName.empty()) {
        TileImage->LoadSprite(Tile->AssetName);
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
    if (PlacedChests.empty() || !Tile || Tile->AvailableChestLocations.empty()) {
        return;
    }
    // The places are copied so that each one drawn can be struck out: no two chests share a place,
    // and the tile's own list stays whole for the next draw.
    std::vector<TileChestLocation> places = Tile->AvailableChestLocations;
    // Chests beyond the number of places are left out: 3 chests on 2 places draw 2. The bound also
    // keeps the list from running empty before the last draw.
    const std::size_t n = std::min(PlacedChests.size(), places.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(
            engine::Random::Game().Range(0, static_cast<int>(places.size())));
        const TileChestLocation place = places[at];
        places.erase(places.begin() + static_cast<std::ptrdiff_t>(at));
        engine::Node& chest = overlay.AddChild("Chest " + std::to_string(i));
        auto& rect = chest.AddComponent<ui::RectTransform>();
        rect.SetSizeDelta({kChestSize, kChestSize});
        // Places are stored in tile units, while the overlay is laid out in pixels.
        rect.SetAnchoredPosition({place.x * kTilePixelsPerUnit, place.y * kTilePixelsPerUnit});
        AddBoardChestPicture(chest, PlacedChests[i].ChestAnimControllerId);
        if (ChestMaker && ChestMaker->Value) {
            ChestMaker->Value(chest, ChestDropTable{PlacedChests[i].DropTable, PlacedChests[i].ChestAnimControllerId});
        }
    }
}

// Counts active chests only, because the old ones that UpdateVisual hides stay among the children
// until the frame ends. Otherwise replacing one chest by another would read 2 for that frame.
std::size_t QuestingTileWidget::ChestCount() const {
    if (!ChestsOverlay) {
        return 0;
    }
    std::size_t count = 0;
    for (const auto& child : ChestsOverlay->GetNode().Children()) {
        count += child->activeSelf() ? 1 : 0;
    }
    return count;
}

void QuestingGameBoard::Bind(engine::AssetBinder& b) {
    b.Field("SO_CurrentQuestLineData", SO_CurrentQuestLineData);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("CurrentQuestBranchProgress", CurrentQuestBranchProgress);
    b.Field("SO_QuestBranches", SO_QuestBranches);
    b.Field("SO_CurrentEnemy", SO_CurrentEnemy);
    b.Field("SO_BoardChestMaker", SO_BoardChestMaker);
    b.Field("SE_EnemyUpdated", SE_EnemyUpdated);
    b.Field("SE_DungeonTileAnimationsComplete", SE_DungeonTileAnimationsComplete);
    b.Field("SE_RequestShowEnemyInfo", SE_RequestShowEnemyInfo);
    b.Field("SE_PlayPauseWalking", SE_PlayPauseWalking);
    b.Field("SE_SpecialPowerExecuted", SE_SpecialPowerExecuted);
}

// The handlers are only entered in the table here; OnEnable and OnDisable switch them on and off.
void QuestingGameBoard::Awake() {
    listeners_.Add(&SE_EnemyUpdated, [this] { OnEnemyUpdated(); });
    listeners_.Add(&SE_SpecialPowerExecuted,
                   [this](const std::shared_ptr<InstancedSpecialPower>& power) { OnSpecialPowerExecuted(power); });
}

void QuestingGameBoard::OnEnable() {
    // Tile1's place at the time of enabling becomes the board's home, to which ResetTiles returns;
    // the layout must have placed the tile by then.
    tile1Start_ = PositionOf(Tile1.Get());
    listeners_.Enable();
}

QuestingTileWidget* QuestingGameBoard::CurrentTile() const {
    return currentIsTile1_ ? Tile1.Get() : Tile2.Get();
}

QuestingTileWidget* QuestingGameBoard::NextTile() const {
    return currentIsTile1_ ? Tile2.Get() : Tile1.Get();
}

// Finds the branch whose key matches the player's progress. Null means no progress, no list or no
// match, and RollChest then gives no chest.
std::shared_ptr<QuestBranch> QuestingGameBoard::CurrentQuestBranch() const {
    if (!CurrentQuestBranchProgress || !CurrentQuestBranchProgress->Value || !SO_QuestBranches) {
        return nullptr;
    }
    for (const auto& branch : *SO_QuestBranches->Values()) {
        if (branch && branch->IdKey == CurrentQuestBranchProgress->Value->BranchId) {
            return branch;
        }
    }
    return nullptr;
}

const Tileset* QuestingGameBoard::CurrentTileset() const {
    return SO_CurrentQuestLineData && SO_CurrentQuestLineData->Value ? SO_CurrentQuestLineData->Value->Tileset.get()
                                                                     : nullptr;
}

std::optional<PlacedChest> QuestingGameBoard::RollChest(float r, float eliteChance, float normalChance,
                                                        const QuestBranch* branch) {
    // No branch, no drop tables: a chest would hold nothing to open.
    if (!branch) {
        return std::nullopt;
    }
    // The chances are bounds on one shared draw, not separate odds. With elite 0.05 and normal
    // 0.30, a draw of 0.04 gives the elite chest, 0.20 the normal one and 0.50 none, so the normal
    // chest's real share is 0.25. A normal bound at or below the elite one is never reached.
    if (r <= eliteChance) {
        return PlacedChest{branch->QuestLineCompleteDrop, "ChestBAnimController"};
    }
    if (r <= normalChance) {
        return PlacedChest{branch->QuestCompleteDrop, "ChestAAnimController"};
    }
    return std::nullopt;
}

void QuestingGameBoard::SetFirstTile() {
    QuestingTileWidget* current = CurrentTile();
    if (!current) {
        return;
    }
    // When nothing can be drawn the tile keeps its earlier picture. The first tile also starts
    // without a chest; chests come only with the tiles laid by SetNextTile.
    if (const CombatTile* tile = DrawBoardTile(CurrentTileset(), engine::Random::Game())) {
        current->Tile = tile;
    }
    current->PlacedChests.clear();
    current->ChestMaker = SO_BoardChestMaker;
    current->UpdateVisual();
    PlaceEnemy();
}

void QuestingGameBoard::SetNextTile(TileQuad direction) {
    QuestingTileWidget* next = NextTile();
    QuestingTileWidget* current = CurrentTile();
    if (!next || !current) {
        return;
    }
    if (const CombatTile* tile = DrawBoardTile(CurrentTileset(), engine::Random::Game())) {
        next->Tile = tile;
    }
    // One draw decides both whether there is a chest and which kind. It is taken before the branch
    // is looked up, so it is used up even when no chest can follow.
    const float r = engine::Random::Game().Value();
    const QuestCombatConfig config =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->QuestCombatConfig : QuestCombatConfig{};
    const std::shared_ptr<QuestBranch> branch = CurrentQuestBranch();
    next->PlacedChests.clear();
    if (auto chest = RollChest(r, config.EliteChestChance, config.NormalChestChance, branch.get())) {
        next->PlacedChests.push_back(*chest);
    }
    next->ChestMaker = SO_BoardChestMaker;
    next->UpdateVisual();
    const auto* rect = current->GetNode().GetComponent<ui::RectTransform>();
    const float w = rect ? rect->width() : 0.0f;
    const float h = rect ? rect->height() : 0.0f;
    // The new tile starts next to the current one on the side asked for, and has to be moved there
    // now, since Update shifts it only from its next step on. A current tile without a rect counts
    // as 0 × 0.
    const BoardPoint from = NextTilePlace(direction, PositionOf(current), w, h);
    MoveTo(next, from);
    slide_.emplace(direction, from, PositionOf(current), w, h, kSlideSeconds);
    // With slide_ set, a living enemy changes over to the incoming tile and rides in with it.
    PlaceEnemy();
    if (SE_PlayPauseWalking) {
        SE_PlayPauseWalking->Raise(false);
    }
}

void QuestingGameBoard::Update() {
    if (!slide_) {
        return;
    }
    const TileSlide::Frame frame = slide_->Step(GetEngine().GetTime().deltaTime());
    // Both moves use the roles as they were when the slide began, so the last frame's positions
    // must be applied before the roles are flipped below.
    MoveTo(NextTile(), frame.next);
    MoveTo(CurrentTile(), frame.current);
    if (frame.showEnemyInfo && SE_RequestShowEnemyInfo) {
        SE_RequestShowEnemyInfo->Raise();
    }
    if (!frame.finished) {
        return;
    }
    // The slide is cleared and the roles flipped before the enemy is placed. EnemyHolder then
    // names the tile that has just arrived, which already carries a living enemy, so its widget
    // keeps its parent. The callbacks come last: a handler that calls SetNextTile at once finds
    // the board at rest, and its new slide is not wiped here.
    slide_.reset();
    if (SE_PlayPauseWalking) {
        SE_PlayPauseWalking->Raise(true);
    }
    currentIsTile1_ = !currentIsTile1_;
    PlaceEnemy();
    if (SE_DungeonTileAnimationsComplete) {
        SE_DungeonTileAnimationsComplete->Raise();
    }
    if (OnSlideComplete) {
        OnSlideComplete();
    }
}

void QuestingGameBoard::ResetTiles() {
    slide_.reset();
    currentIsTile1_ = true;
    MoveTo(Tile1.Get(), tile1Start_);
    const auto* rect = Tile1 ? Tile1->GetNode().GetComponent<ui::RectTransform>() : nullptr;
    // Tile2 waits one tile height along y from Tile1: with the home at (0, 0) and a height of 300
    // it stands at (0, 300).
    MoveTo(Tile2.Get(), {tile1Start_.x, tile1Start_.y + (rect ? rect->height() : 0.0f)});
    if (SpecialsVert) {
        for (const auto& notice : SpecialsVert->GetNode().Children()) {
            notice->Destroy();
        }
    }
    PlaceEnemy();
}

QuestingTileWidget* QuestingGameBoard::EnemyHolder() const {
    const InstancedNpcCharacter* enemy = SO_CurrentEnemy ? SO_CurrentEnemy->Value.get() : nullptr;
    // A fallen enemy stays behind on the tile the party leaves.
    const bool alive = enemy && enemy->IsAlive();
    // Reads as (slide_ && alive) ? next : current; at rest the answer is the current tile,
    // whatever the enemy's health.
    return slide_ && alive ? NextTile() : CurrentTile();
}

void QuestingGameBoard::PlaceEnemy() {
    EnemyWidget* widget = currentEnemyWidget_.Get();
    QuestingTileWidget* holder = EnemyHolder();
    // The parent check spares a widget that already stands on the right tile; without a holder or
    // a location it stays where it is.
    if (widget && holder && holder->EnemyLocation &&
        widget->GetNode().Parent() != &holder->EnemyLocation->GetNode()) {
        widget->GetNode().SetParent(&holder->EnemyLocation->GetNode());
    }
}

void QuestingGameBoard::OnEnemyUpdated() {
    if (EnemyWidget* old = currentEnemyWidget_.Get()) {
        // Hidden at once: the destruction waits for the end of the frame.
        old->GetNode().SetActive(false);
        old->GetNode().Destroy();
    }
    // Cleared before the early return below, so that CurrentEnemyWidget gives null when there is
    // no enemy instead of the hidden old widget.
    currentEnemyWidget_ = nullptr;
    const std::shared_ptr<InstancedNpcCharacter> enemy = SO_CurrentEnemy ? SO_CurrentEnemy->Value : nullptr;
    QuestingTileWidget* holder = EnemyHolder();
    if (!enemy || !holder || !holder->EnemyLocation || !EnemyWidgetPrefab) {
        return;
    }
    EnemyWidget& widget = EnemyWidgetPrefab(holder->EnemyLocation->GetNode(), enemy);
    // Elites and bosses stand taller.
    if (auto* rect = widget.GetNode().GetComponent<ui::RectTransform>()) {
        const float size = enemy->Quality == EnemyQuality::Boss    ? 150.0f
                           : enemy->Quality == EnemyQuality::Elite ? 130.0f
                                                                   : 110.0f;
        rect->SetSizeDelta({size, size});
    }
    currentEnemyWidget_ = &widget;
    widget.UpdateVisual();
}

void QuestingGameBoard::OnEnemyHealthChanged() {
    const InstancedNpcCharacter* enemy = SO_CurrentEnemy ? SO_CurrentEnemy->Value.get() : nullptr;
    // Only death can change the holder here. During a slide the widget moves from the incoming
    // tile back to the one being left; at rest PlaceEnemy finds it in place.
    if (enemy && !enemy->IsAlive()) {
        PlaceEnemy();
    }
}

void QuestingGameBoard::OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) {
    if (power && SpecialsVert && SpecialWidgetPrefab) {
        SpecialWidgetPrefab(SpecialsVert->GetNode(), power);
    }
}

}  // namespace vr
