/*
 * Turns game events into calls on audio sources, with the settings record deciding whether and how
 * loudly they sound. OnEnable connects the events to the handlers and OnDisable undoes it in the
 * same pairs. Music handlers work on one shared activeSource: a mode change or an override goes
 * through TransitionAudio, which swaps that source at the end of a cross-fade, while screen
 * changes go through FadeToLevel, which moves its volume. Effect handlers check the settings, and
 * for combat sounds also the mode and the recorded screen, before they start a source. The
 * recorded screen comes from screen events, or from the navigation section when none has been
 * recorded yet.
 */
#include "common/AudioManager.h"

#include "common/Debug.h"
#include "framework/SubscreenName.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <initializer_list>

namespace vr {

namespace {

// The fraction is clamped because the fade loops add the frame time before they use it, so their
// last step can pass 1. For example, Lerp(0.8, 0, 1.02) gives 0 and not a negative volume.
float Lerp(float from, float to, float fraction) {
    return from + (to - from) * std::clamp(fraction, 0.0f, 1.0f);
}

// Decides both the music level and whether combat sounds may play. Questing and Tower share the
// quests screen; the two vaultreach modes accept either the dungeons or the events screen,
// whichever of them is running. NonCombat has no screen, so the answer is false everywhere.
bool IsCombatScreenOf(CombatMode mode, SubscreenName screen) {
    switch (mode) {
        case CombatMode::Questing:
        case CombatMode::Tower:
            return screen == SubscreenName::QuestsScreen;
        case CombatMode::Vaultreach:
        case CombatMode::EventVaultreach:
            return screen == SubscreenName::DungeonsScreen || screen == SubscreenName::EventsScreen;
        case CombatMode::NonCombat:
            break;
    }
    return false;
}

// A source without a clip counts as not yet in use: it is neither faded nor stopped, and screen
// changes are ignored while the active one is in that state.
bool HasClip(const render::AudioSource* source) {
    return source && !source->clip.empty();
}

// Connects one handler in two steps: the method joins the response list, then the listener that
// serves this list is registered with the event. With a null event the method is still added but
// nothing is registered, so an unbound event just stays silent. The method is a template argument,
// which lets StopListening name the same one without a stored token.
template <auto Method, class Owner, class EventT, class ResponsesT, class ListenerT>
void Listen(Owner* owner, EventT* gameEvent, ResponsesT& responses, LazyListener<ListenerT>& listener) {
    responses.template AddListener<Method>(owner);
    if (gameEvent) {
        gameEvent->RegisterListener(listener.Get(gameEvent, responses));
    }
}

// Mirror of Listen in reverse order: the event is cut off first, then the method leaves the
// response list. It has to be given the same method, event, list and listener member as the
// matching Listen call.
template <auto Method, class Owner, class EventT, class ResponsesT, class ListenerT>
void StopListening(Owner* owner, EventT* gameEvent, ResponsesT& responses,
                   LazyListener<ListenerT>& listener) {
    if (gameEvent) {
        gameEvent->UnregisterListener(listener.Get(gameEvent, responses));
    }
    responses.template RemoveListener<Method>(owner);
}

}  // namespace

// Looks the key up by a plain scan, comparing text and not pointers. Two class keys lead to each
// category, so "Adept" gives Wizard. An unknown key, or one in another case such as "bard", gives
// NotSet, which has no clip and therefore ends in silence.
AttackSoundCategory AudioManager::CategoryOfClass(const std::string& classKeyId) {
    struct Entry {
        const char* keyId;
        AttackSoundCategory category;
    };
    static constexpr Entry kClasses[] = {
        {"Warrior", AttackSoundCategory::Warrior}, {"Barbarian", AttackSoundCategory::Warrior},
        {"Wizard", AttackSoundCategory::Wizard},   {"Adept", AttackSoundCategory::Wizard},
        {"Rogue", AttackSoundCategory::Rogue},     {"Assassin", AttackSoundCategory::Rogue},
        {"Cleric", AttackSoundCategory::Cleric},   {"Lightbringer", AttackSoundCategory::Cleric},
        {"Bard", AttackSoundCategory::Bard},       {"Uberbard", AttackSoundCategory::Bard},
    };
    for (const Entry& entry : kClasses) {
        if (classKeyId == entry.keyId) {
            return entry.category;
        }
    }
    return AttackSoundCategory::NotSet;
}

AudioManager::AudioManager() {
    // The event pointers are still null during construction, so the table is handed their
    // addresses and not their values. The lambdas likewise read the source member when they run,
    // so a source assigned later is the one played.
    effects_.Add(&SE_RequestPlayDrag, [this] { PlayOneShot(DragAudio); });
    effects_.Add(&SE_RequestPlayDropFailed, [this] { PlayOneShot(DropFailedAudio); });
    effects_.Add(&SE_RequestPlayForgeStepUp, [this] { PlayOneShot(ForgeStepUpAudio); });
}

// The key strings are the names under which the binder finds the fields, so renaming one here
// breaks the link to the bound data. An event left out here keeps its null pointer unless it is
// set elsewhere, and Listen then registers nothing for it.
void AudioManager::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    binder.Field("SO_PlayerSettings", SO_PlayerSettings);
    binder.Field("SO_CurrentNavSection", SO_CurrentNavSection);
    binder.Field("SO_ViewingSoundSettings", SO_ViewingSoundSettings);
    binder.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    binder.Field("SE_CurrentScreenUpdated", SE_CurrentScreenUpdated);
    binder.Field("SE_SFXVolumeUpdated", SE_SFXVolumeUpdated);
    binder.Field("SE_MusicToggled", SE_MusicToggled);
    binder.Field("SE_MusicVolumeUpdated", SE_MusicVolumeUpdated);
    binder.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    binder.Field("SE_RequestOverrideMusicOnScreen", SE_RequestOverrideMusicOnScreen);
    binder.Field("SE_RequestRemoveMusicOverride", SE_RequestRemoveMusicOverride);
    binder.Field("SE_RequestPlayPageSwipe", SE_RequestPlayPageSwipe);
    binder.Field("SE_RequestPlayAttackSound", SE_RequestPlayAttackSound);
    binder.Field("SE_RequestPlayCharacterClassAttack", SE_RequestPlayCharacterClassAttack);
    binder.Field("SE_RequestPlayPlayerDeath", SE_RequestPlayPlayerDeath);
    binder.Field("SE_PlayPauseWalking", SE_PlayPauseWalking);
    binder.Field("SE_RequestPlayDrag", SE_RequestPlayDrag);
    binder.Field("SE_RequestPlayDropFailed", SE_RequestPlayDropFailed);
    binder.Field("SE_RequestPlayForgeStepUp", SE_RequestPlayForgeStepUp);
}

