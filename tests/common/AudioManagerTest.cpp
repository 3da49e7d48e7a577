/*
 * Drives the audio manager through its events and checks which clips its sources hold, whether
 * they play and how loud they are. The fixture writes silent WAV files, opens the audio engine
 * without output, and wires sources, variables and events before the node is activated. A fake
 * shell supplies settings and screen names, so tests change its fields and then raise an event to
 * make the manager read them. Music moves between two ambient sources by timed fades, which tests
 * step through in 0.1 s frames. Combat effects also depend on the screen shown, which has to be
 * raised first.
 */
#include "common/AudioManager.h"
#include "framework/SubscreenName.h"

#include "platform/engine/Engine.h"
#include "platform/engine/TempFolder.h"
#include "platform/render/AudioEngine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace vr {
namespace {

constexpr SubscreenName kTower = SubscreenName::TowerScreen;
constexpr SubscreenName kQuests = SubscreenName::QuestsScreen;
constexpr SubscreenName kDungeons = SubscreenName::DungeonsScreen;
constexpr SubscreenName kEvents = SubscreenName::EventsScreen;
constexpr float kFrame = 0.1f;
// Works out at 0.75, so the half volume used away from the combat screen is 0.375.
constexpr float kM = (0.0f + 1.0f) * 0.75f;  // slider at its top: RuntimeMusicVolume

// One second of silence, so clips have a length and sources track play state.
void WriteWav(const std::filesystem::path& path) {
    // Mono 16-bit sound at 48000 Hz: 48000 samples of 2 bytes make 96000 bytes of data for one
    // second. The RIFF size adds the 36 header bytes that follow the size field itself, giving
    // 96036. Numbers are written as they lie in memory, which fits the format's little-endian
    // order on a little-endian host.
    const std::uint32_t samples = 48000;
    const std::uint32_t dataSize = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataSize);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(48000);
    u32(96000);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataSize);
    const std::string silence(dataSize, '\0');
    out.write(silence.data(), static_cast<std::streamsize>(silence.size()));
}

// Screens, sections, settings and clips are the app shell's; the manager
// only hands them back to its shell, so tests use distinct addresses.
class FakeShell : public IAudioShell {
public:
    // Music and effects start enabled, with effects at 0.8. Settings returns a copy of this on
    // each call, so a change made by a test shows at the manager's next read.
    AudioSettingsView settings{false, false, kM, 0.8f};
    std::map<const SubMatrixScreen*, SubscreenName> names;

    AudioSettingsView Settings(const VaultreachPlayerSettings&) const override { return settings; }
    // Throws for a screen that is not in the map, so tests may raise only the four screens
    // registered in SetUp.
    SubscreenName NameOf(const SubMatrixScreen& screen) const override { return names.at(&screen); }
    // Reports no current screen for a section, so a test has to raise screenUpdated to put one on
    // show.
    SubMatrixScreen* CurrentSubScreen(const NavScreenSection&) const override { return nullptr; }
    std::string ClipName(const ui::AudioClip&) const override { return "victory"; }
};

