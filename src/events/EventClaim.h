#pragma once

// The end-of-event reward: per leaderboard ("overall" and one per event
// dungeon) the first tier, in list order, that the player's standing meets
// by rank, else by percentile; the paying tiers' rows summed by kind in the
// order kinds first appear. Only renown and gacha chests are paid.

#include "dungeons/records/DungeonRewardTable.h"
#include "events/records/DungeonEvent.h"
#include "events/records/LeaderboardGroup.h"
#include "events/records/PlayerEvent.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace vr {

struct ClaimRewards {
    // Kind and summed quantity, in order of first appearance.
    std::vector<std::pair<DungeonRewardItemType, std::int64_t>> totals;

    std::int64_t Of(DungeonRewardItemType kind) const;
    void Add(DungeonRewardItemType kind, std::int64_t quantity);
};

// The tier that pays for this standing, or none.
const EventReward* ChooseRewardTier(const std::vector<std::shared_ptr<EventReward>>& tiers,
                                    const PlayerLeaderboardStatus* standing);

// Adds the paying tier of one leaderboard to rewards.
void AddLeaderboardRewards(ClaimRewards& rewards, const std::vector<std::shared_ptr<EventReward>>& tiers,
                           const PlayerLeaderboardStatus* standing);

// The overall leaderboard, then each dungeon's in the event's order.
ClaimRewards ConsolidateEventRewards(DungeonEvent& event, const LeaderboardGroup& standings);

// Whether the end-of-event claim is offered: the previous event's results
// are final, the player's record is that event's own (the claim is written
// under it), not yet collected, and holds at least one run.
bool ClaimOffered(const DungeonEvent* previous, const PlayerEvent* record);

// The chests paid for n: times the whole part of a boost above 1.
std::int64_t BoostedChestCount(std::int64_t n, float chestBoost);

}  // namespace vr
