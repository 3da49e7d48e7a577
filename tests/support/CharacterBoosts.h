#pragma once

#include "buffs/records/CharacterBoost.h"
#include "buffs/records/PlayerCharacterBoosts.h"
#include "characters/records/PlayerCharacter.h"

#include <cstdint>
#include <memory>

namespace vr::testing {

// Gives the character a bought boost of `type`: `amount` per level, at `level`.
inline void GiveCharacterBoost(PlayerCharacter& pc, BoostType type, float amount, std::int32_t level) {
    if (!pc.Boosts) {
        pc.Boosts = std::make_shared<PlayerCharacterBoosts>();
    }
    auto definition = std::make_shared<CharacterBoost>();
    definition->BoostType = type;
    definition->Amount = amount;
    auto boost = std::make_shared<PlayerCharacterBoost>();
    boost->Boost = definition;
    boost->CurrentLevel = level;
    pc.Boosts->items.push_back(boost);
}

}  // namespace vr::testing
