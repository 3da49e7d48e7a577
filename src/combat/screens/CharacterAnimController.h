#pragma once

#include "combat/PawnPlacement.h"
#include "framework/GameEvent.h"
#include "framework/ListenerTable.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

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

// The pawn's code template: a 96 × 96 picture with its battle animator
// (whose attack hit reports the party's landing through its relay) and its
// place animator.
CharacterAnimController& BuildCharacterAnimController(engine::Node& parent, engine::AssetBinder& binder,
                                                      const std::string& name);
TowerCharacterAnimController& BuildTowerCharacterAnimController(engine::Node& parent, engine::AssetBinder& binder,
                                                                const std::string& name);

}  // namespace vr
