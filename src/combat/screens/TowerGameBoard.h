#pragma once

// The tower board at the top of the climb: two tiles taking turns, the tile
// the party stands on and the next one. After every won encounter the next
// tile is drawn from the landing's tileset (the final tile for the last
// encounter of a floor), given at most one chest and sometimes a healing
// fountain, put beside the current tile and slid into its place over 2 s of
// game time, so the climb reads as a walk north. The enemy of the encounter
// waits on the tile the party walks onto; the enemy's information is asked
// for once, three quarters into the slide; SE_TowerTileAnimationsComplete
// is raised when a tile is in place (which lets the fight begin, and opens
// the tile's chest while auto-open time runs). Fired special powers show in
// a column of markers. Tiles are drawn from the game's random source.

#include "combat/RunBoardRules.h"
#include "combat/records/Tileset.h"
#include "combat/screens/DungeonTileWidget.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class Animator;
class Button;
class Image;
class RectTransform;
}  // namespace vr::ui

namespace vr::render {
class AudioSource;
}

namespace vr {

class EnemyWidget;
struct InstancedSpecialPower;

// A healing fountain on a tile: opened once, it heals the climbing party.
class HealingFountainWidget : public engine::Component {
public:
    inline static const std::string HealClip = "drink_potion";

    std::string TypeName() const override { return "HealingFountainWidget"; }
    void Bind(engine::AssetBinder& binder) override;

    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    engine::Handle<render::AudioSource> HealAudio;
    engine::Handle<ui::Button> OpenButton;
    engine::Handle<ui::Animator> FountainAnimator;
    bool fountainSpent = false;
    GameEvent* SE_RequestTowerHealParty = nullptr;

    void OnOpenButtonSelected();
    void UpdateVisual() {}
};

// One tile of the tower board: its picture, the chests and the fountain it
// carries (positions local to the overlay, in the tileset's units) and the
// place the enemy stands on.
class TowerTileWidget : public engine::Component {
public:
    std::string TypeName() const override { return "TowerTileWidget"; }

    CombatTile Tile;
    engine::Handle<ui::Image> TileImage;
    engine::Handle<ui::RectTransform> ChestsOverlay;
    engine::Handle<ui::RectTransform> EnemyLocation;
    std::vector<ChestDropTable> PlacedChests;
    std::function<void(engine::Node& chest, const ChestDropTable& table)> ChestWidgetPrefab;
    bool HealingFountain = false;
    std::function<HealingFountainWidget&(engine::Node& overlay)> HealingWidgetPrefab;

    // Draws the tile, then replaces its chests and fountain.
    void UpdateVisual();
    // The chest and fountain nodes now standing on the tile.
    std::vector<engine::Node*> Chests() const;
    HealingFountainWidget* Fountain() const;

private:
    void Place(engine::Node& node, const TileChestLocation& at) const;
};

class TowerGameBoard : public engine::Component {
public:
    static constexpr float kSlideSeconds = 2.0f;

    std::string TypeName() const override { return "TowerGameBoard"; }
    void Bind(engine::AssetBinder& binder) override;

    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    TowerLandingListVariable* SO_TowerLandings = nullptr;
    engine::Handle<ui::RectTransform> SpecialsVert;
    engine::Handle<TowerTileWidget> Tile1;
    engine::Handle<TowerTileWidget> Tile2;
    std::function<EnemyWidget&(engine::Node& enemyLocation, std::shared_ptr<InstancedNpcCharacter> enemy)>
        EnemyWidgetPrefab;
    engine::Handle<EnemyWidget> currentEnemyWidget;
    GameEvent* SE_RequestShowEnemyInfo = nullptr;
    bool shownEnemyInfo = false;
    GameEvent* SE_TowerTileAnimationsComplete = nullptr;
    InstancedNPCVariable* SO_CurrentEnemy = nullptr;
    GameEvent* SE_EnemyUpdated = nullptr;
    // What makes a placed chest openable (the game's board-chest widget).
    BoardChestMakerVariable* SO_BoardChestMaker = nullptr;
    std::function<void(engine::Node& column, const std::shared_ptr<InstancedSpecialPower>& power)>
        SpecialWidgetPrefab;

    TowerTileWidget* CurrentTile();
    TowerTileWidget* NextTile();

    // `announce`: raise the tiles' end (not when a view only redraws a climb under way).
    void SetFirstTile(bool isLastOnFloor, bool announce = true);
    void SetNextTile(bool isLastOnFloor, TileQuad direction, std::shared_ptr<const DropTable> dropTable,
                     const std::string& animController, bool healFountain);
    void ResetTiles();
    void PlaceNextTile(TileQuad direction);
    void OnEnemyUpdated();
    // A climb drawn again where it stands: its enemy on the tile the party is on.
    void MoveEnemyToCurrentTile() { MoveEnemyWidgetTo(CurrentTile()); }
    void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power);
    bool Sliding() const { return slide_.IsRunning(); }

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    // The landing's tile: its final one for the last encounter of a floor, else one drawn.
    const CombatTile* ChooseTile(bool isLastOnFloor) const;
    engine::Routine NavigateToNextTile(TileQuad direction, float duration);
    void MoveEnemyWidgetTo(TowerTileWidget* tile);

    engine::Handle<TowerTileWidget> _currentTile;
    engine::RoutineHandle slide_;
    ListenerTable listeners_;
};

// The board's code template: a window of `width` × `height` onto two tiles of
// that size, the markers' column at its left.
TowerGameBoard& BuildTowerGameBoard(engine::Node& parent, engine::AssetBinder& binder, float width, float height);

}  // namespace vr
