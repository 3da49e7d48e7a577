#pragma once

// The plain rules of a climb's record: its members made from characters and
// the floor and landing of an encounter number.

#include "tower/records/TowerCombatStatus.h"

#include <memory>

namespace vr {

struct PlayerCharacter;

// A snapshot of the character: its computed stats with current, max and
// combat value equal, its attack and defence as they are now.
TowerPartyMember MakeTowerPartyMember(const std::shared_ptr<PlayerCharacter>& character, bool isActiveAndLeader);

// Floor = (number - 1) div EPF + 1, landing = (number - 1) div EPF div FPL.
void UpdateFloorAndLanding(TowerEncounter& encounter, int encountersPerFloor, int floorsPerLanding);

// Whether a stored record is a climb to resume: a member and a fought encounter.
bool IsHeldRun(const TowerCombatStatus& status);

}  // namespace vr