// Every Listen here needs a StopListening with the same arguments in OnDisable; otherwise a second
// enable would add the handler again. The three drag-and-drop effects are handled by the effects_
// table instead.
void AudioManager::OnEnable() {
    Listen<&AudioManager::OnCombatModeUpdated>(
        this, SE_CurrentCombatModeUpdated, CurrentCombatModeUpdatedEvent, currentCombatModeUpdatedListener);
    Listen<&AudioManager::OnCurrentScreenUpdated>(this, SE_CurrentScreenUpdated, CurrentScreenUpdatedEvent,
                                                  currentScreenUpdatedListener);
    Listen<&AudioManager::SFXVolumeUpdated>(this, SE_SFXVolumeUpdated, SFXVolumeUpdatedEvent,
                                            sfxVolumeUpdatedListener);
    Listen<&AudioManager::OnMusicToggled>(this, SE_MusicToggled, MusicToggledEvent, musicToggledListener);
    Listen<&AudioManager::MusicVolumeUpdated>(this, SE_MusicVolumeUpdated, MusicVolumeUpdatedEvent,
                                              musicVolumeUpdatedListener);
    Listen<&AudioManager::OnRequestPlayButtonTap>(this, SE_RequestPlayButtonTap, RequestPlayButtonTapEvent,
                                                  requestPlayButtonTapListener);
    Listen<&AudioManager::OnRequestOverrideMusicOnScreen>(this, SE_RequestOverrideMusicOnScreen,
                                                          RequestOverrideMusicOnScreenEvent,
                                                          requestOverrideMusicOnScreenListener);
    Listen<&AudioManager::OnRequestRemoveMusicOverride>(this, SE_RequestRemoveMusicOverride,
                                                        RequestRemoveMusicOverrideEvent,
                                                        requestRemoveMusicOverrideListener);
    Listen<&AudioManager::OnRequestPlayPageSwipe>(this, SE_RequestPlayPageSwipe, RequestPlayPageSwipeEvent,
                                                  requestPlayPageSwipeListener);
    Listen<&AudioManager::OnRequestPlayAttackSound>(
        this, SE_RequestPlayAttackSound, RequestPlayAttackSoundEvent, requestPlayAttackSoundListener);
    Listen<&AudioManager::OnRequestPlayCharacterClassAttack>(this, SE_RequestPlayCharacterClassAttack,
                                                             RequestPlayCharacterClassAttackEvent,
                                                             requestPlayCharacterClassAttackListener);
    Listen<&AudioManager::OnRequestPlayPlayerDeath>(
        this, SE_RequestPlayPlayerDeath, RequestPlayPlayerDeathEvent, requestPlayPlayerDeathListener);
    Listen<&AudioManager::OnPlayPauseWalking>(this, SE_PlayPauseWalking, PlayPauseWalkingEvent,
                                              playPauseWalkingListener);
    effects_.Enable();
}

