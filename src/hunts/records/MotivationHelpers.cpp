/*
 * Turns a motivation into its plain term or into translated text for its name, party prefix or
 * party suffix. Every public method first asks TermsOf for the table row, then picks one column of
 * it. A motivation without a row gives an empty string, so callers need no check of their own.
 */
#include "hunts/records/MotivationHelpers.h"

#include "platform/localisation/Localization.h"

#include <array>
#include <string_view>

namespace vr {
namespace {

// The views point at string literals, which live as long as the program, so a row can be handed
// out without copying.
struct MotivationTerms {
    std::string_view name;
    std::string_view prefix;
    std::string_view suffix;
};

// Indexed by the enumeration's value less one. The Blood suffix's key is
// spelled as the term tables hold it.
constexpr std::array<MotivationTerms, 7> kTerms{{
    {"Honor", "HNT/HNT_PartyPrefixHonor", "HNT/HNT_PartySuffixHonor"},
    {"Justice", "HNT/HNT_PartyPrefixJustice", "HNT/HNT_PartySuffixJustice"},
    {"Glory", "HNT/HNT_PartyPrefixGlory", "HNT/HNT_PartySuffixGlory"},
    {"Adventure", "HNT/HNT_PartyPrefixAdventure", "HNT/HNT_PartySuffixAdventure"},
    {"Revenge", "HNT/HNT_PartyPrefixRevenge", "HNT/HNT_PartySuffixRevenge"},
    {"Plunder", "HNT/HNT_PartyPrefixPlunder", "HNT/HNT_PartySuffixPlunder"},
    {"Blood", "HNT/HNT_PartyPrefixBlood", "HNT/HNT_PartySuffixeBlood"},
}};

// Honor, value 1, finds row 0 and Blood, value 7, row 6. None and any number beyond the table give
// null, which also covers values cast from bad data.
const MotivationTerms* TermsOf(Motivation motivation) {
    const int value = static_cast<int>(motivation);
    if (value < 1 || value > static_cast<int>(kTerms.size())) {
        return nullptr;
    }
    return &kTerms[static_cast<std::size_t>(value - 1)];
}

// An empty term returns before the global localisation is touched.
std::string Translate(std::string_view term) {
    if (term.empty()) {
        return {};
    }
    return localisation::Localization::Global().GetTranslation(std::string(term));
}

}  // namespace

// Returns the untranslated term, such as "Honor"; LocalizedString looks up that same term.
std::string MotivationHelpers::LocalizationTerm(Motivation motivation) {
    const MotivationTerms* terms = TermsOf(motivation);
    return terms ? std::string(terms->name) : std::string();
}

std::string MotivationHelpers::LocalizedString(Motivation motivation) {
    const MotivationTerms* terms = TermsOf(motivation);
    return terms ? Translate(terms->name) : std::string();
}

std::string MotivationHelpers::LocalizedPartyPrefix(Motivation motivation) {
    const MotivationTerms* terms = TermsOf(motivation);
    return terms ? Translate(terms->prefix) : std::string();
}

std::string MotivationHelpers::LocalizedPartySuffix(Motivation motivation) {
    const MotivationTerms* terms = TermsOf(motivation);
    return terms ? Translate(terms->suffix) : std::string();
}

}  // namespace vr
