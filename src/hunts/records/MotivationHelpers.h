#pragma once

#include "hunts/records/MotivationCollectible.h"

#include <string>

namespace vr {

// Names of the motivations. Each answers the empty text for None and for any
// value outside the enumeration; the translated forms use the current language.
struct MotivationHelpers {
    static std::string LocalizationTerm(Motivation motivation);
    static std::string LocalizedString(Motivation motivation);
    static std::string LocalizedPartyPrefix(Motivation motivation);
    static std::string LocalizedPartySuffix(Motivation motivation);
};

}  // namespace vr