void AudioManager::OnDisable() {
    effects_.Disable();
    StopListening<&AudioManager::OnCombatModeUpdated>(
        this, SE_CurrentCombatModeUpdated, CurrentCombatModeUpdatedEvent, currentCombatModeUpdatedListener);
    StopListening<&AudioManager::OnCurrentScreenUpdated>(
        this, SE_CurrentScreenUpdated, CurrentScreenUpdatedEvent, currentScreenUpdatedListener);
    StopListening<&AudioManager::SFXVolumeUpdated>(this, SE_SFXVolumeUpdated, SFXVolumeUpdatedEvent,
                                                   sfxVolumeUpdatedListener);
    StopListening<&AudioManager::OnMusicToggled>(this, SE_MusicToggled, MusicToggledEvent,
                                                 musicToggledListener);
    StopListening<&AudioManager::MusicVolumeUpdated>(this, SE_MusicVolumeUpdated, MusicVolumeUpdatedEvent,
                                                     musicVolumeUpdatedListener);
    StopListening<&AudioManager::OnRequestPlayButtonTap>(
        this, SE_RequestPlayButtonTap, RequestPlayButtonTapEvent, requestPlayButtonTapListener);
    StopListening<&AudioManager::OnRequestOverrideMusicOnScreen>(this, SE_RequestOverrideMusicOnScreen,
                                                                 RequestOverrideMusicOnScreenEvent,
                                                                 requestOverrideMusicOnScreenListener);
    StopListening<&AudioManager::OnRequestRemoveMusicOverride>(this, SE_RequestRemoveMusicOverride,
                                                               RequestRemoveMusicOverrideEvent,
                                                               requestRemoveMusicOverrideListener);
    StopListening<&AudioManager::OnRequestPlayPageSwipe>(
        this, SE_RequestPlayPageSwipe, RequestPlayPageSwipeEvent, requestPlayPageSwipeListener);
    StopListening<&AudioManager::OnRequestPlayAttackSound>(
        this, SE_RequestPlayAttackSound, RequestPlayAttackSoundEvent, requestPlayAttackSoundListener);
    StopListening<&AudioManager::OnRequestPlayCharacterClassAttack>(this, SE_RequestPlayCharacterClassAttack,
                                                                    RequestPlayCharacterClassAttackEvent,
                                                                    requestPlayCharacterClassAttackListener);
    StopListening<&AudioManager::OnRequestPlayPlayerDeath>(
        this, SE_RequestPlayPlayerDeath, RequestPlayPlayerDeathEvent, requestPlayPlayerDeathListener);
    StopListening<&AudioManager::OnPlayPauseWalking>(this, SE_PlayPauseWalking, PlayPauseWalkingEvent,
                                                     playPauseWalkingListener);
}

