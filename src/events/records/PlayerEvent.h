#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct EventDungeon;

enum class EventStatus : int { NotSet = 0, Upcoming = 1, Avaialable = 2, Participating = 3, Ended = 4 };

// The player's record of one event dungeon ("Pds"/dungeon id), written
// whole; the linked definition is run time only.
struct PlayerEventDungeon {
    std::shared_ptr<EventDungeon> Dungeon;
    std::string DungeonId;
    std::int32_t Runs = 0;
    std::int32_t Fails = 0;
    std::int32_t Attempts = 0;
    std::int32_t Fled = 0;
    std::int32_t LastRoomFailedIn = 0;
    std::int32_t HighestRoomReached = 0;
    std::vector<std::shared_ptr<RewardHistoryItem>> PendingRewards;
    // Changed in memory since its last successful cloud write; run time only.
    bool Dirty = false;

    template <class V>
    void Fields(V& v) {
        v("DungeonId", DungeonId);
        v("Runs", Runs);
        v("Fails", Fails);
        v("Attempts", Attempts);
        v("Fled", Fled);
        v("LastRoomFailedIn", LastRoomFailedIn);
        v("HighestRoomReached", HighestRoomReached);
        v("PendingRewards", PendingRewards);
    }
};

// What a bought event boost multiplies by: its whole part once it is above 1,
// else 1 (a boost of 1 or less does nothing). Capped, so a damaged record
// cannot make a count overflow.
inline std::int64_t EventBoostFactor(float boost) {
    if (!(boost > 1.0f)) {
        return 1;
    }
    return static_cast<std::int64_t>(std::min(boost, 1000.0f));
}

// The player's record in one event ("Events"/event id/"Players"/user id).
// The dungeon records come from its child "Pds", filled by the gateway.
struct PlayerEvent {
    std::string EventId;
    std::int64_t LastKeyAwardedTime = 0;
    std::int32_t TotalChestsEarned = 0;
    bool EventRewardsCollected = false;
    float EventKeyBoost = 0.0f;
    float EventChestBoost = 0.0f;
    std::vector<std::shared_ptr<PlayerEventDungeon>> dungeons;

    std::vector<std::shared_ptr<PlayerEventDungeon>>& Dungeons() { return dungeons; }
    const std::vector<std::shared_ptr<PlayerEventDungeon>>& Dungeons() const { return dungeons; }

    // Over the dungeon records: how many were run at least once, and the sums
    // of their runs, attempts and fails (held to the 32-bit range).
    std::int32_t DungeonsRunCount() const {
        return Sum([](const PlayerEventDungeon& d) { return d.Runs > 0 ? 1 : 0; });
    }
    std::int32_t TotalRuns() const {
        return Sum([](const PlayerEventDungeon& d) { return d.Runs; });
    }
    std::int32_t TotalAttempts() const {
        return Sum([](const PlayerEventDungeon& d) { return d.Attempts; });
    }
    std::int32_t TotalFails() const {
        return Sum([](const PlayerEventDungeon& d) { return d.Fails; });
    }

    template <class V>
    void Fields(V& v) {
        v("EventId", EventId);
        v("LastKeyAwardedTime", LastKeyAwardedTime);
        v("TotalChestsEarned", TotalChestsEarned);
        v("EventRewardsCollected", EventRewardsCollected);
        v("EventKeyBoost", EventKeyBoost);
        v("EventChestBoost", EventChestBoost);
    }

private:
    template <class F>
    std::int32_t Sum(F of) const {
        std::int64_t total = 0;
        for (const auto& dungeon : dungeons) {
            total += dungeon ? of(*dungeon) : 0;
        }
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(),
                                                                   std::numeric_limits<std::int32_t>::max()));
    }
};

}  // namespace vr
