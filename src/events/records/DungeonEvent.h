#pragma once

#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonRewardTable.h"
#include "events/records/EventCollectible.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// One reward tier of a leaderboard. Its rewards arrive as a keyed node, not
// a list, so the gateway fills them; they are not part of the read form.
struct EventReward {
    std::string DisplayNameKey;
    float MaxPercentile = 0.0f;
    std::int32_t MaxRank = 0;
    std::vector<std::shared_ptr<DungeonReward>> rewards;

    std::vector<std::shared_ptr<DungeonReward>>& Rewards() { return rewards; }

    template <class V>
    void Fields(V& v) {
        v("DisplayNameKey", DisplayNameKey);
        v("MaxPercentile", MaxPercentile);
        v("MaxRank", MaxRank);
    }
};

// A dungeon of a timed event. It always counts as an event dungeon, whatever
// its stored category says.
struct EventDungeon : Dungeon {
    std::string PrereqId;
    std::int32_t SortOrder = 0;
    std::vector<std::shared_ptr<EventReward>> eventRewards;

    std::vector<std::shared_ptr<EventReward>>& EventRewards() { return eventRewards; }
    void SetEventRewards(std::vector<std::shared_ptr<EventReward>> tiers) { eventRewards = std::move(tiers); }
    static constexpr DungeonCategory EventCategory() { return DungeonCategory::Event; }

    template <class V>
    void Fields(V& v) {
        Dungeon::Fields(v);
        v("PrereqId", PrereqId);
        v("SortOrder", SortOrder);
    }
};

// One timed event as defined under "EventData". The dungeons and the overall
// reward tiers come from child nodes and are filled by the gateway; the
// collectible set is linked at run time and never stored.
struct DungeonEvent {
    std::string IdKey;
    std::string DisplayNameKey;
    std::string DescKey;
    std::string InfoKey;
    std::string Thumbnail;
    bool Disabled = false;
    std::int32_t MinBuildNumber = 0;
    std::int64_t StartSec = 0;
    std::int64_t EndSec = 0;
    bool LeaderboardFinalized = false;
    std::vector<std::shared_ptr<EventDungeon>> dungeons;
    std::string GachaTableId;
    std::string ColSetId;
    std::shared_ptr<EventCollectibleSet> CollectibleSet;
    std::string GearSetId;
    std::int32_t RunCost = 0;
    std::vector<std::shared_ptr<EventReward>> overallRewards;

    std::vector<std::shared_ptr<EventDungeon>>& Dungeons() { return dungeons; }
    const std::vector<std::shared_ptr<EventDungeon>>& Dungeons() const { return dungeons; }
    std::vector<std::shared_ptr<EventReward>>& OverallRewards() { return overallRewards; }

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("DisplayNameKey", DisplayNameKey);
        v("DescKey", DescKey);
        v("InfoKey", InfoKey);
        v("Thumbnail", Thumbnail);
        v("Disabled", Disabled);
        v("MinBuildNumber", MinBuildNumber);
        v("StartSec", StartSec);
        v("EndSec", EndSec);
        v("LeaderboardFinalized", LeaderboardFinalized);
        v("GachaTableId", GachaTableId);
        v("ColSetId", ColSetId);
        v("GearSetId", GearSetId);
        v("RunCost", RunCost);
    }
};

}  // namespace vr
