#pragma once

#include "combat/PawnPlacement.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Vec2.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::ui {
class Animator;
class Image;
}  // namespace vr::ui

namespace vr {

struct DungeonPartyMember;

// One party pawn below the run board: it shows one run member with the
// battle animations of its race, class and gender, flinches or dies when the
// enemy's blow lands on its member, and takes the look and drawing order of
// the formation place it stands in. A pawn without a living member is hidden.
class CharacterAnimController : public engine::Component {
public:
    DungeonPartyMemberVariable* SO_DungeonCurrentDefender = nullptr;
    std::shared_ptr<DungeonPartyMember> CurrentMember;
    SpriteLocation CurrentSpriteLocation = SpriteLocation::Leader;
    engine::Handle<ui::Animator> CharTileAnimator;
    std::string CharTileAnimOverideController;
    // One place look per formation place, by place number.
    std::vector<std::string> AvailableAnimatorOverrides;
    engine::Handle<ui::Animator> CharaAnimator;
    std::string AnimOverrideController;
    engine::Handle<ui::Image> CharacterImage;
    GameEvent* SE_ActiveCharacterGenderUpdated = nullptr;

    std::string TypeName() const override { return "CharacterAnimController"; }
    void Bind(engine::AssetBinder& binder) override;

    // "{race} {class} {Female|Male}AnimController"; empty without a member.
    std::string BattleAnimControllerName() const;
    void UpdateBattleSprite();
    void UpdateVisual();
    void TakePosition(SpriteLocation newPosition);
    void OnDungeonEnemyAttackLanded();
    void Reset();

protected:
    void Awake() override;
    void OnEnable() override { listeners_.Enable(); }
    void OnDisable() override { listeners_.Disable(); }

private:
    void InstallPlaceLook();
    ListenerTable listeners_;
};

// A climber's pawn on the tower board: the dungeon's pawn, which the tower
// moves north with every tile ("GoNorth") and back on a defeat ("Reset").
class TowerCharacterAnimController : public CharacterAnimController {
public:
    std::string TypeName() const override { return "TowerCharacterAnimController"; }
};

// The pawns of one combat screen, pawn i showing party member i. The dungeon
// and the tower stand and move their pawns by these, so both boards draw
// their party alike.
using PartyPawns = std::vector<engine::Handle<CharacterAnimController>>;
using PawnMembers = std::array<std::shared_ptr<DungeonPartyMember>, kPartyPawns>;

// The five formation points, in SpriteLocation order, in the party area's own space.
const std::array<ui::Vec2, kPartyPawns>& PawnFormationPoints();

// What a board's rear pawns keep clear of its lower rim.
inline constexpr float kPartyRimGap = 8.0f;
// The party's middle, left of its board's: a board stands the enemy right of the middle and its tiles carry their
// chests above the party, so the party walks the tile's lower left with nothing under it.
inline constexpr float kPartyCentreX = -110.0f;

// The top of a party area drawn at `scale` over a board whose lower rim lies `boardBottom` below the top of their
// common parent: the formation hangs below the area's top, so its lowest pawn (`pawnSize` wide in the area's
// own space) ends with its foot just above the rim and the whole party stands on the tile it walks.
float PartyAreaTop(float boardBottom, float scale, float pawnSize);

// Binds member i to pawn i, hides the dead and missing ones and gives every
// living pawn its place. A pawn whose place changed is handed to `walk`, or
// without one set there at once; the places are returned.
PawnPlaces StandPawns(const PartyPawns& pawns, const PawnMembers& members,
                      const std::function<void(CharacterAnimController&, SpriteLocation)>& walk);

// Every pawn back at its own formation point, alive and standing (after a defeat or a fresh start).
void ResetPawns(const PartyPawns& pawns);

// The first pawn showing the member with that key; none for a blank or unknown key.
CharacterAnimController* PawnShowing(const PartyPawns& pawns, const std::string& memberKey);

// The living rear pawn that steps into the emptied front place, none when no one does.
CharacterAnimController* PawnFilling(const PartyPawns& pawns, SpriteLocation emptied);

// The pawn's code template: a 96 × 96 picture with its battle animator
// (whose attack hit reports the party's landing through its relay) and its
// place animator.
CharacterAnimController& BuildCharacterAnimController(engine::Node& parent, engine::AssetBinder& binder,
                                                      const std::string& name);
TowerCharacterAnimController& BuildTowerCharacterAnimController(engine::Node& parent, engine::AssetBinder& binder,
                                                                const std::string& name);

}  // namespace vr
