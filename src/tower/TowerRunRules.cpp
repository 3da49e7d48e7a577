#include "tower/TowerRunRules.h"

#include "characters/records/PlayerCharacter.h"

#include <algorithm>

namespace vr {

TowerPartyMember MakeTowerPartyMember(const std::shared_ptr<PlayerCharacter>& character, bool isActiveAndLeader) {
    TowerPartyMember member;
    member.Character = character;
    member.isActive = member.isLeader = isActiveAndLeader;
    member.partyAFBuff.SetValue(BigDecimal(0));
    if (!character) {
        return member;
    }
    member.IdKey = character->KeyId;
    for (const BaseStat& stat : character->computedStats) {
        member.stats.emplace_back(stat.Stat, stat.current, stat.current, stat.current);
    }
    member.CurrentAF.SetValue(character->Attack.Value());
    member.CurrentDF.SetValue(character->Defense.Value());
    return member;
}

void UpdateFloorAndLanding(TowerEncounter& encounter, int encountersPerFloor, int floorsPerLanding) {
    const int epf = std::max(encountersPerFloor, 1);
    const int fpl = std::max(floorsPerLanding, 1);
    encounter.Floor = (encounter.EncounterNumber - 1) / epf + 1;
    encounter.Landing = (encounter.EncounterNumber - 1) / epf / fpl;
}

bool IsHeldRun(const TowerCombatStatus& status) {
    return !status.partyMembers.empty() && status.currentEncounter && status.currentEncounter->EncounterNumber > 0;
}

}  // namespace vr