// Fetched anew at each call, so a change in the record takes effect at the next read. Empty when
// the shell, the settings variable or its value is missing; the four readers below turn that into
// volume 0 and "disabled".
std::optional<AudioSettingsView> AudioManager::Settings() const {
    if (!Shell || !SO_PlayerSettings || !SO_PlayerSettings->Value) {
        return std::nullopt;
    }
    return Shell->Settings(*SO_PlayerSettings->Value);
}

// Without a settings record nothing may play: there is no volume to play at.
float AudioManager::MusicVolume() const {
    const auto s = Settings();
    return s ? s->RuntimeMusicVolume : 0.0f;
}
float AudioManager::EffectsVolume() const {
    const auto s = Settings();
    return s ? s->RuntimeSFXVolume : 0.0f;
}
// A missing record counts as disabled, so callers need no separate test for it.
bool AudioManager::MusicDisabled() const {
    const auto s = Settings();
    return !s || s->MusicDisabled;
}
bool AudioManager::EffectsDisabled() const {
    const auto s = Settings();
    return !s || s->SFXDisabled;
}

// A missing variable reads as NonCombat, which has no track and no combat screen.
CombatMode AudioManager::Mode() const {
    return SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
}

// Returns a pointer to the member string, so the caller must not keep it beyond this object. Null,
// for NonCombat, means "no track of its own" and leaves the current music as it is; an empty
// string would still be taken as a clip.
const std::string* AudioManager::ClipOfMode(CombatMode mode) const {
    switch (mode) {
        case CombatMode::Questing:
            return &QuestingLoop;
        case CombatMode::Vaultreach:
        case CombatMode::EventVaultreach:
            return &DungeonRunLoop;
        case CombatMode::Tower:
            return &TowerLoop;
        case CombatMode::NonCombat:
            break;
    }
    return nullptr;
}

const std::string& AudioManager::ClipOfCategory(AttackSoundCategory category) const {
    // Static because the function returns a reference, which must still be valid after the call
    // when the category has no clip.
    static const std::string none;
    switch (category) {
        case AttackSoundCategory::Warrior:
            return WarriorAttackClip;
        case AttackSoundCategory::Wizard:
            return WizardAttackClip;
        case AttackSoundCategory::Rogue:
            return RogueAttackClip;
        case AttackSoundCategory::Cleric:
            return ClericAttackClip;
        case AttackSoundCategory::Bard:
            return BardAttackClip;
        case AttackSoundCategory::GenericEnemy:
            return GenericEnemyAttack;
        case AttackSoundCategory::NotSet:
            break;
    }
    return none;
}

void AudioManager::OnCombatModeUpdated() {
    // An override holds against mode changes until it is cleared, so the mode's track must not be
    // started here.
    if (overrideMusicSubscreen != SubscreenName::NotSet) {
        return;
    }
    const std::string* clip = ClipOfMode(Mode());
    if (MusicDisabled()) {
        // With music off nothing is played, but the first ambient source is made active and given
        // the mode's clip. OnMusicToggled can then simply play it when music is switched on again.
        if (!AmbientLoops.empty()) {
            activeSource = AmbientLoops.front();
            if (clip && activeSource) {
                activeSource->clip = *clip;
            }
        }
        return;
    }
    // NonCombat has no clip, so leaving combat does not stop the track that is playing.
    if (clip) {
        TransitionAudio(*clip);
    }
}

