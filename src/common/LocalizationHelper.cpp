/*
 * Answers the localisation package's questions about the active character while the component is
 * enabled. OnEnable joins the package's provider list and OnDisable leaves it. In between,
 * GetParameterValue reads the character anew and sends race and class keys through TranslateName.
 */
#include "common/LocalizationHelper.h"

#include "common/LocalizedStringExtensions.h"

namespace vr {

void LocalizationHelper::OnEnable() {
    if (!Package->HasParameterProvider(*this)) {
        Package->AddParameterProvider(*this);
        // Runs after joining, so the refreshed texts can already ask this provider.
        Package->LocalizeAll(true);
    }
}

void LocalizationHelper::OnDisable() {
    Package->RemoveParameterProvider(*this);
}

std::string LocalizationHelper::TranslateName(const std::string& dataKey) const {
    // An unbound race or class has no key; asking for the empty term would only log a miss.
    if (dataKey.empty()) {
        return {};
    }
    // A key such as DGN_CellarKey is looked up as DGN/DGN_CellarKey.
    return Package->GetTranslation(LocalizedStringExtensions::ToI2LocalizationTerm(dataKey), true, false);
}

std::optional<std::string> LocalizationHelper::GetParameterValue(std::string_view name) {
    const bool ours = name == "CurrentLevel" || name == "CurrentRace" || name == "CurrentClass" ||
                      name == "ActiveCharacterName";
    // No value means the name is not handled here, while the empty string below means a known name
    // with no character.
    if (!ours) {
        return std::nullopt;
    }
    const std::optional<ActiveCharacterTexts> character =
        SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter() : std::nullopt;
    if (!character) {
        return std::string();
    }
    if (name == "CurrentLevel") {
        return std::to_string(character->CurrentLevel);
    }
    if (name == "CurrentRace") {
        return TranslateName(character->RaceDisplayNameKey);
    }
    if (name == "CurrentClass") {
        return TranslateName(character->ClassDisplayNameKey);
    }
    return character->DisplayName;
}

}  // namespace vr