class AudioManagerTest : public ::testing::Test {
protected:
    // The order matters: clip files are written before the engine opens their folder, and all
    // sources and events are assigned while the node is inactive. Reactivating it at the end
    // enables the manager with everything in place.
    void SetUp() override {
        // These names become the file names, so each clip name assigned to the manager below needs
        // an entry here.
        for (const char* clip : {"questing", "dungeon", "tower", "victory", "tap", "swipe", "walk", "warrior",
                                 "wizard", "rogue", "cleric", "bard", "enemy", "female", "male", "drag", "drop", "step"}) {
            WriteWav(folder / (std::string(clip) + ".wav"));
        }
        render::AudioEngine::Get().Open(folder.Path(), render::AudioEngine::Output::None);
        engine.GetTime().setTimeScale(0.0f);  // fades must not depend on game time

        // Points at a plain int that the fixture owns, hence the deleter that does nothing. The
        // pointer only has to be non-null; reading through it would be invalid, and the fake shell
        // ignores its argument.
        settingsVariable.Value = std::shared_ptr<VaultreachPlayerSettings>(
            reinterpret_cast<VaultreachPlayerSettings*>(&settingsStandIn), [](VaultreachPlayerSettings*) {});
        // Fixes the indices used by the tests: 0 is quests, 1 dungeons, 2 tower and 3 events.
        for (auto [index, name] : {std::pair{0, kQuests}, {1, kDungeons}, {2, kTower}, {3, kEvents}}) {
            shell.names[Screen(index)] = name;
        }

        root.SetActive(false);
        // Each source gets its own child node. The clip stays empty for the ambient, attack and
        // death sources, whose clips the manager picks at run time.
        auto source = [&](const char* name, bool loop, const char* clip = "") {
            auto& s = root.AddChild(name).AddComponent<render::AudioSource>();
            s.loop = loop;
            s.clip = clip;
            return AudioManager::Source(s);
        };
        // Two looping sources are needed for a crossfade: one fades out while the other brings in
        // the next track.
        audio.AmbientLoops = {source("Ambient1", true), source("Ambient2", true)};
        audio.ButtonTapAudio = source("Tap", false, "tap");
        audio.PageSwipeAudio = source("Swipe", false, "swipe");
        audio.PlayerAttackAudio = source("Attack", false);
        audio.DeathAudio = source("Death", false);
        audio.WalkingAudio = source("Walking", true, "walk");
        audio.DragAudio = source("Drag", false, "drag");
        audio.DropFailedAudio = source("DropFailed", false, "drop");
        audio.ForgeStepUpAudio = source("StepUp", false, "step");
        audio.QuestingLoop = "questing";
        audio.DungeonRunLoop = "dungeon";
        audio.TowerLoop = "tower";
        audio.WarriorAttackClip = "warrior";
        audio.WizardAttackClip = "wizard";
        audio.RogueAttackClip = "rogue";
        audio.ClericAttackClip = "cleric";
        audio.BardAttackClip = "bard";
        audio.GenericEnemyAttack = "enemy";
        audio.FemaleDeathClip = "female";
        audio.MaleDeathClip = "male";
        audio.Shell = &shell;
        audio.SO_CurrentCombatMode = &mode;
        audio.SO_PlayerSettings = &settingsVariable;
        audio.SO_ViewingSoundSettings = &viewingSoundSettings;
        audio.SE_CurrentCombatModeUpdated = &modeUpdated;
        audio.SE_CurrentScreenUpdated = &screenUpdated;
        audio.SE_MusicToggled = &musicToggled;
        audio.SE_MusicVolumeUpdated = &musicVolumeUpdated;
        audio.SE_RequestPlayButtonTap = &buttonTap;
        audio.SE_RequestOverrideMusicOnScreen = &overrideMusic;
        audio.SE_RequestRemoveMusicOverride = &removeOverride;
        audio.SE_RequestPlayPageSwipe = &pageSwipe;
        audio.SE_RequestPlayAttackSound = &attackSound;
        audio.SE_RequestPlayCharacterClassAttack = &classAttack;
        audio.SE_RequestPlayPlayerDeath = &death;
        audio.SE_PlayPauseWalking = &walking;
        audio.SE_RequestPlayDrag = &drag;
        audio.SE_RequestPlayDropFailed = &dropFailed;
        audio.SE_RequestPlayForgeStepUp = &stepUp;
        root.SetActive(true);
    }
    // The audio engine is shared by the whole process, so each test closes it. This runs before
    // the fixture's members are destroyed, while the clip folder still exists.
    void TearDown() override { render::AudioEngine::Get().Close(); }

    // The result serves only as a distinct address to look up and compare; it must never be
    // dereferenced. The index has to be 0 to 3.
    SubMatrixScreen* Screen(int index) { return reinterpret_cast<SubMatrixScreen*>(&screenStandIns[index]); }
    render::AudioSource& A() { return *audio.AmbientLoops[0]; }
    render::AudioSource& B() { return *audio.AmbientLoops[1]; }

    // The event carries no mode, so the variable has to be written before the raise for listeners
    // to find the new value.
    void SetMode(CombatMode m) {
        mode.SetValue(m);
        modeUpdated.Raise();
    }
    void Frames(int count) { engine.RunFrames(count, kFrame); }
    // Allows up to 100 frames of 0.1 s, 10 s in all, well above the 3 s of a music fade. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    void FinishFades() {
        ASSERT_TRUE(engine.RunUntil([&] { return !audio.IsTransitioning() && !audio.IsFadingVolume(); }, 100,
                                    kFrame));
    }

    // Members are destroyed in reverse order, so the engine goes first and the manager can still
    // reach its events, variables and shell while it is torn down. The folder goes last.
    engine::testing::TempFolder folder;
    FakeShell shell;
    int settingsStandIn = 0;
    int screenStandIns[4] = {};
    int clipStandIn = 0;
    CombatModeVariable mode;
    PlayerSettingsVariable settingsVariable;
    BoolVariable viewingSoundSettings;
    GameEvent modeUpdated, musicToggled, musicVolumeUpdated, buttonTap, removeOverride, pageSwipe;
    GameEvent drag, dropFailed, stepUp;
    GameEventOfSubMatrixScreen screenUpdated;
    GameEventOfAudioClipAndSubscreenName overrideMusic;
    GameEventOfAttackSoundCategory attackSound;
    GameEventString classAttack;
    GameEventBool death, walking;
    engine::Engine engine;
    engine::Node& root = engine.GetScene().CreateRoot("Audio");
    AudioManager& audio = root.AddComponent<AudioManager>();
};

