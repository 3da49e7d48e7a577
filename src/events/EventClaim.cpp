/*
 * Works out what a finished event owes the player, without changing any player state.
 * ConsolidateEventRewards walks the leaderboards, lets ChooseRewardTier pick at most one tier on
 * each, and sums that tier's rows into a ClaimRewards. ClaimOffered is a separate test that the
 * sums do not consult.
 */
#include "events/EventClaim.h"

#include "common/Debug.h"
#include "events/records/PlayerEvent.h"

#include <algorithm>
#include <limits>

namespace vr {

std::int64_t ClaimRewards::Of(DungeonRewardItemType kind) const {
    for (const auto& [k, n] : totals) {
        if (k == kind) {
            return n;
        }
    }
    return 0;
}

// Keeps one entry per kind: a repeated kind adds to its entry in place, so renown 50, chest 1,
// renown 30 gives renown 80, chest 1.
void ClaimRewards::Add(DungeonRewardItemType kind, std::int64_t quantity) {
    for (auto& [k, n] : totals) {
        if (k == kind) {
            n += quantity;
            return;
        }
    }
    totals.emplace_back(kind, quantity);
}

const EventReward* ChooseRewardTier(const std::vector<std::shared_ptr<EventReward>>& tiers,
                                    const PlayerLeaderboardStatus* standing) {
    if (!standing) {
        return nullptr;
    }
    const auto percentile = standing->Percentile();
    for (const auto& tier : tiers) {
        if (!tier) {
            continue;
        }
        // A MaxRank of 0 means the tier has no rank condition, and a rank below 1 meets none. Rank
        // and percentile are tried on each tier before the next, so an earlier percentile tier
        // wins over a later rank tier.
        if (tier->MaxRank != 0 && standing->Rank >= 1 && standing->Rank <= tier->MaxRank) {
            return tier.get();
        }
        // With tiers of MaxRank 10 and then MaxPercentile 0.25, a standing of rank 12 and
        // percentile 0.2 fails the first on rank, skips its percentile of 0, and is paid by the
        // second.
        if (tier->MaxPercentile != 0.0f && percentile && *percentile > 0.0f &&
            *percentile <= tier->MaxPercentile) {
            return tier.get();
        }
    }
    return nullptr;
}

void AddLeaderboardRewards(ClaimRewards& rewards, const std::vector<std::shared_ptr<EventReward>>& tiers,
                           const PlayerLeaderboardStatus* standing) {
    const EventReward* tier = ChooseRewardTier(tiers, standing);
    if (!tier) {
        return;
    }
    for (const auto& reward : tier->rewards) {
        // A reward whose row did not resolve is skipped, and the tier's other rewards still count.
        if (!reward || !reward->Item.Row) {
            continue;
        }
        rewards.Add(reward->Item.Row->RewardItemType(), reward->Item.Row->Quantity());
    }
}

ClaimRewards ConsolidateEventRewards(DungeonEvent& event, const LeaderboardGroup& standings) {
    ClaimRewards rewards;
    Debug::LogFormat("OverallRewards Count {0}", event.OverallRewards().size());
    AddLeaderboardRewards(rewards, event.OverallRewards(), standings.Find("overall"));
    for (const auto& dungeon : event.Dungeons()) {
        if (dungeon) {
            // A dungeon in which the player has no standing adds nothing, because ChooseRewardTier
            // returns no tier for a null standing.
            AddLeaderboardRewards(rewards, dungeon->EventRewards(), standings.Find(dungeon->IdKey));
        }
    }
    return rewards;
}

bool ClaimOffered(const DungeonEvent* previous, const PlayerEvent* record) {
    return previous && previous->LeaderboardFinalized && record && record->EventId == previous->IdKey &&
           !record->EventRewardsCollected && record->TotalRuns() >= 1;
}

std::int64_t BoostedChestCount(std::int64_t n, float chestBoost) {
    return n * EventBoostFactor(chestBoost);
}

}  // namespace vr
