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
};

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
};

}  // namespace vr
