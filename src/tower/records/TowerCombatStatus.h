#pragma once

#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/MemberFactors.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct PlayerCharacter;

struct TowerEncounter {
    bool BattleCommenced = false;
    std::int32_t Landing = 0;
    std::int32_t Floor = 0;
    std::int32_t EncounterNumber = 0;
    std::shared_ptr<InstancedNpcCharacter> CurrentOpponent;
    bool OpponentTurn = false;

    template <class V>
    void Fields(V& v) {
        v("BattleCommenced", BattleCommenced);
        v("Landing", Landing);
        v("Floor", Floor);
        v("EncounterNumber", EncounterNumber);
        v("CurrentOpponent", CurrentOpponent);
        v("OpponentTurn", OpponentTurn);
    }

    // Floor = (number - 1) div EPF + 1, landing = (number - 1) div EPF div FPL; a
    // setting below 1 counts as 1.
    void UpdateFloorAndLanding(int encountersPerFloor, int floorsPerLanding);
    // Whether the encounter is the last of its floor (its tile is the tileset's final one).
    bool LastOfFloor(int encountersPerFloor) const;
};

// The encounters of the whole tower: the climb ends when the encounter of this
// number is won.
std::int64_t TowerTopEncounter(int encountersPerFloor, int floorsPerLanding, int landings);

// The first encounter of a climb started at landing `landing` (0 = the bottom,
// where no encounter is set up yet), with its floor and landing.
TowerEncounter TowerStartEncounter(int landing, int encountersPerFloor, int floorsPerLanding);

// The floor within its landing, 1 to floorsPerLanding.
int TowerFloorInLanding(int floor, int floorsPerLanding);

// One climbing member: a snapshot of a character taken at the run start.
struct TowerPartyMember : MemberFactors {
    std::shared_ptr<PlayerCharacter> Character;
    std::string IdKey;
    bool isActive = false;
    bool isLeader = false;
    std::vector<BaseStat> stats;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("isActive", isActive);
        v("isLeader", isLeader);
        v("stats", stats);
        FactorFields(v);
    }
};

// The state of the current tower climb (file "TowerCombatStatus.json").
struct TowerCombatStatus {
    std::shared_ptr<TowerEncounter> currentEncounter;
    std::vector<std::shared_ptr<TowerPartyMember>> partyMembers;

    template <class V>
    void Fields(V& v) {
        v("currentEncounter", currentEncounter);
        v("partyMembers", partyMembers);
    }

    // Drops the encounter and empties the party: no climb is held.
    void Reset();
};

// Whether a record is a climb: a member and a fought encounter. A record paused
// before its first encounter was set up is not one.
bool IsHeldRun(const TowerCombatStatus& status);

}  // namespace vr
