#pragma once

#include "combat/RunBoardRules.h"
#include "combat/screens/DungeonTileWidget.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"

#include <functional>
#include <memory>
#include <string>

namespace vr::ui {
class RectTransform;
}

namespace vr {

class EnemyWidget;
struct InstancedSpecialPower;

// The run board above the party: two tiles taking turns, the current
// enemy standing on the tile it arrives with, the chests of a tile and a
// column of special-power notices. A next tile slides in from the north over
// 2 s; the enemy's information is asked for once, three quarters into the
// slide, and the end of the slide is announced. Tiles come from the tileset
// of the run the screen is showing; a set without tiles leaves the tiles as
// they were (the rules log it once).
class DungeonGameBoard : public engine::Component {
public:
    // The board's drawn size; its tiles are as large.
    static constexpr float kWidth = 540.0f;
    static constexpr float kHeight = 330.0f;

    engine::Handle<ui::RectTransform> SpecialsVert;
    engine::Handle<DungeonTileWidget> Tile1;
    engine::Handle<DungeonTileWidget> Tile2;
    std::function<EnemyWidget&(engine::Node& enemyLocation, std::shared_ptr<InstancedNpcCharacter> enemy)>
        EnemyWidgetPrefab;
    engine::Handle<EnemyWidget> currentEnemyWidget;
    GameEvent* SE_RequestShowEnemyInfo = nullptr;
    bool shownEnemyInfo = false;
    GameEvent* SE_DungeonTileAnimationsComplete = nullptr;
    InstancedNPCVariable* SO_CurrentEnemy = nullptr;
    BoardChestMakerVariable* SO_BoardChestMaker = nullptr;
    GameEvent* SE_EnemyUpdated = nullptr;
    GameEventOfInstancedSpecialPower* SE_SpecialPowerExecuted = nullptr;
    std::function<void(engine::Node& column, const std::shared_ptr<InstancedSpecialPower>& power)>
        SpecialWidgetPrefab;
    // The tileset of the run shown (the dungeon's, or the event dungeon's).
    std::function<const Tileset*()> CurrentTileset;
    // The board's own draws, apart from the fight's.
    engine::Random* random = nullptr;

    std::string TypeName() const override { return "DungeonGameBoard"; }
    void Bind(engine::AssetBinder& binder) override;

    DungeonTileWidget* CurrentTile();
    void SetCurrentTile(DungeonTileWidget* tile) { _currentTile = tile; }
    DungeonTileWidget* NextTile();

    // `announce`: raise the end of the tiles' animations (not when a view only
    // redraws a fight that is under way).
    void SetFirstTile(bool announce = true);
    void SetNextTile(TileQuad direction, std::shared_ptr<const DropTable> dropTable, const std::string& animController);
    void PlaceNextTile(TileQuad direction);
    void ResetTiles();
    void OnEnemyUpdated();
    void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power);
    void OnSettingsButtonSelected() {}

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    engine::Routine NavigateToNextTile(TileQuad direction, float duration);
    void MoveEnemyWidgetTo(DungeonTileWidget* tile);

    engine::Handle<DungeonTileWidget> _currentTile;
    ListenerTable listeners_;
};

// The board's code template: a 540 × 330 window onto two 540 × 330 tiles,
// the notice column at its left and the enemy widget template.
DungeonGameBoard& BuildDungeonGameBoard(engine::Node& parent, engine::AssetBinder& binder);

}  // namespace vr
