/*
 * Checks sound at two levels, using small WAV files of constant level written for each test. The
 * engine tests mix by hand through the Manual output and read exact sample values, since a
 * constant level makes volume, silence and the end of a clip visible as plain numbers. The source
 * tests use no output at all and step the engine in frames of 0.1 s, so playing time follows
 * frames and not a real clock. The audio engine is a singleton: it is opened by the test and
 * closed in TearDown.
 */
#include "platform/render/AudioEngine.h"
#include "platform/render/AudioSource.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <vector>

namespace vr::render {
namespace {

// A mono 16-bit PCM WAV of constant level.
void WriteWav(const std::filesystem::path& file, int rate, double seconds, std::int16_t level) {
    // One sample per frame and two bytes per sample: 22050 Hz for 0.5 s gives 11025 frames and
    // 22050 bytes.
    const auto frames = static_cast<std::uint32_t>(rate * seconds);
    const std::uint32_t dataBytes = frames * 2;
    std::ofstream out(file, std::ios::binary);
    // Writes the bytes as they lie in memory. WAV is little-endian, so this relies on a
    // little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data header make 36, plus the samples.
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    // Format 1 is plain PCM, and the next value is one channel. The later fields must agree with
    // them: bytes per second is rate times 2, and a frame is 2 bytes of 16 bits.
    u16(1);
    u16(1);
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        u16(static_cast<std::uint16_t>(level));
    }
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(temp.Path() / "UI");
        // The levels are fractions of 32768: 16384 reads back as 0.5, and the 8192 of the next
        // clip as 0.25. The two sample rates differ, so at least one clip must be converted.
        WriteWav(temp.Path() / "UI" / "Click.wav", 22050, 0.5, 16384);
        WriteWav(temp.Path() / "Long.wav", 8000, 2.0, 8192);
        std::ofstream(temp.Path() / "Broken.wav") << "RIFF nonsense";
    }
    // Runs before the fixture's members are destroyed, so audio is closed before the temporary
    // folder is deleted.
    void TearDown() override { AudioEngine::Get().Close(); }

    // Open returns the output really in use, which may differ from the one asked for. A failed
    // assertion leaves only this helper, not the calling test.
    void Open(AudioEngine::Output output) { ASSERT_EQ(AudioEngine::Get().Open(temp.Path(), output), output); }

    engine::testing::TempFolder temp;
};

TEST_F(AudioTest, ClipLengthsComeFromTheWavFilesWhateverTheirFormat) {
    Open(AudioEngine::Output::None);
    AudioEngine& audio = AudioEngine::Get();
    EXPECT_NEAR(*audio.ClipLength("UI/Click"), 0.5, 0.01);
    EXPECT_NEAR(*audio.ClipLength("Long"), 2.0, 0.01);
}

TEST_F(AudioTest, UnknownUnreadableAndRefusedClipsAreSilentWithALogLine) {
    Open(AudioEngine::Output::Manual);
    AudioEngine& audio = AudioEngine::Get();
    // A file that does not exist, one that cannot be read, a path that climbs out of the folder,
    // and an empty name.
    for (const char* name : {"UI/Missing", "Broken", "../UI/Click", ""}) {
        // A new capture for each name, so a line logged for an earlier one cannot satisfy the
        // check.
        engine::Log::Capture capture;
        EXPECT_FALSE(audio.ClipLength(name)) << name;
        EXPECT_EQ(audio.Play(name, 1.0f, false), 0u) << name;
        EXPECT_TRUE(capture.Contains(std::string("\"") + name + "\"")) << name;
    }
}

TEST_F(AudioTest, ClosedAudioIsSilentAndSaysSoOnce) {
    engine::Log::Capture capture;
    EXPECT_EQ(AudioEngine::Get().Play("UI/Click", 1.0f, false), 0u);
    EXPECT_EQ(AudioEngine::Get().Play("UI/Click", 1.0f, false), 0u);
    const std::string text = capture.Text();
    // The first and last match being the same means the text appears at most once. Two failed
    // searches are equal as well, so the next check is needed.
    EXPECT_EQ(text.find("before audio was opened"), text.rfind("before audio was opened"));
    EXPECT_NE(text.find("before audio was opened"), std::string::npos);
}

