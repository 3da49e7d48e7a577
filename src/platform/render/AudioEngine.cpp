/*
 * Loads WAV clips by name and mixes the voices that play them, either on SDL's audio thread
 * through Callback or on the caller's thread through MixInto. A name passes through Find, which
 * caches a clip with its length only; the first Play that needs sound decodes it and replaces the
 * cached entry. Voices share ownership of their clip, so they don't depend on the cache. The voice
 * map and the master volume are used by both threads and change under the device lock, while the
 * clip cache stays with the main thread.
 */
#include "platform/render/AudioEngine.h"

#include "platform/engine/Log.h"
#include "platform/render/AssetAddress.h"
#include "platform/render/detail/Sdl.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <vector>

namespace vr::render {

namespace {

struct Clip {
    std::vector<float> samples;  // interleaved stereo at kSampleRate, once decoded
    double seconds = 0.0;        // of the file, which resampling may round
    std::filesystem::path file;
    bool decoded = false;
    // A frame is one sample for each channel, so 96000 stored floats are 48000 frames, one second.
    // The result is 0 until the clip is decoded.
    std::size_t Frames() const { return samples.size() / AudioEngine::kChannels; }
};

struct Voice {
    std::shared_ptr<const Clip> clip;
    // The next clip frame to mix, not a count of samples.
    std::size_t frame = 0;
    float volume = 1.0f;
    bool loop = false;
    bool paused = false;
};

// The clip's file read for its length only: resampling it is most of a
// decode's time, and a clip's length is asked for before it plays, also where
// nothing plays (a headless run).
std::shared_ptr<Clip> ReadLength(const std::string& name, const std::filesystem::path& file) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(file.string().c_str(), &spec, &buffer, &length)) {
        engine::Log::Warning(
            fmt::format("Audio clip \"{}\" could not be read from '{}': {}; it plays as silence", name,
                        file.string(), SDL_GetError()));
        return nullptr;
    }
    SDL_FreeWAV(buffer);
    auto clip = std::make_shared<Clip>();
    // Bytes of one sample across all channels: 16-bit stereo gives 16 / 8 * 2 = 4, so 192000 bytes
    // at 48000 Hz are 48000 frames, or 1.0 second. A zero size or rate gives length 0 instead of a
    // division by zero.
    const int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
    clip->seconds =
        frameBytes > 0 && spec.freq > 0 ? static_cast<double>(length / frameBytes) / spec.freq : 0.0;
    clip->file = file;
    return clip;
}

// The samples, converted to the mixer's format; false when they cannot be.
bool Decode(const std::string& name, Clip& clip) {
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(clip.file.string().c_str(), &spec, &buffer, &length)) {
        engine::Log::Warning(
            fmt::format("Audio clip \"{}\" could not be read from '{}': {}; it plays as silence", name,
                        clip.file.string(), SDL_GetError()));
        return false;
    }
    // Owns the buffer from here on, so every return below frees it.
    std::unique_ptr<Uint8, void (*)(Uint8*)> wav(buffer, SDL_FreeWAV);
    detail::AudioStreamPtr stream(SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                                                     AudioEngine::kChannels, AudioEngine::kSampleRate));
    if (!stream || SDL_AudioStreamPut(stream.get(), wav.get(), static_cast<int>(length)) != 0 ||
        SDL_AudioStreamFlush(stream.get()) != 0) {
        engine::Log::Warning(
            fmt::format("Audio clip \"{}\" could not be converted: {}", name, SDL_GetError()));
        return false;
    }
    // The resampler hands out its output in pieces even after a flush.
    while (const int available = SDL_AudioStreamAvailable(stream.get())) {
        const std::size_t at = clip.samples.size();
        // SDL counts bytes and the vector counts floats: 8 available bytes make room for 2 floats,
        // one stereo frame. The second resize trims the room to what was really delivered, or back
        // to the old size on an error.
        clip.samples.resize(at + static_cast<std::size_t>(available) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream.get(), clip.samples.data() + at, available);
        clip.samples.resize(at + static_cast<std::size_t>(std::max(got, 0)) / sizeof(float));
        if (got <= 0) {
            break;
        }
    }
    clip.decoded = true;
    return true;
}

}  // namespace

struct AudioEngine::Impl {
    std::filesystem::path folder;
    bool open = false;
    Output output = Output::None;
    std::optional<detail::SdlSubsystem> audio;
    SDL_AudioDeviceID device = 0;
    std::map<std::string, std::shared_ptr<const Clip>> clips;  // null: known to be missing or unplayable
    // Mix walks and erases from this map, so once a device runs, it may be touched only under
    // Lock.
    std::map<VoiceId, Voice> voices;
    // Starts at 1 because 0 means "no voice". Close does not reset it, so an id kept from before a
    // reopen cannot match a newer voice.
    VoiceId nextVoice = 1;
    float master = 1.0f;
    bool warnedClosed = false;

