#pragma once

// The floor column of a climb: ten rows of floors around the party's, the
// party's lit, drawn in front of a sky and three mountain layers. Shown when a
// climb begins or is resumed (DisplayTowerStack) and each time the floor goes
// up (TransitionTowerLevel): the column scrolls down one floor, the lit row
// moves up, the sky slides down and takes the colour of the tower's quarter,
// the mountains flatten and sink. Every sequence ends with the column faded
// out and SE_TowerTransitionComplete raised, once. All durations are game time.

#include "framework/GameEvent.h"
#include "framework/Variables.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Vec2.h"

#include <string>

namespace vr::ui {
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr {

// The quarter of the tower a floor lies in, lowest first (also the landing chooser's colour band).
enum class TowerStackLevel : int { Blue = 0, Green = 1, Purple = 2, Red = 3 };

// The quarter number of a floor: 1 to 4 inside the tower, 5 or more above its
// top, 0 for the ground (ceil(floor / floorsPerLanding / landings × 4) in floats).
int TowerQuarter(int floor, int floorsPerLanding, int landings);

// The sky of a quarter number: Green for 2, Purple for 3, Red for 4, Blue otherwise.
const std::string& TowerSkySprite(int quarter);

// One row of the column.
class TowerStackFloor : public engine::Component {
public:
    std::string TypeName() const override { return "TowerStackFloor"; }

    TowerStackLevel Level = TowerStackLevel::Blue;
    bool IsLanding = false;
    bool IsOneBeforeLanding = false;
    int Landing = 0;
    int Floor = 0;
    engine::Handle<ui::Image> RoomImage;
    engine::Handle<ui::Image> LevelImage;
    engine::Handle<ui::Text> LandingNumText;
    engine::Handle<ui::Text> FloorNumText;

    // The row values of floor `floor` (0 is the ground).
    void SetFloor(int floor, int floorsPerLanding, int landings);
    void UpdateVisual();
    // The room's opacity marks the lit row.
    float RoomAlpha() const;
    void SetRoomAlpha(float alpha);
};

class TowerTransition : public engine::Component {
public:
    std::string TypeName() const override { return "TowerTransition"; }
    void Bind(engine::AssetBinder& binder) override;

    static constexpr float kDimRoomAlpha = 0.35f;

    engine::Handle<ui::CanvasGroup> Container;
    engine::Handle<engine::Node> ContainerRect;
    engine::Handle<ui::RectTransform> StackRect;
    engine::Handle<ui::RectTransform> SkyTransform;
    engine::Handle<ui::Image> SkyImage;
    std::string CurrentSkySprite;
    engine::Handle<ui::RectTransform> BackgroundMountains;
    engine::Handle<ui::RectTransform> MidGroundMountains;
    engine::Handle<ui::RectTransform> ForegroundMountains;
    engine::Handle<engine::Node> TowerStackVert;
    std::function<TowerStackFloor&(engine::Node& vert)> TowerStackFloorPrefab;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    TowerLandingListVariable* SO_TowerLandings = nullptr;
    GameEvent* SE_TowerTransitionComplete = nullptr;

    int CurrentPartyFloor = 0;

    // Builds the column for the current floor and plays the arrival on it.
    void DisplayTowerStack(float seconds);
    // Plays the climb to the (already advanced) current floor.
    void TransitionTowerLevel(float duration);
    // Whether a sequence is under way (its completion is still to come).
    bool Running() const { return sequence_.IsRunning(); }
    int CurrentFloor() const;

protected:
    void Start() override;
    void OnDisable() override;

private:
    struct Layer {
        ui::Vec2 size;
        ui::Vec2 position;
    };
    int FloorsPerLanding() const;
    int Landings() const;
    void TakeStartingValues();
    TowerStackFloor* AddRow(int floor);
    TowerStackFloor* RowOf(int floor) const;
    void ShowSkyOf(int floor);
    // The layers' and the sky's targets at the current floor: sizes by the
    // height progress, positions by the position progress.
    void ApplyTargets(float t, bool sizes, bool positions, const Layer (&from)[3], ui::Vec2 skyFrom);
    engine::Routine AnimateTowerToNewFloor(float duration, float delayTransition);
    engine::Routine AnimateTowerStack(int floor, float vertHeight, float duration);
    engine::Routine AnimateTowerLevel(float duration);
    engine::Routine FadeOutContainer(float duration);

    bool started_ = false;
    ui::Vec2 startingSkyPosition{};
    Layer starting_[3]{};
    engine::RoutineHandle sequence_;
};

// The column's code template, filling its parent; hidden until a sequence plays.
TowerTransition& BuildTowerTransition(engine::Node& parent, engine::AssetBinder& binder);

}  // namespace vr
