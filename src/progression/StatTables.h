#pragma once

// The per-stat display tables: colour, icon address and localisation term.
// Any value outside Str to Dam gives transparent black and empty texts.

#include "platform/ui/DrawList.h"
#include "progression/records/BaseStat.h"

#include <string>

namespace vr {

struct StatColor {
    static ui::Color GetStatColor(Stat stat);
};

struct StatIconFilename {
    static std::string GetStatIconFilename(Stat stat);
};

struct StatLocalizedString {
    static std::string GetLocalizedTermForStat(Stat stat);
    // The term's translation in the current language.
    static std::string GetLocalizedValueForStat(Stat stat);
};

}  // namespace vr