// A source becomes the active one only when its fade ends, so there is none at first. After 15
// frames, 1.5 s of 3 s, the volume should be 0.375. One frame moves it by 0.75 / 30 = 0.025, and
// the tolerance of 0.03 covers one frame of difference.
TEST_F(AudioManagerTest, FirstModeFadesTheFirstSourceInOverThreeUnscaledSeconds) {
    SetMode(CombatMode::Questing);
    EXPECT_EQ(A().clip, "questing");
    EXPECT_EQ(audio.ActiveSource(), nullptr);
    Frames(15);  // 1.5 s of real time with the game clock frozen
    EXPECT_NEAR(A().volume, 0.5f * kM, 0.03f);
    FinishFades();
    EXPECT_EQ(audio.ActiveSource(), &A());
    EXPECT_FLOAT_EQ(A().volume, kM);
    EXPECT_TRUE(A().isPlaying());
}

TEST_F(AudioManagerTest, ModeWithTheSameClipChangesNothing) {
    SetMode(CombatMode::Vaultreach);
    FinishFades();
    // Both modes use the same track, so no fade may start. The empty clip on the second source
    // shows that it was never prepared for one.
    SetMode(CombatMode::EventVaultreach);
    EXPECT_FALSE(audio.IsTransitioning());
    EXPECT_EQ(audio.ActiveSource(), &A());
    EXPECT_TRUE(B().clip.empty());
}

TEST_F(AudioManagerTest, ThirdTrackDuringAFadeRestartsItAndTheFadingOutTrackIsIgnored) {
    SetMode(CombatMode::Questing);
    FinishFades();
    SetMode(CombatMode::Vaultreach);
    // One second into the fade, the old track has lost about a third of its volume and is near
    // 0.5.
    Frames(10);
    EXPECT_LT(A().volume, kM);
    SetMode(CombatMode::Tower);
    EXPECT_EQ(B().clip, "tower");
    EXPECT_NEAR(B().volume, 0.0f, 0.04f) << "the new track fades in from silence";
    EXPECT_NEAR(A().volume, kM, 0.04f) << "the old track is set back to full and fades out again";
    // The active source changes only at the end of a fade, so this request matches the clip
    // already held by A and is dropped. The running fade therefore still ends on the tower track
    // in B, although the mode now says questing.
    SetMode(CombatMode::Questing);  // A's own track: A is still the active source
    EXPECT_EQ(B().clip, "tower");
    FinishFades();
    EXPECT_EQ(audio.ActiveSource(), &B());
    EXPECT_FALSE(A().isPlaying());
    EXPECT_FLOAT_EQ(B().volume, kM);
}

// The music override is tied to one screen. A holds the mode's track and B takes the override; on
// leaving, the override is cleared and A is loaded with the track of the mode set meanwhile, not
// the one that played before.
TEST_F(AudioManagerTest, ScreenOverrideHoldsUntilThePlayerLeavesTheScreen) {
    SetMode(CombatMode::Vaultreach);
    FinishFades();
    screenUpdated.Raise(Screen(1));  // dungeons
    FinishFades();
    int clip = 0;
    const auto victory =
        std::shared_ptr<ui::AudioClip>(reinterpret_cast<ui::AudioClip*>(&clip), [](ui::AudioClip*) {});
    // The dungeons screen is on show, so an override meant for quests must not start a fade or be
    // kept for later.
    overrideMusic.Raise(victory, kQuests);  // not the screen shown: ignored
    EXPECT_FALSE(audio.IsTransitioning());
    overrideMusic.Raise(victory, kDungeons);
    EXPECT_EQ(B().clip, "victory");
    FinishFades();
    SetMode(CombatMode::Questing);
    EXPECT_FALSE(audio.IsTransitioning()) << "a mode change while overridden changes nothing";
    screenUpdated.Raise(Screen(0));  // leaving: the mode's track comes back
    EXPECT_EQ(audio.OverrideMusicSubscreen(), SubscreenName::NotSet);
    EXPECT_EQ(A().clip, "questing");
    FinishFades();
    EXPECT_EQ(audio.ActiveSource(), &A());
}

