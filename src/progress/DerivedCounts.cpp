/*
 * Computes counters on demand from the party, its dungeon records and the player data instead of
 * storing them. The source pointers are borrowed and may each be null, in which case the counts
 * that need them come out as 0. Of is the common entry: it maps a metric category to one of the
 * counting methods and pairs the result with a catalogue total where one applies. Nothing is
 * cached, so each call walks the records again and reflects their present state.
 */
#include "progress/DerivedCounts.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/CheckedMath.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "hunts/records/InstancedCollectible.h"
#include "questing/records/QuestBranchProgress.h"

#include <algorithm>

namespace vr {

std::int64_t DerivedCounts::HighestQuestTier() const {
    // Starting from 0 also sets the floor: a party without branches, or with only negative tiers,
    // gives 0. Branch tiers of 2, 5 and 3 across two characters give 5.
    std::int64_t highest = 0;
    if (!Party) {
        return highest;
    }
    for (const auto& pc : Party->AllCharacters()) {
        if (!pc) {
            continue;
        }
        for (const auto& branch : pc->questBranches) {
            if (branch) {
                highest = std::max<std::int64_t>(highest, branch->HighestCompletedQuestLineTier);
            }
        }
    }
    return highest;
}

std::int64_t DerivedCounts::HuntsComplete() const {
    return Party ? static_cast<std::int64_t>(Party->huntsCompleted.size()) : 0;
}

std::int64_t DerivedCounts::CollectiblesFound() const {
    if (!Party) {
        return 0;
    }
    return std::count_if(Party->acquiredCollectibles.begin(), Party->acquiredCollectibles.end(),
                         [](const auto& c) { return c && c->QuantityFound > 0; });
}

std::int64_t DerivedCounts::SetsComplete() const {
    return Party ? static_cast<std::int64_t>(Party->completedCollectibleSets.size()) : 0;
}

std::int64_t DerivedCounts::DungeonRuns() const {
    std::int64_t sum = 0;
    if (Dungeons) {
        for (const auto& record : Dungeons->DungeonInfo()) {
            if (record) {
                // The sum stops at the 64-bit limit instead of wrapping round to a negative count.
                sum = SaturatingAdd64(sum, record->TimesCompleted);
            }
        }
    }
    return sum;
}

std::int64_t DerivedCounts::DungeonsComplete() const {
    if (!Dungeons) {
        return 0;
    }
    const auto& records = Dungeons->DungeonInfo();
    // Counts records, not completions: records with 0, 3 and 1 completions give 2 here, 4 in
    // DungeonRuns and 3 in DungeonsUnlocked.
    return std::count_if(records.begin(), records.end(), [](const auto& r) { return r && r->TimesCompleted > 0; });
}

std::int64_t DerivedCounts::DungeonsUnlocked() const {
    if (!Dungeons) {
        return 0;
    }
    const auto& records = Dungeons->DungeonInfo();
    // Having a record is what makes a dungeon count as unlocked, even with no completions.
    return std::count_if(records.begin(), records.end(), [](const auto& r) { return r != nullptr; });
}

namespace {

// A group counts once all of its dungeons are won; an empty group or one naming nothing counts never.
template <class Group>
std::int64_t GroupsComplete(const std::vector<std::shared_ptr<Group>>* groups, const PartyDungeons* dungeons) {
    if (!groups || !dungeons) {
        return 0;
    }
    // Scans the records afresh for each dungeon id, so the cost grows with ids times records. An
    // id without a record counts as not won.
    const auto won = [dungeons](const std::string& id) {
        const auto& records = dungeons->DungeonInfo();
        return std::any_of(records.begin(), records.end(),
                           [&id](const auto& r) { return r && r->DungeonIdKey == id && r->TimesCompleted > 0; });
    };
    return std::count_if(groups->begin(), groups->end(), [&won](const auto& group) {
        // The emptiness test is needed because all_of is true for an empty range. A group of two
        // dungeons completed 2 and 0 times does not count.
        return group && !group->dungeonIds.empty() &&
               std::all_of(group->dungeonIds.begin(), group->dungeonIds.end(), won);
    });
}

}  // namespace

std::int64_t DerivedCounts::DungeonChainsComplete() const { return GroupsComplete(Chains, Dungeons); }

std::int64_t DerivedCounts::DungeonSetsComplete() const { return GroupsComplete(Sets, Dungeons); }

std::int64_t DerivedCounts::HighestLanding() const {
    return Party ? Party->towerStats.HighestLandingAchieved : 0;
}

std::int64_t DerivedCounts::Renown() const {
    return Party ? Party->Renown : 0;
}

std::int64_t DerivedCounts::TotalRolls() const {
    // HasValue is asked first so that Value is dereferenced only when player data is held.
    return PlayerData && PlayerData->HasValue() ? PlayerData->Value()->TotalRolls : 0;
}

std::optional<DerivedMetric> DerivedCounts::Of(MetricCategory category, const DerivedTotals& totals) const {
    using M = MetricCategory;
    // Empty braces mean the counter has no upper total to show. The other totals are passed
    // through as given, so one the caller left unset stays unset.
    switch (category) {
        case M::QuestTier: return DerivedMetric{HighestQuestTier(), {}};
        case M::HuntsComplete: return DerivedMetric{HuntsComplete(), totals.Hunts};
        case M::CollectiblesFound: return DerivedMetric{CollectiblesFound(), totals.Collectibles};
        case M::SetsComplete: return DerivedMetric{SetsComplete(), totals.CollectibleSets};
        case M::DungeonRuns: return DerivedMetric{DungeonRuns(), {}};
        case M::DungeonsComplete: return DerivedMetric{DungeonsComplete(), totals.Dungeons};
        case M::DungeonsUnlocked: return DerivedMetric{DungeonsUnlocked(), totals.Dungeons};
        case M::DungeonChainsComplete: return DerivedMetric{DungeonChainsComplete(), totals.DungeonChains};
        case M::DungeonSetsComplete: return DerivedMetric{DungeonSetsComplete(), totals.DungeonSets};
        case M::HighestLanding: return DerivedMetric{HighestLanding(), {}};
        case M::RenownReward: return DerivedMetric{Renown(), {}};
        case M::DailyRoll: return DerivedMetric{TotalRolls(), {}};
        // No value is different from a count of 0: it tells the caller to leave its record as it
        // is.
        default: return std::nullopt;
    }
}

}  // namespace vr
