/*
 * Links one language row to the shared settings record and the localisation package. A tap only
 * raises the chosen name and changes nothing itself. The change of language happens when the
 * settings event comes back and OnPlayerSettingsUpdated applies the stored name. The tick is then
 * read from the package, not from the record, so it shows the language really in use.
 */
#include "app/LanguageSelect.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Node.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Image.h"

namespace vr {

namespace {
// An empty text counts as blank too, since the search finds nothing in it.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}
}  // namespace

void LanguageSelect::Bind(engine::AssetBinder& binder) {
    binder.Field("SO_PlayerSettings", SO_PlayerSettings);
    binder.Field("SE_PlayerSettingsUpdated", SE_PlayerSettingsUpdated);
    binder.Field("SE_LanguageSelected", SE_LanguageSelected);
}

void LanguageSelect::OnSelected() {
    if (SE_LanguageSelected && localisation::Localization::Global().HasLanguage(LanguageName)) {
        SE_LanguageSelected->Raise(LanguageName);
    }
}

void LanguageSelect::OnPlayerSettingsUpdated() {
    auto& package = localisation::Localization::Global();
    const VaultreachPlayerSettings* settings = SO_PlayerSettings ? SO_PlayerSettings->Value.get() : nullptr;
    // With no language stored, the package's current one is announced as if it had been chosen.
    // With no settings record, neither branch runs and only the tick is refreshed.
    if (settings && IsBlank(settings->CurrentLanguage)) {
        if (SE_LanguageSelected) {
            SE_LanguageSelected->Raise(package.CurrentLanguage());
        }
    } else if (settings && package.HasLanguage(LanguageName) &&
               package.HasLanguage(settings->CurrentLanguage)) {
        // The row's own language gates the change, as before; the stored
        // language must be one the package has too, so a stale or damaged
        // name never switches the texts to nothing.
        package.SetCurrentLanguage(settings->CurrentLanguage);
    }
    ShowTick();
}

void LanguageSelect::ShowTick() {
    if (CheckMark) {
        CheckMark->GetNode().SetActive(localisation::Localization::Global().CurrentLanguage() ==
                                       LanguageName);
    }
}

void LanguageSelect::OnEnable() {
    if (SE_PlayerSettingsUpdated) {
        PlayerSettingsUpdated.AddListener<&LanguageSelect::OnPlayerSettingsUpdated>(this);
        SE_PlayerSettingsUpdated->RegisterListener(
            playerSettingsListener.Get(SE_PlayerSettingsUpdated, PlayerSettingsUpdated));
    }
    // Changes made while the row was disabled weren't heard, so the tick is brought up to date
    // here.
    ShowTick();
}

void LanguageSelect::OnDisable() {
    if (SE_PlayerSettingsUpdated) {
        SE_PlayerSettingsUpdated->UnregisterListener(
            playerSettingsListener.Get(SE_PlayerSettingsUpdated, PlayerSettingsUpdated));
        PlayerSettingsUpdated.RemoveListener<&LanguageSelect::OnPlayerSettingsUpdated>(this);
    }
}

}  // namespace vr
