/*
 * Answers the UI's term lookups from the localisation package and passes its localise-all signal
 * on to the labels, through one listener held from construction to destruction.
 */
#include "LocalisedTerms.h"

#include "platform/localisation/Localization.h"

namespace vr {

LocalisedTerms::LocalisedTerms(localisation::Localization& localization) : localization_(localization) {
    listener_ = localization_.AddLocalizeListener([this] { NotifyLanguageChanged(); });
}

LocalisedTerms::~LocalisedTerms() {
    // The listener's callback captured this object, so it has to go first.
    localization_.RemoveLocalizeListener(listener_);
}

std::string LocalisedTerms::Translate(const std::string& term) {
    return localization_.GetTranslation(term);
}

std::string LocalisedTerms::Render(const std::string& term, const Parameters& parameters) {
    return localization_.GetTranslation(term, true, true, parameters);
}

}  // namespace vr