// Picks the first ambient source that is not the active one, starts the clip on it and leaves the
// fade to transition. With two sources A and B and A active, B is chosen; once that fade has
// ended, the next change chooses A.
void AudioManager::TransitionAudio(const std::string& clip) {
    Source next;
    for (const Source& source : AmbientLoops) {
        if (source && !(source == activeSource)) {
            next = source;
            break;
        }
    }
    // Keeps a track from restarting when the new mode shares it: going from Vaultreach to
    // EventVaultreach asks for DungeonRunLoop both times, and the loop plays on.
    if (activeSource && activeSource->clip == clip) {
        return;
    }
    if (!next) {
        return;  // fewer than two ambient sources: nothing to fade to
    }
    // The old fade must end before its sources are reused, or two routines would set the same
    // volumes. A fade stopped midway has not yet handed over activeSource, so the source it was
    // fading out is still the active one.
    StopRoutine(musicTransition);
    next->clip = clip;
    next->Play();
    musicTransition = StartRoutine(transition(next, kTransitionSeconds));
}

// Raises the next source while lowering the active one, one step per frame. With a duration of 3
// s, a music volume of 0.8 and t at 1.5, both stand at 0.4. activeSource changes only after the
// last step, so until then the other methods still act on the outgoing source.
engine::Routine AudioManager::transition(Source next, float duration) {
    float t = 0.0f;
    while (t / duration <= 1.0f) {
        t += GetTime().unscaledDeltaTime();
        // Read in each frame, so a volume change during the fade is followed at once.
        const float m = MusicVolume();
        if (next) {
            next->SetVolume(Lerp(0.0f, m, t / duration));
        }
        // Tested in each frame because the active source may be absent, as for the first track, or
        // may have no clip; the new track then simply fades in alone.
        if (HasClip(activeSource.Get())) {
            activeSource->SetVolume(Lerp(m, 0.0f, t / duration));
        }
        co_await engine::NextFrame{};
    }
    // The outgoing source must be stopped before activeSource is reassigned below, since this is
    // the last use of the old handle.
    if (HasClip(activeSource.Get())) {
        activeSource->Stop();
    }
    if (next) {
        next->SetVolume(MusicVolume());
    }
    activeSource = next;
}

// Ends an override whose screen was left, records the new screen, then sets the music level that
// fits the mode and the screen. Fades start only when onScreen really changes, so moving between
// two screens outside combat does not restart one.
void AudioManager::OnCurrentScreenUpdated(SubMatrixScreen* screen) {
    if (!screen || !Shell) {
        return;  // a section without a sub-screen shows nothing to play for
    }
    const SubscreenName name = Shell->NameOf(*screen);
    if (overrideMusicSubscreen != SubscreenName::NotSet && name != overrideMusicSubscreen) {
        // Must be cleared before the call below, because OnCombatModeUpdated returns at once while
        // an override is set.
        overrideMusicSubscreen = SubscreenName::NotSet;
        OnCombatModeUpdated();
    }
    // Compares the screen object itself, so a repeated event for the same one does nothing.
    // Without a track on the active source there is no level to adjust, and the screen is not
    // recorded either.
    if ((currentViewingScreen && currentViewingScreen->screen == screen) || !HasClip(activeSource.Get())) {
        return;
    }
    currentViewingScreen = RecordedScreen{screen, name};
    const CombatMode mode = Mode();
    if (mode == CombatMode::NonCombat) {
        if (onScreen) {
            FadeToLevel(false);
        }
        return;
    }
    if (IsCombatScreenOf(mode, name)) {
        if (!onScreen) {
            FadeToLevel(true);
        }
        return;
    }
    // In a combat mode but away from its screen the walking loop falls silent. It is paused and
    // not stopped, so OnPlayPauseWalking can resume it.
    if (WalkingAudio) {
        WalkingAudio->Pause();
    }
    if (onScreen) {
        FadeToLevel(false);
    }
}

