#pragma once

// The small battle animations the fight's pictures play when no animation
// set of their own arrives: a lunge whose hit reports a landing, a flinch, a
// death that fades and reports its end, a walk bob and an ambient blurp. The
// clips move a child of the animated node, so the node itself stays where
// the board or the formation puts it.

#include "platform/ui/Animator.h"

#include <string>

namespace vr::ui {
class AnimationLibrary;
}

namespace vr {

// Triggers "Attack", "Defend", "Death", "Reset" on the picture at `path`
// below the animator's node (its own node when empty); the attack fires
// `landedEvent` at its hit and the death `deathEvent` at its end (none when
// empty). `lunge` is the attack's reach in pixels, up for the party, down
// for the enemy; `sideways` lunges right for a positive reach instead.
ui::AnimatorController BattleController(float lunge, const std::string& landedEvent,
                                        const std::string& deathEvent, const std::string& path = "Body",
                                        bool sideways = false);

// A formation place's look: "GoNorth" bobs the child at `path` once,
// "Reset" stands it still.
ui::AnimatorController PlaceController(const std::string& path);

// A healing fountain: "Open" makes the water at `path` well up once, then
// leaves it spent (dimmed).
ui::AnimatorController FountainController(const std::string& path);

// A chest's reward: hidden until "Open" makes it rise out of the chest at
// `path` and stay above it.
ui::AnimatorController RewardPopController(const std::string& path);

// An ambient board cell: transparent until "Blurp" makes it glint once.
ui::AnimatorController CellController();

// The ambient cell sets the sample tiles name, registered once.
void RegisterBoardCellAnimations(ui::AnimationLibrary& library);

}  // namespace vr
