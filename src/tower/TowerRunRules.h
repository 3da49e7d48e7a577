#pragma once

// A climb's members made from characters; the record's own rules (floor and
// landing, the held climb) are in tower/records/TowerCombatStatus.h.

#include "tower/records/TowerCombatStatus.h"

#include <memory>

namespace vr {

struct PlayerCharacter;

// A snapshot of the character: its computed stats with current, max and
// combat value equal, its attack and defence as they are now.
TowerPartyMember MakeTowerPartyMember(const std::shared_ptr<PlayerCharacter>& character, bool isActiveAndLeader);

}  // namespace vr
