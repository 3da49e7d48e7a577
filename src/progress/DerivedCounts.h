#pragma once

// The counts that derived history metrics and derived achievements read from
// the party's state; one rule for both. Missing records count 0.

#include "progress/records/MetricCategory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vr {

class FirebasePlayerDataVariable;
struct CharacterParty;
struct PartyDungeons;
struct DungeonChain;
struct DungeonSet;

// The catalogue sizes a derived counter shows as its total, where one is known.
struct DerivedTotals {
    std::optional<std::int64_t> Hunts;
    std::optional<std::int64_t> Collectibles;
    std::optional<std::int64_t> CollectibleSets;
    std::optional<std::int64_t> Dungeons;
    std::optional<std::int64_t> DungeonChains;
    std::optional<std::int64_t> DungeonSets;
};

struct DerivedMetric {
    std::int64_t Quantity = 0;
    std::optional<std::int64_t> Total;
};

struct DerivedCounts {
    const CharacterParty* Party = nullptr;
    const PartyDungeons* Dungeons = nullptr;
    FirebasePlayerDataVariable* PlayerData = nullptr;
    const std::vector<std::shared_ptr<DungeonChain>>* Chains = nullptr;
    const std::vector<std::shared_ptr<DungeonSet>>* Sets = nullptr;

    // The highest completed quest-line tier over every character's branches.
    std::int64_t HighestQuestTier() const;
    std::int64_t HuntsComplete() const;
    // Acquired collectibles found at least once.
    std::int64_t CollectiblesFound() const;
    std::int64_t SetsComplete() const;
    // The sum of every dungeon record's completions.
    std::int64_t DungeonRuns() const;
    // Dungeon records completed at least once.
    std::int64_t DungeonsComplete() const;
    std::int64_t DungeonsUnlocked() const;
    // The catalogue's chains and sets whose every dungeon the party has completed at least once.
    std::int64_t DungeonChainsComplete() const;
    std::int64_t DungeonSetsComplete() const;
    std::int64_t HighestLanding() const;
    std::int64_t Renown() const;
    std::int64_t TotalRolls() const;

    // The count of a derived category with its total out of `totals`; none for a category that is
    // counted as it happens rather than derived.
    std::optional<DerivedMetric> Of(MetricCategory category, const DerivedTotals& totals = {}) const;
};

}  // namespace vr
