#pragma once

#include "platform/engine/Component.h"
#include "platform/render/AudioEngine.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr::render {

// Plays a clip by name through the process's AudioEngine. Its state is kept
// here in real frame time (unscaled delta: sound does not slow with the
// time scale; headless that is the fixed step), so isPlaying reads the same
// in a window and headless: true from Play until the clip's length has
// elapsed (for ever when looping), while paused too, and false at once when
// the clip is unknown (no file, or audio not opened). One-shots count
// towards isPlaying while they last. Stop, disabling and destruction end
// every sound the source started.
class AudioSource : public engine::Component {
public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnAwake = false;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Another sound over whatever plays, at volume * volumeScale; not looped.
    void PlayOneShot(const std::string& clipName, float volumeScale = 1.0f);

    bool isPlaying() const;
    bool isPaused() const { return state_ == State::Paused; }
    // Seconds into the main clip.
    double time() const { return position_; }

    void SetVolume(float value);
    void SetLoop(bool value);

    std::string TypeName() const override { return "AudioSource"; }

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    enum class State { Stopped, Playing, Paused };
    struct OneShot {
        double remaining;
        VoiceId voice;
        std::int64_t frame;
    };

    State state_ = State::Stopped;
    double position_ = 0.0;
    double length_ = 0.0;
    VoiceId voice_ = 0;
    std::int64_t playFrame_ = -1;
    std::vector<OneShot> oneShots_;
};

}  // namespace vr::render
