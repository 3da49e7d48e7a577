/*
 * Turns the race and class records a character links to into translated names, both by way of
 * TranslatedKey, and switches labels to literal text.
 */
#include "characters/screens/CharacterNames.h"

#include "characters/records/CharacterClass.h"
#include "characters/records/PlayerCharacter.h"
#include "characters/records/Race.h"
#include "common/LocalizedStringExtensions.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/Text.h"

namespace vr {

namespace {
std::string TranslatedKey(const std::string& dataKey) {
    // A character without the linked record arrives here with an empty key, so the result is empty
    // and no lookup is made.
    if (dataKey.empty()) {
        return {};
    }
    return localisation::Localization::Global().GetTranslation(
        LocalizedStringExtensions::ToI2LocalizationTerm(dataKey));
}
}  // namespace

std::string RaceNameOf(const PlayerCharacter& pc) {
    return TranslatedKey(pc.CharRace ? pc.CharRace->DisplayNameKey : std::string());
}

std::string ClassNameOf(const PlayerCharacter& pc) {
    return TranslatedKey(pc.CharClass ? pc.CharClass->CCDisplayNameKey() : std::string());
}

void ShowAsPlainText(ui::Text& label) {
    label.richText = false;
}

}  // namespace vr
