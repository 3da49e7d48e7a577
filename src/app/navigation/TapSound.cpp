/*
 * Sets the volume before every play, so a changed setting is heard at the next tap; missing
 * settings mean silence too.
 */
#include "app/navigation/TapSound.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "platform/render/AudioSource.h"

namespace vr {

void PlayTapSound(render::AudioSource* audio, const PlayerSettingsVariable* settings) {
    if (!audio || !settings || !settings->Value || settings->Value->SFXDisabled) {
        return;
    }
    audio->SetVolume(settings->Value->RuntimeSFXVolume());
    audio->Play();
}

}  // namespace vr
