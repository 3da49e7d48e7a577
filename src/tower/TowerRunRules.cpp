/*
 * Builds the tower's copy of a character, whose figures do not follow later changes to the
 * character's own.
 */
#include "tower/TowerRunRules.h"

#include "characters/records/PlayerCharacter.h"


namespace vr {

TowerPartyMember MakeTowerPartyMember(const std::shared_ptr<PlayerCharacter>& character, bool isActiveAndLeader) {
    TowerPartyMember member;
    member.Character = character;
    member.isActive = member.isLeader = isActiveAndLeader;
    member.partyAFBuff.SetValue(BigDecimal(0));
    // Without a character the member keeps only its flags and a zero buff; key, stats, attack and
    // defence stay at their defaults.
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

}  // namespace vr
