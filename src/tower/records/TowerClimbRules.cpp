// The rules of a climb's record that every manager, fight and view reads.

#include "tower/records/TowerCombatStatus.h"

#include <algorithm>

namespace vr {

// Taking 1 off first keeps the last encounter on its own floor. With 10 per floor and 5 floors per
// landing, encounter 50 gives floor 5, landing 0, and encounter 51 gives floor 6, landing 1.
void TowerEncounter::UpdateFloorAndLanding(int encountersPerFloor, int floorsPerLanding) {
    const int epf = std::max(encountersPerFloor, 1);
    const int fpl = std::max(floorsPerLanding, 1);
    Floor = (EncounterNumber - 1) / epf + 1;
    Landing = (EncounterNumber - 1) / epf / fpl;
}

// Number 0 passes too, so ask this about an encounter that is set up.
bool TowerEncounter::LastOfFloor(int encountersPerFloor) const {
    return EncounterNumber % std::max(encountersPerFloor, 1) == 0;
}

std::int64_t TowerTopEncounter(int encountersPerFloor, int floorsPerLanding, int landings) {
    // The cast comes first so that the whole product is worked out in 64 bits.
    return static_cast<std::int64_t>(std::max(encountersPerFloor, 1)) * std::max(floorsPerLanding, 1) *
           std::max(landings, 0);
}

TowerEncounter TowerStartEncounter(int landing, int encountersPerFloor, int floorsPerLanding) {
    TowerEncounter encounter;
    encounter.Landing = std::max(landing, 0);
    // Set by hand, since with one encounter per floor the formula would turn number 0 into floor
    // 0.
    if (encounter.Landing < 1) {
        encounter.Floor = 1;
        encounter.EncounterNumber = 0;
        return encounter;
    }
    const int epf = std::max(encountersPerFloor, 1);
    const int fpl = std::max(floorsPerLanding, 1);
    // Landing 2 with 5 floors of 10 encounters starts at 2 * 5 * 10 + 1 = 101, on floor 11.
    encounter.EncounterNumber = encounter.Landing * fpl * epf + 1;
    encounter.UpdateFloorAndLanding(epf, fpl);
    return encounter;
}

int TowerFloorInLanding(int floor, int floorsPerLanding) {
    if (floorsPerLanding <= 0) {
        return floor;
    }
    // With 5 floors, floor 5 leaves 0 and is shown as 5, while floor 6 is shown as 1.
    const int within = floor % floorsPerLanding;
    return within == 0 ? floorsPerLanding : within;
}

void TowerCombatStatus::Reset() {
    currentEncounter.reset();
    partyMembers.clear();
}

bool IsHeldRun(const TowerCombatStatus& status) {
    return !status.partyMembers.empty() && status.currentEncounter && status.currentEncounter->EncounterNumber > 0;
}

}  // namespace vr
