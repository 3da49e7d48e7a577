#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// The party's record of one unlocked dungeon.
struct PartyDungeonInfo {
    std::string DungeonIdKey;
    std::int64_t LastCompletedTime = 0;
    std::int32_t TimesCompleted = 0;
    std::int32_t TimesFled = 0;
    std::int32_t TimesFailed = 0;
    std::int32_t LastRoomFailedIn = 0;
    std::int32_t HighestRoomReached = 0;
    std::vector<std::shared_ptr<RewardHistoryItem>> PendingRewards;

    template <class V>
    void Fields(V& v) {
        v("DungeonIdKey", DungeonIdKey);
        v("LastCompletedTime", LastCompletedTime);
        v("TimesCompleted", TimesCompleted);
        v("TimesFled", TimesFled);
        v("TimesFailed", TimesFailed);
        v("LastRoomFailedIn", LastRoomFailedIn);
        v("HighestRoomReached", HighestRoomReached);
        v("PendingRewards", PendingRewards);
    }
};

// The party's unlocked dungeons (file "PartyDungeons.json").
struct PartyDungeons {
    std::vector<std::shared_ptr<PartyDungeonInfo>> dungeonInfo;

    std::vector<std::shared_ptr<PartyDungeonInfo>>& DungeonInfo() { return dungeonInfo; }

    template <class V>
    void Fields(V& v) {
        v("dungeonInfo", dungeonInfo);
    }
};

}  // namespace vr
