/*
 * Derives answers from the party's stored lists and counters: who is in the current party, which
 * moves it brings, what balances remain and which motivations its hunt prizes favour. The lists
 * are built anew on each call, so they follow changes to the record. BindHuntRewards links prizes
 * to the catalogue; MotivationCounts then feeds Top2Motivations, which feeds the party title.
 * ElementBalance and CurrentTowerNumber can write to the record while being read.
 */
#include "characters/records/CharacterParty.h"

#include "common/BlankText.h"
#include "common/CheckedMath.h"
#include "hunts/records/MotivationHelpers.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <cctype>

namespace vr {

std::vector<std::shared_ptr<PlayerCharacter>> CharacterParty::AllCharacters() const {
    std::vector<std::shared_ptr<PlayerCharacter>> all(heroes);
    all.insert(all.end(), members.begin(), members.end());
    return all;
}

std::vector<std::shared_ptr<PlayerCharacter>> CharacterParty::CurrentParty() const {
    std::vector<std::shared_ptr<PlayerCharacter>> all = AllCharacters();
    // Empty slots must go before the sort, whose comparison dereferences both pointers.
    std::erase(all, nullptr);
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return a->LastActivatedDate > b->LastActivatedDate;
    });
    if (all.size() > 5) {
        all.resize(5);
    }
    return all;
}

std::vector<std::shared_ptr<InstancedMove>> CharacterParty::CurrentPartyMoves() const {
    std::vector<std::shared_ptr<InstancedMove>> moves;
    // CurrentParty has already dropped null characters, but null entries inside a move list are
    // passed on, so callers must check each move.
    for (const auto& pc : CurrentParty()) {
        moves.insert(moves.end(), pc->moves.begin(), pc->moves.end());
    }
    return moves;
}

const QMBigInteger& CharacterParty::ElementBalance() {
    // The returned reference shows the balance as of the latest call; it does not follow later
    // changes to the two counters until this runs again.
    elementBalance.SetValue(elementEarned.Value() - elementSpent.Value());
    return elementBalance;
}

std::int32_t CharacterParty::EveBoltsBalance() const {
    // Wraps as the counters' own 32-bit arithmetic does, without overflow.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(EveBoltsAcquired) -
                                     static_cast<std::uint32_t>(EveBoltsSpent));
}

bool CharacterParty::HasAutoEnchant() const {
    return std::any_of(activatedUpgrades.begin(), activatedUpgrades.end(), [](const auto& upgrade) {
        // The answer comes from the activated upgrades, not from the record's AutoEnchant flag. An
        // upgrade with no stacks counts as not held.
        return upgrade && upgrade->UpgradeIdKey == "AutoEnchant" && upgrade->Stacks > 0;
    });
}

void CharacterParty::BindHuntRewards(const std::vector<std::shared_ptr<MotivationCollectible>>& catalogue) {
    for (const auto& prize : acquiredHuntRewards) {
        if (!prize) {
            continue;
        }
        const auto entry = std::find_if(catalogue.begin(), catalogue.end(),
                                        [&prize](const auto& c) { return c && c->keyId == prize->KeyId; });
        // A key absent from the catalogue clears any earlier link, so binding again with another
        // catalogue leaves no stale entry behind.
        prize->Collectible = entry == catalogue.end() ? nullptr : *entry;
    }
}

std::vector<MotivationCount> CharacterParty::MotivationCounts() const {
    std::vector<MotivationCount> counts;
    for (const auto& prize : acquiredHuntRewards) {
        if (!prize || !prize->Collectible) {
            continue;
        }
        const Motivation motivation = prize->Collectible->Motivation;
        auto row = std::find_if(counts.begin(), counts.end(),
                                [motivation](const MotivationCount& c) { return c.Motivation == motivation; });
        if (row == counts.end()) {
            row = counts.insert(counts.end(), MotivationCount{motivation, 0});
        }
        // Prizes of motivation A with quantity 2, B with 1 and A with 3 give the rows A 5, B 1.
        row->Count = WrapAdd32(row->Count, prize->QuantityFound);
    }
    return counts;
}

std::vector<MotivationCount> CharacterParty::Top2Motivations() const {
    std::vector<MotivationCount> counts = MotivationCounts();
    std::stable_sort(counts.begin(), counts.end(),
                     [](const MotivationCount& a, const MotivationCount& b) { return a.Count > b.Count; });
    if (counts.size() > 2) {
        counts.resize(2);
    }
    return counts;
}

std::optional<MotivationCount> CharacterParty::TopMotivation() const {
    const std::vector<MotivationCount> top = Top2Motivations();
    if (top.empty()) {
        return std::nullopt;
    }
    return top.front();
}

std::string CharacterParty::PartyTitle() const {
    const std::vector<MotivationCount> top = Top2Motivations();
    // Rows are unique per motivation, so prefix and suffix always come from two different
    // motivations.
    if (top.size() < 2) {
        return {};
    }
    return MotivationHelpers::LocalizedPartyPrefix(top[0].Motivation) + " " +
           MotivationHelpers::LocalizedPartySuffix(top[1].Motivation);
}

bool CharacterParty::OwnsGearItem(const std::string& idKey) const {
    const auto holds = [&idKey](const std::vector<std::shared_ptr<InstancedItem>>& items) {
        return std::any_of(items.begin(), items.end(),
                           [&idKey](const auto& item) { return item && item->IdKey == idKey; });
    };
    for (const auto& pc : AllCharacters()) {
        // Looks through what each character carries as well as the equipped and bonus gear, for
        // heroes and members alike, not just the current party.
        if (pc && (holds(pc->inventory) || holds(pc->CombinedGearLoadout()))) {
            return true;
        }
    }
    return false;
}

void CharacterParty::SetOwnedKeys(const std::vector<std::string>& ids) {
    std::vector<std::string> kept;
    for (const std::string& id : ids) {
        if (std::find(kept.begin(), kept.end(), id) == kept.end()) {
            kept.push_back(id);
        }
    }
    // The list is replaced only after the loop, so ids may be ownedKeys itself. Given a, b, a it
    // stores a, b.
    ownedKeys = std::move(kept);
}

std::shared_ptr<InstancedHunt> CharacterParty::GetCurrentHunt() const {
    // A hunt object with a blank key stays in the record but is reported as no hunt.
    if (!CurrentHunt || IsBlankText(CurrentHunt->KeyId)) {
        return nullptr;
    }
    return CurrentHunt;
}

QMBigInteger& CharacterParty::CurrentTowerNumber() {
    // A record read from a file without the key holds the empty text, read as 0.
    if (currentTowerNumber.Value() == BigInteger(0)) {
        // The draw is stored, so later calls return the same number until it is set back to 0.
        currentTowerNumber.SetValue(BigInteger(engine::Random::Game().Range(5, 32)));
    }
    return currentTowerNumber;
}

}  // namespace vr
