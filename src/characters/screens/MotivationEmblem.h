#pragma once

#include "framework/Variables.h"

#include <memory>
#include <string>

namespace vr {

struct CharacterParty;

// The address of the sprite standing for the party's top motivation. With no
// won prize, or no icon for that motivation, the None icon's when
// fallBackToNone is set, else the empty text (the picture keeps its sprite).
// The emblems the scene authors: one per motivation, None included.
ListRef<std::shared_ptr<MotivationIcon>> AuthoredMotivationIcons();

std::string MotivationEmblemSprite(const CharacterParty* party, const MotivationIconsListVariable* icons,
                                   bool fallBackToNone);

}  // namespace vr