// onScreen has to be set before the routine starts, since UpdateVolume works out its target from
// it. Stopping the earlier fade keeps two of them from pulling the volume in opposite directions.
void AudioManager::FadeToLevel(bool toOnScreen) {
    onScreen = toOnScreen;
    StopRoutine(updateVolume);
    updateVolume = StartRoutine(UpdateVolume(kVolumeFadeSeconds));
}

// Fades the active source from the volume it has now, so a fade that replaces an unfinished one
// starts without a jump. With a music volume of 0.8, leaving the combat screen gives a target of
// 0.5 * 0.8 = 0.4; halfway through the 0.5 s the volume is 0.6.
engine::Routine AudioManager::UpdateVolume(float duration) {
    if (!activeSource) {
        co_return;
    }
    const float initial = activeSource->volume;
    const float target = (onScreen ? onScreenVolume : offScreenVolume) * MusicVolume();
    float t = 0.0f;
    while (t / duration <= 1.0f) {
        t += GetTime().unscaledDeltaTime();
        // The handle is tested and read again in each frame because a cross-fade that ends
        // meanwhile puts another source in its place.
        if (activeSource) {
            activeSource->SetVolume(Lerp(initial, target, t / duration));
        }
        co_await engine::NextFrame{};
    }
    // Sets the exact target at the end, whatever step the last frame reached.
    if (activeSource) {
        activeSource->SetVolume(target);
    }
}

// Effects take their volume from the settings when they are started, so no stored value has to be
// refreshed here.
void AudioManager::SFXVolumeUpdated() {}

void AudioManager::MusicVolumeUpdated() {
    if (!activeSource) {
        return;
    }
    const bool viewingSettings = SO_ViewingSoundSettings && SO_ViewingSoundSettings->Value;
    // While the sound settings are open the music plays at the full chosen volume, so the player
    // hears what the setting means. Elsewhere the screen level applies: a volume of 0.6 gives 0.3
    // away from the combat screen.
    const float factor = viewingSettings ? 1.0f : (onScreen ? onScreenVolume : offScreenVolume);
    activeSource->SetVolume(factor * MusicVolume());
}

// Acts on the active source alone. Its clip may have been put there by OnCombatModeUpdated while
// music was off, and Play then starts that track.
void AudioManager::OnMusicToggled() {
    if (!activeSource) {
        return;
    }
    if (MusicDisabled()) {
        activeSource->Stop();
    } else {
        activeSource->Play();
    }
}

// Returns the recorded screen, and when there is none asks the shell for the current sub-screen of
// the navigation section and records it. This covers requests that arrive before a screen event
// was recorded. Null means the screen is unknown. The pointer leads into the member, so it must
// not be kept across a change of screen.
const AudioManager::RecordedScreen* AudioManager::ResolveCurrentScreen() {
    if (!currentViewingScreen && Shell && SO_CurrentNavSection) {
        if (const NavScreenSection* section = SO_CurrentNavSection->Value.Get()) {
            if (SubMatrixScreen* screen = Shell->CurrentSubScreen(*section)) {
                currentViewingScreen = RecordedScreen{screen, Shell->NameOf(*screen)};
            }
        }
    }
    return currentViewingScreen ? &*currentViewingScreen : nullptr;
}

void AudioManager::OnRequestOverrideMusicOnScreen(const std::shared_ptr<ui::AudioClip>& clip,
                                                  SubscreenName screen) {
    const RecordedScreen* current = ResolveCurrentScreen();
    // The request is dropped and not queued when the player is on another screen, the screen is
    // unknown or music is off.
    if (!current || current->name != screen || MusicDisabled() || !clip || !Shell) {
        return;
    }
    // Marks the screen as overridden, which makes OnCombatModeUpdated hold back the mode's track
    // until another screen is shown or the override is removed.
    overrideMusicSubscreen = screen;
    TransitionAudio(Shell->ClipName(*clip));
}

