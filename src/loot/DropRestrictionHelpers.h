#pragma once

#include "loot/records/DropEnums.h"

#include <string>

namespace vr {

// Where a collectible or tower treasure drops, as the pop-ups say it.
struct DropRestrictionHelpers {
    // The term key of a restriction; empty for a value without one.
    static std::string TermOf(DropRestriction restriction);
    // The term's text in the current language; empty for a value without one.
    static std::string LocalizedString(DropRestriction restriction);
};

}  // namespace vr
