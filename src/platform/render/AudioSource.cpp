/*
 * Keeps the playing state of one main clip and its one-shots by counting frame time, and passes
 * matching commands to the shared AudioEngine. Update decides when a sound has ended by its length
 * and never asks the engine, so voice id 0 (no output) runs through the same states as an audible
 * voice.
 */
#include "platform/render/AudioSource.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace vr::render {

void AudioSource::Start() {
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::Play() {
    AudioEngine& audio = AudioEngine::Get();
    // Restarts the main clip only; one-shots already running go on.
    audio.Stop(voice_);
    voice_ = 0;
    position_ = 0.0;
    const auto length = clip.empty() ? std::nullopt : audio.ClipLength(clip);
    if (!length || *length <= 0.0) {
        state_ = State::Stopped;
        length_ = 0.0;
        return;
    }
    length_ = *length;
    state_ = State::Playing;
    playFrame_ = GetTime().frameCount();
    voice_ = audio.Play(clip, volume, loop);
}

void AudioSource::Stop() {
    AudioEngine& audio = AudioEngine::Get();
    audio.Stop(voice_);
    for (const OneShot& shot : oneShots_) {
        audio.Stop(shot.voice);
    }
    oneShots_.clear();
    voice_ = 0;
    state_ = State::Stopped;
    position_ = 0.0;
}

void AudioSource::Pause() {
    if (state_ == State::Playing) {
        state_ = State::Paused;
        // Affects the main voice alone, so one-shots keep sounding and counting down during a
        // pause.
        AudioEngine::Get().SetPaused(voice_, true);
    }
}

void AudioSource::UnPause() {
    if (state_ == State::Paused) {
        state_ = State::Playing;
        AudioEngine::Get().SetPaused(voice_, false);
    }
}

void AudioSource::PlayOneShot(const std::string& clipName, float volumeScale) {
    AudioEngine& audio = AudioEngine::Get();
    const auto length = clipName.empty() ? std::nullopt : audio.ClipLength(clipName);
    if (!length || *length <= 0.0) {
        return;
    }
    // The engine clamps the product: volume 1.0 with scale 1.5 plays at 1.0. It is fixed at the
    // start, so a later SetVolume does not reach this sound.
    oneShots_.push_back({*length, audio.Play(clipName, volume * volumeScale, false), GetTime().frameCount()});
}

bool AudioSource::isPlaying() const {
    return state_ != State::Stopped || !oneShots_.empty();
}

void AudioSource::SetVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    AudioEngine::Get().SetVolume(voice_, volume);
}

void AudioSource::SetLoop(bool value) {
    loop = value;
    AudioEngine::Get().SetLoop(voice_, loop);
}

void AudioSource::Update() {
    const double dt = GetTime().unscaledDeltaTime();
    const std::int64_t frame = GetTime().frameCount();
    // A sound started earlier in this frame has not played for this frame's delta.
    if (state_ == State::Playing && playFrame_ != frame) {
        position_ += dt;
        if (position_ >= length_) {
            if (loop) {
                // Keeps the overshoot so the loop stays in time: position 2.1 in a 1.5 second clip
                // becomes 0.6.
                position_ = std::fmod(position_, length_);
            } else {
                AudioEngine::Get().Stop(voice_);
                voice_ = 0;
                state_ = State::Stopped;
                position_ = 0.0;
            }
        }
    }
    for (OneShot& shot : oneShots_) {
        // The starting frame is skipped here too: a 0.03 second shot with a delta of 0.02 has 0.01
        // left after the next update and is dropped in the one after.
        if (shot.frame != frame) {
            shot.remaining -= dt;
        }
    }
    std::erase_if(oneShots_, [](const OneShot& shot) { return shot.remaining <= 0.0; });
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace vr::render
