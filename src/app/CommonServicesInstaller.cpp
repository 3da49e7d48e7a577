/*
 * Installs the audio, then builds the other services on one inactive node and switches it on when
 * they are complete. Each component gets its fields from a binder narrowed to its type name, and a
 * callback that reads a shared asset when called. The callbacks keep pointers to the assets, not
 * copies of their values, so they follow a change of character or record.
 */
#include "app/CommonServicesInstaller.h"

#include "app/AppAudioShell.h"
#include "app/GameInit.h"
#include "characters/records/CharacterClass.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "common/AppsFlyerObjectScript.h"
#include "common/LocalizationHelper.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "platform/services/AttributionSettings.h"

namespace vr {

namespace {

// No active character gives nullopt, while an active one without race or class links still gives
// its level and name. The texts are copied, so the result outlasts a change of the active
// character.
std::optional<ActiveCharacterTexts> TextsOf(const PartyMemberVariable& holder) {
    const std::shared_ptr<PlayerCharacter>& character = holder.Value;
    if (!character) {
        return std::nullopt;
    }
    ActiveCharacterTexts texts;
    texts.CurrentLevel = character->CurrentLevel;
    // The catalogue links are bound after loading; until then the names are empty.
    if (character->CharRace) {
        texts.RaceDisplayNameKey = character->CharRace->DisplayNameKey;
    }
    if (character->CharClass) {
        texts.ClassDisplayNameKey = character->CharClass->CCDisplayNameKey();
    }
    texts.DisplayName = character->DisplayName;
    return texts;
}

LocalizationHelper& AddLocalizationHelper(engine::Node& node, const engine::AssetBinder& root) {
    auto& helper = node.AddComponent<LocalizationHelper>();
    engine::AssetBinder binder = root.ForComponent(helper.TypeName());
    PartyMemberVariable* active = nullptr;
    // The field has to be bound before the lambda copies the pointer, and it must be found: the
    // callback dereferences it without a test.
    binder.Field("SO_ActivePlayerCharacter", active);
    // Assets live as long as the engine, which outlives every component.
    helper.SO_ActivePlayerCharacter = [active] { return TextsOf(*active); };
    return helper;
}

AppsFlyerObjectScript& AddAttribution(engine::Node& node, const engine::AssetBinder& root,
                                      const std::filesystem::path& assets) {
    auto& script = node.AddComponent<AppsFlyerObjectScript>();
    engine::AssetBinder binder = root.ForComponent(script.TypeName());
    script.Bind(binder);
    services::AttributionSettings settings = services::AttributionSettings::Load(assets);
    // The settings are a local copy, so their strings can be moved out.
    script.devKey = std::move(settings.devKey);
    script.appID = std::move(settings.appID);
    script.isDebug = settings.isDebug;
    script.getConversionData = settings.getConversionData;
    FirebasePlayerDataVariable* record = nullptr;
    binder.Field("SO_FirebasePlayerData", record);
    // Value() would make an empty record; no record means no opt-out known.
    script.SO_FirebasePlayerData = [record]() -> std::optional<bool> {
        if (!record->HasValue()) {
            return std::nullopt;
        }
        return record->Value()->HasOptedOut;
    };
    return script;
}

}  // namespace

CommonServices InstallCommonServices(engine::Engine& engine, const engine::AssetAliases& aliases,
                                     const std::filesystem::path& assets) {
    CommonServices services;
    services.Audio = &InstallAudio(engine, aliases);

    const engine::AssetBinder binder(engine.Assets(), aliases);
    engine::Node& node = engine.GetScene().CreateRoot("CommonServices");
    // Kept off while components are added, so that none is enabled before its fields and callbacks
    // are set. Switching it on must stay the last step.
    node.SetActive(false);
    services.Localization = &AddLocalizationHelper(node, binder);
    services.Attribution = &AddAttribution(node, binder, assets);
    node.SetActive(true);
    return services;
}

}  // namespace vr
