#pragma once

#include "loot/records/RewardHistoryItem.h"

#include <algorithm>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct DungeonSimpleInfo;

// The party's record of one unlocked dungeon; its identity is its dungeon id.
struct PartyDungeonInfo {
    std::string DungeonIdKey;
    std::int64_t LastCompletedTime = 0;
    std::int32_t TimesCompleted = 0;
    std::int32_t TimesFled = 0;
    std::int32_t TimesFailed = 0;
    std::int32_t LastRoomFailedIn = 0;
    std::int32_t HighestRoomReached = 0;
    // The catalogue summary of the dungeon; linked at load, never saved.
    std::shared_ptr<const DungeonSimpleInfo> Info;
    std::vector<std::shared_ptr<RewardHistoryItem>> PendingRewards;

    bool HasPendingRewards() const { return !PendingRewards.empty(); }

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

// True when the text holds nothing but white space.
inline bool IsBlankDungeonId(const std::string& id) {
    return id.find_first_not_of(" \t\r\n\f\v") == std::string::npos;
}

// Identity by dungeon id: the same record, or two records whose ids are
// equal and not blank; a missing record or a blank id is never equal to
// another record.
inline bool SameDungeon(const PartyDungeonInfo* a, const PartyDungeonInfo* b) {
    if (a == b) {
        return true;
    }
    if (!a || !b || IsBlankDungeonId(a->DungeonIdKey) || IsBlankDungeonId(b->DungeonIdKey)) {
        return false;
    }
    return a->DungeonIdKey == b->DungeonIdKey;
}

// The party's unlocked dungeons (file "PartyDungeons.json").
struct PartyDungeons {
    std::vector<std::shared_ptr<PartyDungeonInfo>> dungeonInfo;

    std::vector<std::shared_ptr<PartyDungeonInfo>>& DungeonInfo() { return dungeonInfo; }
    const std::vector<std::shared_ptr<PartyDungeonInfo>>& DungeonInfo() const { return dungeonInfo; }

    // Keeps the first of records with the same dungeon, in order.
    void SetDungeonInfo(const std::vector<std::shared_ptr<PartyDungeonInfo>>& records) {
        std::vector<std::shared_ptr<PartyDungeonInfo>> kept;
        for (const auto& record : records) {
            if (std::none_of(kept.begin(), kept.end(),
                             [&](const auto& k) { return SameDungeon(k.get(), record.get()); })) {
                kept.push_back(record);
            }
        }
        dungeonInfo = std::move(kept);
    }

    // The first record of the dungeon, or none.
    std::shared_ptr<PartyDungeonInfo> Find(const std::string& dungeonId) const {
        for (const auto& record : dungeonInfo) {
            if (record && record->DungeonIdKey == dungeonId) {
                return record;
            }
        }
        return nullptr;
    }

    // A copy: the pending rewards of every record, in record order.
    std::vector<std::shared_ptr<RewardHistoryItem>> AllPendingDungeonRewards() const {
        std::vector<std::shared_ptr<RewardHistoryItem>> all;
        for (const auto& record : dungeonInfo) {
            if (record) {
                all.insert(all.end(), record->PendingRewards.begin(), record->PendingRewards.end());
            }
        }
        return all;
    }

    bool AnyDungeonsAttempted() const {
        return std::any_of(dungeonInfo.begin(), dungeonInfo.end(), [](const auto& d) {
            return d && (d->TimesCompleted >= 1 || d->TimesFailed >= 1 || d->TimesFled > 0);
        });
    }

    template <class V>
    void Fields(V& v) {
        v("dungeonInfo", dungeonInfo);
    }
};

}  // namespace vr
