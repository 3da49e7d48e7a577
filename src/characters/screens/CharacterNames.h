#pragma once

// How a character becomes text on screen: labels that show a name draw
// plain text (the name rules are LocalizedStringExtensions'), and the race
// and class names in the current language.

#include "common/LocalizedStringExtensions.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vr {

namespace ui {
class Text;
}

struct PlayerCharacter;

inline constexpr std::size_t kMostNameCodePoints = LocalizedStringExtensions::kMostCharacterNameCodePoints;
using LocalizedStringExtensions::SanitizeCharacterName;
using LocalizedStringExtensions::ShownCharacterName;

// The character's race and class names in the current language (empty
// while the catalogue link is missing).
std::string RaceNameOf(const PlayerCharacter& pc);
std::string ClassNameOf(const PlayerCharacter& pc);

// Makes the label draw its text literally (no rich-text tags).
void ShowAsPlainText(ui::Text& label);

}  // namespace vr