// Clears the mark only and leaves the playing track alone; the next combat mode event can then
// choose the music again.
void AudioManager::OnRequestRemoveMusicOverride() {
    overrideMusicSubscreen = SubscreenName::NotSet;
}

// Plays nothing itself: it tells the callers whether the recorded screen belongs to the current
// combat mode. An unknown screen or NonCombat gives false, which keeps combat sounds out of the
// other pages.
bool AudioManager::PlayIfOnCombatScreen() {
    const RecordedScreen* current = ResolveCurrentScreen();
    return current && IsCombatScreenOf(Mode(), current->name);
}

// The volume is set before Play so that the sound does not begin at the level of an earlier
// request. An unassigned source is ignored.
void AudioManager::PlayEffect(const Source& source, float volume) {
    if (source) {
        source->SetVolume(volume);
        source->Play();
    }
}

void AudioManager::PlayOneShot(const Source& source) {
    // The stop comes before the settings check, so a request cuts off a sound still running even
    // when effects have since been disabled.
    if (source && source->isPlaying()) {
        source->Stop();
    }
    if (Settings() && !EffectsDisabled()) {
        PlayEffect(source, EffectsVolume());
    }
}

void AudioManager::OnRequestPlayButtonTap() {
    if (ButtonTapAudio && ButtonTapAudio->isPlaying()) {
        ButtonTapAudio->Stop();
    }
    if (Settings() && !EffectsDisabled()) {
        PlayEffect(ButtonTapAudio, EffectsVolume());
    }
}

void AudioManager::OnRequestPlayPageSwipe() {
    if (PageSwipeAudio && PageSwipeAudio->isPlaying()) {
        PageSwipeAudio->Stop();
    }
    if (EffectsDisabled()) {
        return;
    }
    Debug::Log("Going play page swipe");
    PlayEffect(PageSwipeAudio, EffectsVolume());
}

void AudioManager::OnRequestPlayAttackSound(AttackSoundCategory category) {
    if (EffectsDisabled() || !PlayIfOnCombatScreen()) {
        return;
    }
    const std::string& clip = ClipOfCategory(category);
    // NotSet and a category whose clip was never assigned both arrive here as an empty name and
    // are skipped, leaving the source's earlier clip in place.
    if (clip.empty() || !PlayerAttackAudio) {
        return;
    }
    // One source serves all attack categories, so the clip has to be swapped before it is played,
    // and a new attack takes over from the one before.
    PlayerAttackAudio->clip = clip;
    PlayEffect(PlayerAttackAudio, EffectsVolume());
}

void AudioManager::OnRequestPlayCharacterClassAttack(const std::string& classKeyId) {
    if (EffectsDisabled()) {
        return;
    }
    // Goes through the category handler so that the combat screen and clip checks apply here as
    // well.
    OnRequestPlayAttackSound(CategoryOfClass(classKeyId));
}

void AudioManager::OnRequestPlayPlayerDeath(bool isFemale) {
    if (EffectsDisabled() || !PlayIfOnCombatScreen() || !DeathAudio) {
        return;
    }
    // Both death sounds share one source, so the clip is chosen anew for each request.
    DeathAudio->clip = isFemale ? FemaleDeathClip : MaleDeathClip;
    PlayEffect(DeathAudio, EffectsVolume());
}

void AudioManager::OnPlayPauseWalking(bool pause) {
    if (!WalkingAudio) {
        return;
    }
    // Disabled effects are treated like a pause request, so the loop keeps its position for a
    // later resume.
    if (pause || EffectsDisabled()) {
        WalkingAudio->Pause();
        return;
    }
    // Away from the combat screen a request to walk is ignored, and the loop stays in the state it
    // was in.
    if (PlayIfOnCombatScreen()) {
        WalkingAudio->SetVolume(EffectsVolume());
        // A paused loop goes on where it stopped.
        if (WalkingAudio->isPaused()) {
            WalkingAudio->UnPause();
        } else {
            WalkingAudio->Play();
        }
    }
}

}  // namespace vr
