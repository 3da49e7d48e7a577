#pragma once

// Sound over SDL audio. Invariants:
// - Nothing here fails: an unknown or unreadable clip, a missing folder, or
//   no audio device makes silence and one log line per cause.
// - Clips are WAV files by name from the audio folder ("UI/Click" is
//   <folder>/UI/Click.wav), converted once to the mix format and kept.
// - Voices are mixed on SDL's audio thread; every method here is for the main
//   thread and takes the device lock itself.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace vr::render {

using VoiceId = std::uint64_t;

// The mixer of the process: clips by name, voices that play them, one
// output. Closed (and silent) until Open.
class AudioEngine {
public:
    enum class Output {
        None,    // headless: clips are known (lengths), nothing plays
        Device,  // the sound card; falls back to None when there is none
        Manual,  // voices mix only through MixInto (tests, recording)
    };

    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;

    static AudioEngine& Get();

    AudioEngine();
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Returns the output in use (Device may become None).
    Output Open(std::filesystem::path folder, Output output);
    void Close();
    bool IsOpen() const;
    Output CurrentOutput() const;

    // Seconds of the clip; none when it is unknown (logged once per name).
    std::optional<double> ClipLength(const std::string& name);

    // 0 when nothing plays (unknown clip, no output).
    VoiceId Play(const std::string& name, float volume, bool loop);
    void Stop(VoiceId voice);
    void SetPaused(VoiceId voice, bool paused);
    void SetVolume(VoiceId voice, float volume);
    void SetLoop(VoiceId voice, bool loop);
    bool IsVoicePlaying(VoiceId voice) const;
    std::size_t VoiceCount() const;

    void SetMasterVolume(float volume);

    // Adds every playing voice into interleaved stereo samples at
    // kSampleRate (the buffer is overwritten, not added to) and moves them on.
    void MixInto(std::span<float> interleaved);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vr::render
