#pragma once

// Plays the game's music and sound effects in answer to sixteen events; it
// decides no game logic. Music is one looping track per combat mode,
// cross-faded over 3 s between the ambient sources; a screen may put its
// own track in place of the mode's while the player stays on it; music is
// at full level on the current mode's combat screen and at half level
// elsewhere (0.5 s fades). Fades run in unscaled frame time. Each effect has
// its own source and a new request restarts it. At most one cross-fade and
// one volume fade run at a time. Volumes are read from the settings record
// each time they are used; with no settings record nothing plays.

#include "common/AttackSoundCategory.h"
#include "common/AudioShell.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "framework/CombatModeVariable.h"
#include "framework/ListenerTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/render/AudioSource.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class AudioManager : public engine::Component {
public:
    using Source = engine::Handle<render::AudioSource>;

    const IAudioShell* Shell = nullptr;

    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    NavScreenSectionVariable* SO_CurrentNavSection = nullptr;
    BoolVariable* SO_ViewingSoundSettings = nullptr;

    // Music: the ambient sources (at least two) and the clips by name.
    std::vector<Source> AmbientLoops;
    std::string QuestingLoop;
    std::string DungeonRunLoop;
    std::string TowerLoop;

    Source ButtonTapAudio;
    Source PageSwipeAudio;
    Source PlayerAttackAudio;
    Source DeathAudio;
    Source WalkingAudio;
    // The drag-and-drop effects of the gear, enchant and forge pages.
    Source DragAudio;
    Source DropFailedAudio;
    Source ForgeStepUpAudio;

    std::string WarriorAttackClip;
    std::string WizardAttackClip;
    std::string RogueAttackClip;
    std::string ClericAttackClip;
    std::string BardAttackClip;
    std::string GenericEnemyAttack;
    std::string FemaleDeathClip;
    std::string MaleDeathClip;

    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    CueEvent CurrentCombatModeUpdatedEvent;
    GameEventOfSubMatrixScreen* SE_CurrentScreenUpdated = nullptr;
    CueEventOfSubMatrixScreen CurrentScreenUpdatedEvent;
    GameEvent* SE_SFXVolumeUpdated = nullptr;
    CueEvent SFXVolumeUpdatedEvent;
    GameEvent* SE_MusicToggled = nullptr;
    CueEvent MusicToggledEvent;
    GameEvent* SE_MusicVolumeUpdated = nullptr;
    CueEvent MusicVolumeUpdatedEvent;
    GameEvent* SE_RequestPlayButtonTap = nullptr;
    CueEvent RequestPlayButtonTapEvent;
    GameEventOfAudioClipAndSubscreenName* SE_RequestOverrideMusicOnScreen = nullptr;
    CueEventOfAudioClipAndSubscreenName RequestOverrideMusicOnScreenEvent;
    GameEvent* SE_RequestRemoveMusicOverride = nullptr;
    CueEvent RequestRemoveMusicOverrideEvent;
    GameEvent* SE_RequestPlayPageSwipe = nullptr;
    CueEvent RequestPlayPageSwipeEvent;
    GameEventOfAttackSoundCategory* SE_RequestPlayAttackSound = nullptr;
    CueEventOfAttackSoundCategory RequestPlayAttackSoundEvent;
    GameEventString* SE_RequestPlayCharacterClassAttack = nullptr;
    CueEventOfString RequestPlayCharacterClassAttackEvent;
    GameEventBool* SE_RequestPlayPlayerDeath = nullptr;
    CueEventOfBool RequestPlayPlayerDeathEvent;
    GameEventBool* SE_PlayPauseWalking = nullptr;
    CueEventOfBool PlayPauseWalkingEvent;
    GameEvent* SE_RequestPlayDrag = nullptr;
    GameEvent* SE_RequestPlayDropFailed = nullptr;
    GameEvent* SE_RequestPlayForgeStepUp = nullptr;

    static constexpr float onScreenVolume = 1.0f;
    static constexpr float offScreenVolume = 0.5f;
    static constexpr float kTransitionSeconds = 3.0f;
    static constexpr float kVolumeFadeSeconds = 0.5f;

    // "Barbarian" and "Warrior" give Warrior and so on; exact case.
    static AttackSoundCategory CategoryOfClass(const std::string& classKeyId);

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "AudioManager"; }

    // The run-time state, for inspection.
    render::AudioSource* ActiveSource() const { return activeSource.Get(); }
    bool OnScreen() const { return onScreen; }
    SubscreenName OverrideMusicSubscreen() const { return overrideMusicSubscreen; }
    bool IsTransitioning() const { return musicTransition.IsRunning(); }
    bool IsFadingVolume() const { return updateVolume.IsRunning(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct RecordedScreen {
        SubMatrixScreen* screen = nullptr;
        SubscreenName name{};
    };

    void OnCombatModeUpdated();
    void OnCurrentScreenUpdated(SubMatrixScreen* screen);
    void SFXVolumeUpdated();
    void OnMusicToggled();
    void MusicVolumeUpdated();
    void OnRequestPlayButtonTap();
    void OnRequestOverrideMusicOnScreen(const std::shared_ptr<ui::AudioClip>& clip, SubscreenName screen);
    void OnRequestRemoveMusicOverride();
    void OnRequestPlayPageSwipe();
    void OnRequestPlayAttackSound(AttackSoundCategory category);
    void OnRequestPlayCharacterClassAttack(const std::string& classKeyId);
    void OnRequestPlayPlayerDeath(bool isFemale);
    void OnPlayPauseWalking(bool pause);

    void TransitionAudio(const std::string& clip);
    engine::Routine transition(Source next, float duration);
    void FadeToLevel(bool toOnScreen);
    engine::Routine UpdateVolume(float duration);
    bool PlayIfOnCombatScreen();
    const RecordedScreen* ResolveCurrentScreen();

    std::optional<AudioSettingsView> Settings() const;
    float MusicVolume() const;
    float EffectsVolume() const;
    bool MusicDisabled() const;
    bool EffectsDisabled() const;
    CombatMode Mode() const;
    const std::string* ClipOfMode(CombatMode mode) const;
    const std::string& ClipOfCategory(AttackSoundCategory category) const;
    static void PlayEffect(const Source& source, float volume);
    // A one-shot effect: restarted by each request, at the effects volume.
    void PlayOneShot(const Source& source);

    Source activeSource;
    engine::RoutineHandle musicTransition;
    std::optional<RecordedScreen> currentViewingScreen;
    bool onScreen = false;
    engine::RoutineHandle updateVolume;
    SubscreenName overrideMusicSubscreen{};

    LazyListener<GameEventListener> currentCombatModeUpdatedListener;
    LazyListener<GameEventOfTListener<SubMatrixScreen*>> currentScreenUpdatedListener;
    LazyListener<GameEventListener> sfxVolumeUpdatedListener;
    LazyListener<GameEventListener> musicToggledListener;
    LazyListener<GameEventListener> musicVolumeUpdatedListener;
    LazyListener<GameEventListener> requestPlayButtonTapListener;
    LazyListener<GameEventOfTAndRListener<std::shared_ptr<ui::AudioClip>, SubscreenName>>
        requestOverrideMusicOnScreenListener;
    LazyListener<GameEventListener> requestRemoveMusicOverrideListener;
    LazyListener<GameEventListener> requestPlayPageSwipeListener;
    LazyListener<GameEventOfTListener<AttackSoundCategory>> requestPlayAttackSoundListener;
    LazyListener<GameEventStringListener> requestPlayCharacterClassAttackListener;
    LazyListener<GameEventBoolListener> requestPlayPlayerDeathListener;
    LazyListener<GameEventBoolListener> playPauseWalkingListener;
    ListenerTable effects_;

public:
    AudioManager();
};

}  // namespace vr