TEST_F(AudioTest, VoicesMixAtTheirVolumeAndEndWithTheirClip) {
    Open(AudioEngine::Output::Manual);
    AudioEngine& audio = AudioEngine::Get();
    const VoiceId voice = audio.Play("UI/Click", 0.5f, false);
    ASSERT_NE(voice, 0u);
    // 1000 frames of interleaved stereo. Indices 1000 and 1001 are the left and right samples of
    // frame 500.
    std::vector<float> buffer(2 * 1000);
    audio.MixInto(buffer);
    EXPECT_NEAR(buffer[1000], 0.25f, 0.01f);  // 16384 of 32768, at half volume, both channels
    EXPECT_NEAR(buffer[1001], 0.25f, 0.01f);

    audio.SetPaused(voice, true);
    audio.MixInto(buffer);
    // The buffer still held 0.25 from the last mix, so a zero shows that MixInto overwrites it. A
    // paused voice is silent but still counts as playing.
    EXPECT_EQ(buffer[1000], 0.0f);
    EXPECT_TRUE(audio.IsVoicePlaying(voice));
    audio.SetPaused(voice, false);

    // A full second is longer than what is left of the half-second clip, so the voice ends within
    // this mix and the tail is silent.
    std::vector<float> rest(2 * AudioEngine::kSampleRate);
    audio.MixInto(rest);
    EXPECT_FALSE(audio.IsVoicePlaying(voice));
    EXPECT_EQ(rest.back(), 0.0f);
}

// The length is read first (as a transition asks for it) and the samples only
// when the clip plays; both plays of it then sound the whole clip.
TEST_F(AudioTest, AClipWhoseLengthWasAskedForFirstPlaysWholeWhenItPlays) {
    Open(AudioEngine::Output::Manual);
    AudioEngine& audio = AudioEngine::Get();
    EXPECT_NEAR(*audio.ClipLength("Long"), 2.0, 0.01);
    for (int play = 0; play < 2; ++play) {
        const VoiceId voice = audio.Play("Long", 1.0f, false);
        ASSERT_NE(voice, 0u);
        std::vector<float> start(2 * 1000);
        audio.MixInto(start);
        EXPECT_NEAR(start[1000], 0.25f, 0.01f) << play;  // 8192 of 32768
        // Together with the first 1000 frames this reaches 1.9 s of the 2.0 s clip. Multiplying by
        // 19 before dividing by 10 keeps the integer arithmetic exact.
        std::vector<float> almostAll(2 * (AudioEngine::kSampleRate * 19 / 10 - 1000));
        audio.MixInto(almostAll);
        EXPECT_NEAR(almostAll.back(), 0.25f, 0.01f) << "still sounding near its end";
        EXPECT_TRUE(audio.IsVoicePlaying(voice));
        std::vector<float> rest(2 * AudioEngine::kSampleRate);
        audio.MixInto(rest);
        EXPECT_FALSE(audio.IsVoicePlaying(voice));
    }
}

TEST_F(AudioTest, LoopingVoicesPlayOnUntilStopped) {
    Open(AudioEngine::Output::Manual);
    AudioEngine& audio = AudioEngine::Get();
    const VoiceId voice = audio.Play("UI/Click", 1.0f, true);
    std::vector<float> second(2 * AudioEngine::kSampleRate);
    audio.MixInto(second);
    EXPECT_TRUE(audio.IsVoicePlaying(voice));
    // The clip lasts 0.5 s, so a voice that did not loop would be silent at the end of this
    // second.
    EXPECT_NEAR(second.back(), 0.5f, 0.01f);
    audio.Stop(voice);
    EXPECT_EQ(audio.VoiceCount(), 0u);
}