    // Holds the device lock for a scope, so the mixing thread sees whole changes.
    struct Lock {
        explicit Lock(SDL_AudioDeviceID d) : device(d) {
            // Device 0 means that no audio thread runs (None, Manual or closed), so there is
            // nothing to lock.
            if (device)
                SDL_LockAudioDevice(device);
        }
        ~Lock() {
            if (device)
                SDL_UnlockAudioDevice(device);
        }
        SDL_AudioDeviceID device;
    };

    std::shared_ptr<const Clip> Find(const std::string& name) {
        if (auto it = clips.find(name); it != clips.end()) {
            return it->second;
        }
        std::shared_ptr<const Clip> clip;
        if (!open) {
            // Only the first request made while closed is logged; later ones return null quietly.
            if (warnedClosed) {
                return nullptr;
            }
            warnedClosed = true;
            engine::Log::Warning(
                fmt::format("Audio clip \"{}\" asked for before audio was opened; silence", name));
        } else if (!AssetAddress::IsValid(name)) {
            engine::Log::Warning(
                fmt::format("Audio clip name \"{}\" is not valid; it plays as silence", name));
        } else if (auto file = AssetAddress::Find(folder, name, {".wav"})) {
            clip = ReadLength(name, *file);
        } else {
            engine::Log::Info(fmt::format("Audio clip \"{}\" has no WAV in '{}'; it plays as silence", name,
                                          folder.string()));
        }
        // A null result is cached too, so a missing file is searched for and logged once. Nothing
        // is cached while closed, so the same name can still be found after Open.
        if (open) {
            clips.emplace(name, clip);
        }
        return clip;
    }

    void Mix(float* out, std::size_t frames) {
        // Voices are added on top of each other, so the buffer must start at zero; with no voices
        // it stays silent.
        std::fill(out, out + frames * kChannels, 0.0f);
        for (auto it = voices.begin(); it != voices.end();) {
            Voice& v = it->second;
            const std::size_t length = v.clip->Frames();
            if (v.paused || length == 0) {
                // A paused voice keeps its place and adds nothing, while one without samples is
                // removed, paused or not, since it could never advance.
                it = length == 0 ? voices.erase(it) : std::next(it);
                continue;
            }
            const float gain = v.volume * master;
            bool finished = false;
            for (std::size_t f = 0; f < frames; ++f) {
                // The end is checked before each read. With 100 clip frames, a voice at 90 and a
                // block of 30, ten frames are mixed; then a loop restarts at 0 and ends at 20,
                // while a voice that does not loop leaves the other 20 frames as they are.
                if (v.frame >= length) {
                    if (!v.loop) {
                        finished = true;
                        break;
                    }
                    v.frame = 0;
                }
                for (int c = 0; c < kChannels; ++c) {
                    out[f * kChannels + c] += v.clip->samples[v.frame * kChannels + c] * gain;
                }
                ++v.frame;
            }
            // Catches a clip that ends exactly with the block, such as frame 90 plus 10 of 100, so
            // its voice is gone now and not one block later.
            finished = finished || (!v.loop && v.frame >= length);
            it = finished ? voices.erase(it) : std::next(it);
        }
        for (std::size_t i = 0; i < frames * kChannels; ++i) {
            // Clamped after summing, since voices together can pass full scale: 0.8 + 0.8 = 1.6
            // becomes 1.0.
            out[i] = std::clamp(out[i], -1.0f, 1.0f);
        }
    }

    static void Callback(void* self, Uint8* stream, int bytes) {
        // SDL gives the size in bytes: 8192 / (4 * 2) is 1024 stereo frames.
        static_cast<Impl*>(self)->Mix(reinterpret_cast<float*>(stream),
                                      static_cast<std::size_t>(bytes) / (sizeof(float) * kChannels));
    }
};

AudioEngine& AudioEngine::Get() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : impl_(std::make_unique<Impl>()) {}

AudioEngine::~AudioEngine() {
    // The device must be closed before impl_ is freed, because the callback holds a raw pointer to
    // it.
    Close();
}

