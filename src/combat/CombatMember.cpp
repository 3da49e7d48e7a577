/*
 * Looks up a party member's stats and sums its attack and defence factors afresh on each call,
 * treating missing records as absent stats or zero.
 */
#include "combat/CombatMember.h"

#include "characters/records/PlayerCharacter.h"
#include "progression/records/StatRules.h"

#include <algorithm>

namespace vr {

// The first match wins. The pointer aims into the member's own vector, so writes reach the record,
// and it goes stale if the vector reallocates.
BaseStat* CombatMember::Stat(vr::Stat kind) const {
    if (!stats) {
        return nullptr;
    }
    auto it =
        std::find_if(stats->begin(), stats->end(), [kind](const BaseStat& s) { return s.Stat == kind; });
    return it == stats->end() ? nullptr : &*it;
}

bool CombatMember::IsAlive() const {
    return stats && HpAboveZero(*stats);
}

BigDecimal CombatMember::CalculatedAF() const {
    BigDecimal sum = character ? character->Attack.Value() : BigDecimal();
    if (factors) {
        sum = sum + factors->currentAFBuff.Value() + factors->partyAFBuff.Value() +
              factors->currentSpecialsAFBuff.Value();
    }
    return sum;
}

// Unlike attack, defence has no party-wide part.
BigDecimal CombatMember::CalculatedDF() const {
    BigDecimal sum = character ? character->Defense.Value() : BigDecimal();
    if (factors) {
        sum = sum + factors->currentDFBuff.Value() + factors->currentSpecialsDFBuff.Value();
    }
    return sum;
}

}  // namespace vr
