#pragma once

// The tap sound of the footer and sub-menu buttons: played at the player's
// effects volume unless effects are switched off; skipped without a source.

#include "framework/Variables.h"

namespace vr {

namespace render {
class AudioSource;
}

void PlayTapSound(render::AudioSource* audio, const PlayerSettingsVariable* settings);

}  // namespace vr
