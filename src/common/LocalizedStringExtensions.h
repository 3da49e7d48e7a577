#pragma once

// Turns the data keys that game data uses for names into the localisation
// package's term keys: "EVT_EventCurrent" becomes "EVT/EVT_EventCurrent"
// (the category is the text before the first underscore; the key keeps its
// whole text).

#include <cstddef>
#include <string>
#include <string_view>

namespace vr::LocalizedStringExtensions {

// `str` unchanged when it is empty, only white space or has no underscore.
std::string ToI2LocalizationTerm(std::string_view str);

// The text before the first `stopAt`; empty when `stopAt` does not occur or
// occurs at the very start.
std::string GetUntilOrEmpty(std::string_view str, std::string_view stopAt);

// A character's name is at most this many code points when a player types it.
inline constexpr std::size_t kMostCharacterNameCodePoints = 24;

// A typed name as it is stored: valid UTF-8 without control characters (C0,
// DEL, C1, line and paragraph separators), at most
// kMostCharacterNameCodePoints code points; invalid bytes are dropped.
std::string SanitizeCharacterName(std::string_view typed);

// A stored character name as shown: each word shaped like a term key (a
// default name's parts, "RCE/RCE_HumanName") in the current language, typed
// words as they are, then sanitised as a typed name is. Labels showing it
// draw plain text, so markup in a name is never interpreted.
std::string ShownCharacterName(std::string_view stored);

}  // namespace vr::LocalizedStringExtensions
