/*
 * Connects the shared AudioManager to this application's types and builds it with its sources.
 * InstallAudio creates an inactive root node, binds the manager's assets, hands it clip names and
 * looping or one-shot sources, and activates the node last. Through Shell the manager can reach
 * settings, screens and clips by way of AppAudioShell, a single shared adapter that turns them
 * into plain values or pointers. PlaySoundEffect stands apart and plays one source under the
 * player's effect settings.
 */
#include "app/AppAudioShell.h"

#include "app/navigation/NavScreenSection.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/records/VaultreachPlayerSettings.h"
#include "common/AudioManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/render/AudioSource.h"
#include "platform/ui/AudioClip.h"

namespace vr {

// Without settings, whether the variable or its Value is null, the sound plays at the volume the
// source already has. With them, the volume is set again before each play, so a change is heard
// from the next effect on.
void PlaySoundEffect(render::AudioSource* audio, const PlayerSettingsVariable* settingsVariable) {
    const auto settings = settingsVariable ? settingsVariable->Value : nullptr;
    if (!audio || (settings && settings->SFXDisabled)) {
        return;
    }
    if (settings) {
        audio->SetVolume(settings->RuntimeSFXVolume());
    }
    audio->Play();
}

const AppAudioShell& AppAudioShell::Instance() {
    // Built on the first call and kept until the program ends, so the pointer the manager holds in
    // Shell stays valid.
    static const AppAudioShell shell;
    return shell;
}

AudioSettingsView AppAudioShell::Settings(const VaultreachPlayerSettings& settings) const {
    // The order must match the fields of AudioSettingsView: two flags, then two volumes. Swapping
    // a pair would still compile.
    return {settings.MusicDisabled, settings.SFXDisabled, settings.RuntimeMusicVolume(),
            settings.RuntimeSFXVolume()};
}

SubscreenName AppAudioShell::NameOf(const SubMatrixScreen& screen) const {
    return screen.SubscreenName;
}

SubMatrixScreen* AppAudioShell::CurrentSubScreen(const NavScreenSection& section) const {
    return section.CurrentSubScreen();
}

std::string AppAudioShell::ClipName(const ui::AudioClip& clip) const {
    return clip.name;
}

namespace {

engine::Handle<render::AudioSource> AddSource(engine::Node& parent, const std::string& name, std::string clip,
                                              bool loop) {
    auto& source = parent.AddChild(name).AddComponent<render::AudioSource>();
    source.clip = std::move(clip);
    source.loop = loop;
    return engine::Handle<render::AudioSource>(&source);
}

}  // namespace

AudioManager& InstallAudio(engine::Engine& engine, const engine::AssetAliases& aliases) {
    engine::Node& node = engine.GetScene().CreateRoot("AudioManager");
    // Components enable on being added to an active object; they must be
    // bound and given their sources first.
    node.SetActive(false);

    auto& manager = node.AddComponent<AudioManager>();
    manager.Shell = &AppAudioShell::Instance();
    // Scoped to the manager's type name so that aliases written as component and field can apply
    // to it.
    engine::AssetBinder binder =
        engine::AssetBinder(engine.Assets(), aliases).ForComponent(manager.TypeName());
    manager.Bind(binder);

    // The music clips go on the ambient sources as the combat mode changes.
    manager.AmbientLoops = {AddSource(node, "AmbientLoop1", {}, true),
                            AddSource(node, "AmbientLoop2", {}, true)};
    manager.QuestingLoop = "QuestingLoop";
    manager.DungeonRunLoop = "DungeonRunLoop";
    manager.TowerLoop = "TowerLoop";

    manager.ButtonTapAudio = AddSource(node, "ButtonTapAudio", "ButtonTap", false);
    manager.PageSwipeAudio = AddSource(node, "PageSwipeAudio", "PageSwipe", false);
    // Attack and death sources start with no clip, since their clip names are set separately
    // below, by class, enemy and gender.
    manager.PlayerAttackAudio = AddSource(node, "PlayerAttackAudio", {}, false);
    manager.DeathAudio = AddSource(node, "DeathAudio", {}, false);
    manager.WalkingAudio = AddSource(node, "WalkingAudio", "Walking", true);
    manager.DragAudio = AddSource(node, "DragAudio", "drag", false);
    manager.DropFailedAudio = AddSource(node, "DropFailedAudio", "drop_failed", false);
    manager.ForgeStepUpAudio = AddSource(node, "ForgeStepUpAudio", "forge_step_up", false);

    manager.WarriorAttackClip = "WarriorAttackClip";
    manager.WizardAttackClip = "WizardAttackClip";
    manager.RogueAttackClip = "RogueAttackClip";
    manager.ClericAttackClip = "ClericAttackClip";
    manager.BardAttackClip = "BardAttackClip";
    manager.GenericEnemyAttack = "GenericEnemyAttack";
    manager.FemaleDeathClip = "FemaleDeathClip";
    manager.MaleDeathClip = "MaleDeathClip";

    node.SetActive(true);
    return manager;
}

}  // namespace vr
