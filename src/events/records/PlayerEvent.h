#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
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

    template <class V>
    void Fields(V& v) {
        v("EventId", EventId);
        v("LastKeyAwardedTime", LastKeyAwardedTime);
        v("TotalChestsEarned", TotalChestsEarned);
        v("EventRewardsCollected", EventRewardsCollected);
        v("EventKeyBoost", EventKeyBoost);
        v("EventChestBoost", EventChestBoost);
    }
};

}  // namespace vr
