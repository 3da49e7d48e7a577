#pragma once

// The quest screen's run board: two leapfrogging tiles drawn from the
// current quest line's tileset, the animated enemy widget standing on the
// tile that carries it, a chest rolled from the branch's drop tables as each
// next tile is laid, and a notice for each special power that acts.
// A slide takes 2 s; its end is reported unless the board is reset first.

#include "combat/RunBoardRules.h"
#include "combat/records/Tileset.h"
#include "combat/screens/DungeonTileWidget.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr::ui {
class Image;
class RectTransform;
}  // namespace vr::ui

namespace vr {

class EnemyWidget;
class QuestBranchListVariable;
class VersionConfigVariable;
struct DropTable;
struct InstancedNpcCharacter;
struct InstancedSpecialPower;
struct QuestBranch;

// One chest placed on a tile: its drop table and its look.
struct PlacedChest {
    std::shared_ptr<const vr::DropTable> DropTable;
    std::string ChestAnimControllerId;
};

// One of the board's two tiles.
class QuestingTileWidget : public engine::Component {
public:
    std::string TypeName() const override { return "QuestingTileWidget"; }
    const CombatTile* Tile = nullptr;
    engine::Handle<ui::Image> TileImage;
    engine::Handle<ui::RectTransform> ChestsOverlay;
    // The point the enemy widget stands on while this tile carries it.
    engine::Handle<ui::RectTransform> EnemyLocation;
    std::vector<PlacedChest> PlacedChests;
    // Makes each placed chest openable; a picture only when unset.
    BoardChestMakerVariable* ChestMaker = nullptr;

    void UpdateVisual();
    std::size_t ChestCount() const;
};

class QuestingGameBoard : public engine::Component {
public:
    static constexpr float kSlideSeconds = 2.0f;

    std::string TypeName() const override { return "QuestingGameBoard"; }

    engine::Handle<QuestingTileWidget> Tile1;
    engine::Handle<QuestingTileWidget> Tile2;
    QuestLineDataVariable* SO_CurrentQuestLineData = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    QuestBranchProgressVariable* CurrentQuestBranchProgress = nullptr;
    QuestBranchListVariable* SO_QuestBranches = nullptr;
    InstancedNPCVariable* SO_CurrentEnemy = nullptr;
    BoardChestMakerVariable* SO_BoardChestMaker = nullptr;
    GameEvent* SE_EnemyUpdated = nullptr;
    GameEvent* SE_DungeonTileAnimationsComplete = nullptr;
    GameEvent* SE_RequestShowEnemyInfo = nullptr;
    GameEventBool* SE_PlayPauseWalking = nullptr;
    GameEventOfT<std::shared_ptr<InstancedSpecialPower>>* SE_SpecialPowerExecuted = nullptr;
    // The column the special-power notices stack in.
    engine::Handle<ui::RectTransform> SpecialsVert;
    // Makes the enemy's widget under a tile's enemy location.
    std::function<EnemyWidget&(engine::Node& location, std::shared_ptr<InstancedNpcCharacter> enemy)>
        EnemyWidgetPrefab;
    std::function<void(engine::Node& column, const std::shared_ptr<InstancedSpecialPower>& power)>
        SpecialWidgetPrefab;
    // Called at the end of a slide, after the event (the fight's OnTileAnimComplete).
    std::function<void()> OnSlideComplete;

    void Bind(engine::AssetBinder& b) override;

    QuestingTileWidget* CurrentTile() const;
    QuestingTileWidget* NextTile() const;
    std::shared_ptr<QuestBranch> CurrentQuestBranch() const;

    void SetFirstTile();
    void SetNextTile(TileQuad direction);
    void ResetTiles();
    // Replaces the enemy widget by one for the current enemy (none without one).
    void OnEnemyUpdated();
    // A fallen enemy stays behind on its tile while the next one walks in.
    void OnEnemyHealthChanged();
    void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power);
    bool Sliding() const { return slide_.has_value(); }
    EnemyWidget* CurrentEnemyWidget() const { return currentEnemyWidget_.Get(); }

    // The chest a draw r in [0, 1] gives: elite first, then normal, else none.
    static std::optional<PlacedChest> RollChest(float r, float eliteChance, float normalChance,
                                                const QuestBranch* branch);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { listeners_.Disable(); }
    void Update() override;

private:
    const Tileset* CurrentTileset() const;
    // Puts the enemy widget on the tile that carries it: a live one on the
    // next tile during a slide (it walks in with it), else the current tile.
    void PlaceEnemy();
    QuestingTileWidget* EnemyHolder() const;

    engine::Handle<EnemyWidget> currentEnemyWidget_;

    ListenerTable listeners_;
    bool currentIsTile1_ = true;
    BoardPoint tile1Start_;
    std::optional<TileSlide> slide_;
};

}  // namespace vr