TEST_F(AudioManagerTest, TowerMusicIsFullOnTheQuestsScreenAndHalfOnTheTowerScreen) {
    SetMode(CombatMode::Tower);
    FinishFades();
    // In tower mode the quests screen is the combat screen, where music plays at its full 0.75.
    // The tower screen counts as away from combat and halves it to 0.375.
    screenUpdated.Raise(Screen(0));  // quests
    EXPECT_TRUE(audio.OnScreen());
    FinishFades();
    EXPECT_FLOAT_EQ(A().volume, kM);
    screenUpdated.Raise(Screen(2));  // tower
    // After only 0.2 s the volume must lie strictly between half and full, which shows that it
    // glides down instead of jumping.
    Frames(2);
    EXPECT_GT(A().volume, 0.5f * kM);
    EXPECT_LT(A().volume, kM);
    FinishFades();
    EXPECT_FLOAT_EQ(A().volume, 0.5f * kM);
    // Tower and dungeons are both away from combat, so the target stays 0.375 and no new fade may
    // start.
    screenUpdated.Raise(Screen(1));  // another off-screen: nothing to do
    EXPECT_FALSE(audio.IsFadingVolume());
}

TEST_F(AudioManagerTest, SoundSettingsPutMusicAtFullVolumeOffTheCombatScreen) {
    SetMode(CombatMode::Questing);
    FinishFades();
    screenUpdated.Raise(Screen(0));
    // Moving on to the tower screen takes the player off questing's combat screen, so the music
    // has settled at half volume before the settings are viewed.
    screenUpdated.Raise(Screen(2));
    FinishFades();
    viewingSoundSettings.Value = true;
    shell.settings.RuntimeMusicVolume = 0.3f;
    musicVolumeUpdated.Raise();
    // No frame runs between the event and the check, so a volume change from the settings applies
    // at once. While they are viewed the full 0.3 is used; afterwards half of it, 0.15.
    EXPECT_FLOAT_EQ(A().volume, 0.3f);
    viewingSoundSettings.Value = false;
    musicVolumeUpdated.Raise();
    EXPECT_FLOAT_EQ(A().volume, 0.15f);
}

TEST_F(AudioManagerTest, MusicToggleStopsAndResumesTheActiveSource) {
    SetMode(CombatMode::Questing);
    FinishFades();
    shell.settings.MusicDisabled = true;
    musicToggled.Raise();
    EXPECT_FALSE(A().isPlaying());
    SetMode(CombatMode::Tower);  // disabled: only prepares the first source
    EXPECT_EQ(A().clip, "tower");
    EXPECT_FALSE(A().isPlaying());
    shell.settings.MusicDisabled = false;
    // Resuming plays the clip prepared while music was off, so the tower track is heard and not
    // the questing one that was stopped.
    musicToggled.Raise();
    EXPECT_TRUE(A().isPlaying());
}

struct ClassCase {
    const char* keyId;
    const char* clip;  // "" for none
};

class AudioClassAttack : public AudioManagerTest, public ::testing::WithParamInterface<ClassCase> {};

// The attack source starts without a clip, so for a key that matches no class an ignored request
// leaves it empty and silent.
TEST_P(AudioClassAttack, PlaysTheClipOfTheClassCategoryOnTheCombatScreen) {
    SetMode(CombatMode::Questing);
    FinishFades();
    screenUpdated.Raise(Screen(0));
    classAttack.Raise(GetParam().keyId);
    EXPECT_EQ(audio.PlayerAttackAudio->clip, GetParam().clip) << GetParam().keyId;
    EXPECT_EQ(audio.PlayerAttackAudio->isPlaying(), std::string(GetParam().clip) != "");
}

// Several class names share one clip, such as Warrior and Barbarian. Matching is case-sensitive:
// "Warrior" plays, while "warrior" finds nothing, just like the unmatched "Paladin".
INSTANTIATE_TEST_SUITE_P(Classes, AudioClassAttack,
                         ::testing::Values(ClassCase{"Warrior", "warrior"}, ClassCase{"Barbarian", "warrior"},
                                           ClassCase{"Adept", "wizard"}, ClassCase{"Assassin", "rogue"},
                                           ClassCase{"Lightbringer", "cleric"}, ClassCase{"Uberbard", "bard"},
                                           ClassCase{"warrior", ""}, ClassCase{"Paladin", ""}));

