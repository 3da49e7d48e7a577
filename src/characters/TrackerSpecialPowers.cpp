// The load chain's special-power step: the active character's powers first
// (with its worn gear), then every other character's.

#include "characters/PlayerCharacterTracker.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/Debug.h"
#include "data/gateway/IDataSource.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"

#include <string>

namespace vr {

namespace {

// Builds one log line of keys and levels, such as "A 2, B 1". Null entries are passed over, and
// "none" stands for an empty list.
std::string Describe(const PlayerCharacterSpecialPowers& powers) {
    std::string text;
    for (const auto& power : powers.Powers()) {
        if (!power) {
            continue;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += power->SpecialIdKey + " " + std::to_string(power->CurrentPowerLevel);
    }
    return text.empty() ? "none" : text;
}

}  // namespace

void PlayerCharacterTracker::BuildSpecialPowers(const std::shared_ptr<PlayerCharacter>& active,
                                                const std::shared_ptr<CharacterParty>& party) {
    // Characters without a bound class or race are skipped and keep the powers they have, so this
    // step has to follow BindClassAndRace.
    const auto build = [this](const std::shared_ptr<PlayerCharacter>& pc) {
        if (!pc || !pc->CharClass || !pc->CharRace) {
            return;
        }
        // The special-power feature comes first when present. If it returns null, the current
        // powers stay and storage is not asked; storage supplies the base powers only when the
        // feature is missing.
        if (Neighbours.GetCharacterSpecialPowers) {
            if (auto powers = Neighbours.GetCharacterSpecialPowers(pc->KeyId)) {
                pc->specialPowers = std::move(powers);
            }
        } else if (IDataSource* gateway = gameDataGateway()) {
            pc->specialPowers = gateway->GetBaseSpecialPowers(pc);
        }
        Debug::LogFormat("Special powers of {0}: {1}", pc->KeyId, Describe(*pc->SpecialPowers()));
    };
    build(active);
    AnalyticsLogLoad("ActiveCharSpecPowers");
    for (const auto& pc : party->AllCharacters()) {
        // The active character was built above and is recognised by object, so it is not built
        // twice.
        if (pc && pc != active) {
            build(pc);
        }
    }
    AnalyticsLogLoad("PartyMembersSpecialPowersLoaded");
}

}  // namespace vr
