#pragma once

// Turns the data keys that game data uses for names into the localisation
// package's term keys: "EVT_EventCurrent" becomes "EVT/EVT_EventCurrent"
// (the category is the text before the first underscore; the key keeps its
// whole text).

#include <string>
#include <string_view>

namespace vr::LocalizedStringExtensions {

// `str` unchanged when it is empty, only white space or has no underscore.
std::string ToI2LocalizationTerm(std::string_view str);

// The text before the first `stopAt`; empty when `stopAt` does not occur or
// occurs at the very start.
std::string GetUntilOrEmpty(std::string_view str, std::string_view stopAt);

}  // namespace vr::LocalizedStringExtensions
