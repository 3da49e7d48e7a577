#include "common/LocalizedStringExtensions.h"

#include <algorithm>
#include <cctype>

namespace vr::LocalizedStringExtensions {

std::string ToI2LocalizationTerm(std::string_view str) {
    const bool blank = std::all_of(str.begin(), str.end(),
                                   [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
    // A key that is a term already ("DGN/DGN_CellarKey") stays as it is:
    // catalogues hold both forms.
    if (blank || str.find('_') == std::string_view::npos || str.find('/') != std::string_view::npos) {
        return std::string(str);
    }
    std::string term = GetUntilOrEmpty(str, "_");
    term += '/';
    term += str;
    return term;
}

std::string GetUntilOrEmpty(std::string_view str, std::string_view stopAt) {
    const auto at = str.find(stopAt);
    if (at == std::string_view::npos || at == 0) {
        return {};
    }
    return std::string(str.substr(0, at));
}

}  // namespace vr::LocalizedStringExtensions