AudioEngine::Output AudioEngine::Open(std::filesystem::path folder, Output output) {
    // Reopening ends all voices and forgets the clips of the previous folder, missing ones
    // included. The master volume is kept.
    Close();
    impl_->folder = std::move(folder);
    impl_->open = true;
    impl_->output = output;
    std::error_code ec;
    if (!std::filesystem::is_directory(impl_->folder, ec)) {
        engine::Log::Warning(
            fmt::format("Audio folder '{}' does not exist; every clip is silent", impl_->folder.string()));
    }
    if (output != Output::Device) {
        return output;
    }
    impl_->audio.emplace(SDL_INIT_AUDIO);
    if (impl_->audio->ok()) {
        SDL_AudioSpec want{};
        want.freq = kSampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = kChannels;
        want.samples = 1024;
        want.callback = &Impl::Callback;
        want.userdata = impl_.get();
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to the card's format itself.
        impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    }
    if (impl_->device == 0) {
        engine::Log::Info(fmt::format("No audio device ({}); sound is silent", SDL_GetError()));
        impl_->audio.reset();
        impl_->output = Output::None;
        return Output::None;
    }
    // SDL opens a device paused, so the callback starts running only after this call.
    SDL_PauseAudioDevice(impl_->device, 0);
    return Output::Device;
}

void AudioEngine::Close() {
    if (impl_->device != 0) {
        // Closed before the voices are cleared: SDL ends the callback before this returns, so the
        // maps can be emptied without the lock. The device also has to go before the audio
        // subsystem below.
        SDL_CloseAudioDevice(impl_->device);
        impl_->device = 0;
    }
    impl_->audio.reset();
    impl_->voices.clear();
    impl_->clips.clear();
    impl_->open = false;
    impl_->output = Output::None;
}

bool AudioEngine::IsOpen() const {
    return impl_->open;
}

AudioEngine::Output AudioEngine::CurrentOutput() const {
    return impl_->output;
}

std::optional<double> AudioEngine::ClipLength(const std::string& name) {
    const auto clip = impl_->Find(name);
    if (!clip) {
        return std::nullopt;
    }
    return clip->seconds;
}

VoiceId AudioEngine::Play(const std::string& name, float volume, bool loop) {
    auto clip = impl_->Find(name);
    // The clip is looked up even without an output, so a bad name is still logged in a headless
    // run.
    if (!clip || impl_->output == Output::None) {
        return 0;
    }
    if (!clip->decoded) {
        // Decoded when first played: a new clip, as a voice may hold the old one.
        auto full = std::make_shared<Clip>(*clip);
        clip = Decode(name, *full) ? std::shared_ptr<const Clip>(std::move(full)) : nullptr;
        // Later plays reuse the decoded clip. A failed decode stores null, so the name stays
        // silent without another try until audio is closed.
        impl_->clips[name] = clip;
        if (!clip) {
            return 0;
        }
    }
    // Locked only after reading and decoding, so slow file work does not hold up the mixing
    // thread.
    Impl::Lock lock(impl_->device);
    const VoiceId id = impl_->nextVoice++;
    impl_->voices.emplace(id, Voice{clip, 0, std::clamp(volume, 0.0f, 1.0f), loop, false});
    return id;
}

void AudioEngine::Stop(VoiceId voice) {
    Impl::Lock lock(impl_->device);
    // Erasing 0 or the id of a finished voice does nothing, so callers need not check first.
    impl_->voices.erase(voice);
}

void AudioEngine::SetPaused(VoiceId voice, bool paused) {
    Impl::Lock lock(impl_->device);
    if (auto it = impl_->voices.find(voice); it != impl_->voices.end()) {
        it->second.paused = paused;
    }
}

void AudioEngine::SetVolume(VoiceId voice, float volume) {
    Impl::Lock lock(impl_->device);
    if (auto it = impl_->voices.find(voice); it != impl_->voices.end()) {
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void AudioEngine::SetLoop(VoiceId voice, bool loop) {
    Impl::Lock lock(impl_->device);
    if (auto it = impl_->voices.find(voice); it != impl_->voices.end()) {
        it->second.loop = loop;
    }
}

bool AudioEngine::IsVoicePlaying(VoiceId voice) const {
    Impl::Lock lock(impl_->device);
    // Mix erases finished voices, so being in the map means still playing; a paused voice counts
    // as well.
    return impl_->voices.contains(voice);
}

std::size_t AudioEngine::VoiceCount() const {
    Impl::Lock lock(impl_->device);
    return impl_->voices.size();
}

void AudioEngine::SetMasterVolume(float volume) {
    Impl::Lock lock(impl_->device);
    impl_->master = std::clamp(volume, 0.0f, 1.0f);
}

void AudioEngine::MixInto(std::span<float> interleaved) {
    Impl::Lock lock(impl_->device);
    // An odd last sample is left untouched: 5 floats are mixed as 2 frames.
    impl_->Mix(interleaved.data(), interleaved.size() / kChannels);
}

}  // namespace vr::render