TEST_F(AudioTest, DeviceOutputNeverFails) {
    // SDL's dummy driver stands in for a card here; with none, Open falls back to silence.
    const auto output = AudioEngine::Get().Open(temp.Path(), AudioEngine::Output::Device);
    EXPECT_TRUE(output == AudioEngine::Output::Device || output == AudioEngine::Output::None);
    EXPECT_NEAR(*AudioEngine::Get().ClipLength("UI/Click"), 0.5, 0.01);
    // The play result is not checked, as the output may be either kind; closing with a voice just
    // started must work in both.
    AudioEngine::Get().Play("UI/Click", 1.0f, false);
    AudioEngine::Get().Close();
    EXPECT_FALSE(AudioEngine::Get().IsOpen());
}

class AudioSourceTest : public AudioTest {
protected:
    // The base SetUp writes the WAV files and has to run before audio is opened on their folder.
    void SetUp() override {
        AudioTest::SetUp();
        Open(AudioEngine::Output::None);
        source = &engine.GetScene().CreateRoot("Speaker").AddComponent<AudioSource>();
        source->clip = "UI/Click";
    }

    // Frames of 0.1 s; returns isPlaying after each.
    std::vector<bool> Run(int frames) {
        std::vector<bool> playing;
        for (int i = 0; i < frames; ++i) {
            engine.Frame(0.1f);
            playing.push_back(source->isPlaying());
        }
        return playing;
    }

    engine::Engine engine;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthInFrameTime) {
    engine.Frame(0.1f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // The clip lasts 0.5 s: four frames reach 0.4 s and still play, and the fifth reaches the end.
    EXPECT_EQ(Run(6), (std::vector<bool>{true, true, true, true, false, false}));
}

TEST_F(AudioSourceTest, TimeScaleDoesNotSlowSound) {
    // At scale 0 game time stands still, yet the result matches the test above, so sound follows
    // unscaled frame time.
    engine.GetTime().setTimeScale(0.0f);
    source->Play();
    EXPECT_EQ(Run(6), (std::vector<bool>{true, true, true, true, false, false}));
}

TEST_F(AudioSourceTest, UnknownClipIsNeverPlaying) {
    source->clip = "UI/Missing";
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    source->clip.clear();
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, LoopPlaysOnAndStopEndsIt) {
    source->loop = true;
    source->Play();
    // 1.2 s is more than two lengths of the clip.
    EXPECT_EQ(Run(12), std::vector<bool>(12, true));
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePositionUntilUnPause) {
    source->Play();
    Run(2);
    source->Pause();
    EXPECT_TRUE(source->isPaused());
    // A paused source still reports that it is playing. Ten frames would have run past the end,
    // but the position stays at 0.2 s.
    EXPECT_EQ(Run(10), std::vector<bool>(10, true));
    EXPECT_NEAR(source->time(), 0.2, 1e-6);
    source->UnPause();
    // 0.3 s remain: two frames bring the position to 0.4 s, and the third ends the clip.
    EXPECT_EQ(Run(4), (std::vector<bool>{true, true, false, false}));
}

TEST_F(AudioSourceTest, OneShotsCountAsPlayingWhileTheyLast) {
    // With no clip of its own, the source can only be playing because of its one-shots. The
    // unknown one adds nothing.
    source->clip.clear();
    source->PlayOneShot("Long");
    source->PlayOneShot("UI/Missing");
    const auto playing = Run(21);
    // Index 18 is 1.9 s into the 2.0 s clip and index 20 is 2.1 s. Index 19 falls on the end
    // itself, where rounding may decide, and is not checked.
    EXPECT_TRUE(playing[18]);
    EXPECT_FALSE(playing[20]);
}

TEST_F(AudioSourceTest, DisablingStopsEverything) {
    source->loop = true;
    source->Play();
    source->PlayOneShot("Long");
    Run(1);
    // Has to end both the looping clip and the one-shot; either one left running would keep
    // isPlaying true.
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtTheFirstFrame) {
    auto& other = engine.GetScene().CreateRoot("Music").AddComponent<AudioSource>();
    other.clip = "Long";
    // Set after the component was added and still honoured, because playing starts with the first
    // frame and not in AddComponent.
    other.playOnAwake = true;
    EXPECT_FALSE(other.isPlaying());
    engine.Frame(0.1f);
    EXPECT_TRUE(other.isPlaying());
}

}  // namespace
}  // namespace vr::render