TEST_F(AudioManagerTest, CombatEffectsPlayOnlyOnTheCurrentModesCombatScreen) {
    SetMode(CombatMode::Tower);
    FinishFades();
    screenUpdated.Raise(Screen(2));  // tower screen is not tower mode's combat screen
    attackSound.Raise(AttackSoundCategory::GenericEnemy);
    death.Raise(true);
    // False is the value that starts the walking loop, as the same call on the combat screen shows
    // below.
    walking.Raise(false);
    EXPECT_FALSE(audio.PlayerAttackAudio->isPlaying());
    EXPECT_FALSE(audio.DeathAudio->isPlaying());
    EXPECT_FALSE(audio.WalkingAudio->isPlaying());

    screenUpdated.Raise(Screen(0));
    attackSound.Raise(AttackSoundCategory::GenericEnemy);
    death.Raise(false);
    walking.Raise(false);
    EXPECT_EQ(audio.PlayerAttackAudio->clip, "enemy");
    // The flag of the death event selects the voice, and false gives the male clip. The source had
    // no clip before, so the earlier request on the wrong screen left nothing behind.
    EXPECT_EQ(audio.DeathAudio->clip, "male");
    EXPECT_FLOAT_EQ(audio.DeathAudio->volume, 0.8f);
    EXPECT_TRUE(audio.WalkingAudio->isPlaying());

    screenUpdated.Raise(Screen(1));  // leaving the combat screen pauses the walk
    EXPECT_TRUE(audio.WalkingAudio->isPaused());
}

// No frame runs between the two rounds, so the one-second clips are still playing when effects are
// switched off. The second request must stop them before it gives up on playing.
TEST_F(AudioManagerTest, DisabledEffectsAreDroppedButTapAndSwipeStillStop) {
    buttonTap.Raise();
    pageSwipe.Raise();
    EXPECT_TRUE(audio.ButtonTapAudio->isPlaying());
    EXPECT_TRUE(audio.PageSwipeAudio->isPlaying());
    shell.settings.SFXDisabled = true;
    buttonTap.Raise();
    pageSwipe.Raise();
    EXPECT_FALSE(audio.ButtonTapAudio->isPlaying());
    EXPECT_FALSE(audio.PageSwipeAudio->isPlaying());
}

TEST_F(AudioManagerTest, DragDropAndStepUpEffectsPlayOnAnyScreenAtTheEffectsVolumeUnlessEffectsAreOff) {
    struct Effect {
        GameEvent* request;
        render::AudioSource* source;
    };
    // Pairs each request event with the source it should play, so all three effects go through the
    // same checks.
    const Effect effects[] = {{&drag, audio.DragAudio.Get()},
                              {&dropFailed, audio.DropFailedAudio.Get()},
                              {&stepUp, audio.ForgeStepUpAudio.Get()}};
    screenUpdated.Raise(Screen(1));  // not a combat screen
    for (const Effect& e : effects) {
        e.request->Raise();
        EXPECT_TRUE(e.source->isPlaying()) << e.source->clip;
        EXPECT_FLOAT_EQ(e.source->volume, 0.8f) << e.source->clip;
    }
    shell.settings.SFXDisabled = true;
    for (const Effect& e : effects) {
        e.request->Raise();
        EXPECT_FALSE(e.source->isPlaying()) << "a request while effects are off stops the clip";
    }
    audio.SetEnabled(false);
    // Listener counts cannot be negative, so a sum of zero means that each of the three events has
    // none left.
    EXPECT_EQ(drag.ListenerCount() + dropFailed.ListenerCount() + stepUp.ListenerCount(), 0u);
}

// Without a settings record the manager cannot tell volumes or switches, so both a tap and a mode
// change are ignored and no fade starts.
TEST_F(AudioManagerTest, NoSettingsRecordPlaysNothing) {
    settingsVariable.Value.reset();
    buttonTap.Raise();
    SetMode(CombatMode::Questing);
    EXPECT_FALSE(audio.ButtonTapAudio->isPlaying());
    EXPECT_FALSE(audio.IsTransitioning());
}

TEST_F(AudioManagerTest, DisableUnregistersEveryListener) {
    audio.SetEnabled(false);
    EXPECT_EQ(modeUpdated.ListenerCount() + screenUpdated.ListenerCount() + walking.ListenerCount() +
                  overrideMusic.ListenerCount(),
              0u);
    // The extra off and on would show a listener added twice. Both ends are checked: the shared
    // event's listeners and the manager's own event, which must hold one handler each.
    audio.SetEnabled(true);
    audio.SetEnabled(false);
    audio.SetEnabled(true);
    EXPECT_EQ(modeUpdated.ListenerCount(), 1u);
    EXPECT_EQ(audio.CurrentCombatModeUpdatedEvent.Count(), 1u);
}

}  // namespace
}  // namespace vr
