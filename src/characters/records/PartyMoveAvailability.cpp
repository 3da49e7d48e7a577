/*
 * Decides whether the current party can use a party move and records it once available. The moves
 * of the current party are gathered, then each required id must be met by one of them, directly or
 * through an equivalent, at the minimum level.
 */
#include "characters/records/CharacterParty.h"
#include "progression/records/InstancedMove.h"
#include "progression/records/PartyMove.h"

#include <algorithm>

namespace vr {

namespace {

bool StandsFor(const InstancedMove& move, const std::string& requiredId) {
    if (move.MoveId == requiredId) {
        return true;
    }
    // The conditional yields a temporary list, which the const reference keeps alive until the
    // function returns.
    const auto& equivalents = move.BaseAbility ? move.BaseAbility->HeroMoveEqs : std::vector<std::string>{};
    return std::find(equivalents.begin(), equivalents.end(), requiredId) != equivalents.end();
}

}  // namespace

bool PartyMove::IsAvailableToParty(const CharacterParty& party, int& charsQualified) const {
    charsQualified = 0;
    const std::vector<std::shared_ptr<InstancedMove>> moves = party.CurrentPartyMoves();
    for (const std::string& requiredId : RequiredMoveIds) {
        const bool met =
            std::any_of(moves.begin(), moves.end(), [&](const std::shared_ptr<InstancedMove>& m) {
                return m && StandsFor(*m, requiredId) && m->HighestLevel >= MinMoveLevel;
            });
        if (!met) {
            return false;
        }
        // Counts required ids met, not distinct characters, and stops at the first failure: with
        // three ids and the second unmet it stays at 1.
        ++charsQualified;
    }
    return true;
}

bool PartyMove::IsAvailableToParty(const CharacterParty& party) const {
    int charsQualified = 0;
    return IsAvailableToParty(party, charsQualified);
}

bool PartyMove::AcquireIfAvailable(CharacterParty& party, int& charsQualified) const {
    if (!IsAvailableToParty(party, charsQualified)) {
        return false;
    }
    std::vector<std::string>& acquired = party.acquiredPartyMoves;
    // A move already recorded is not added twice, yet the call still returns true.
    if (std::find(acquired.begin(), acquired.end(), IdKey) == acquired.end()) {
        acquired.push_back(IdKey);
    }
    return true;
}

}  // namespace vr
