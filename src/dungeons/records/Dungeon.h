#pragma once

#include "common/BlankText.h"
#include "dungeons/records/DungeonKey.h"
#include "dungeons/records/DungeonRewardTable.h"
#include "dungeons/records/Dungeonality.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct DungeonBaseData;
struct DungeonBoss;
struct NpcCategory;
struct Tileset;

// One dungeon, fetched by id; its key, summary row and record share its id.
struct Dungeon {
    std::string IdKey;
    DungeonKey KeyRequired;
    std::string DisplayNameKey;
    DungeonCategory Category = DungeonCategory::Normal;
    std::string DungeonBaseDataIdKey;
    std::shared_ptr<DungeonBaseData> BaseData;
    std::shared_ptr<vr::Tileset> Tileset;
    std::string TilesetId;
    std::string IconPath;
    std::int32_t DungeonNumber = 0;
    std::int32_t TierNumber = 0;
    std::vector<std::string> NpcCategoryIdKeys;
    std::vector<std::shared_ptr<NpcCategory>> npcCategories;
    std::int32_t RoomCount = 0;
    std::int32_t EliteInterval = 0;
    std::int32_t EliteIntervalRange = 0;
    std::string BossIdKey;
    std::shared_ptr<DungeonBoss> Boss;
    std::int32_t RoomDropInterval = 0;
    std::shared_ptr<vr::Dungeonality> Dungeonality1;
    std::string Dungeonality1Id;
    std::shared_ptr<vr::Dungeonality> Dungeonality2;
    std::string Dungeonality2Id;
    DungeonReward Reward1;
    DungeonReward Reward2;
    DungeonReward Reward3;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("KeyRequired", KeyRequired);
        v("DisplayNameKey", DisplayNameKey);
        v("Category", Category);
        v("DungeonBaseDataIdKey", DungeonBaseDataIdKey);
        v("TilesetId", TilesetId);
        v("IconPath", IconPath);
        v("DungeonNumber", DungeonNumber);
        v("TierNumber", TierNumber);
        v("NpcCategoryIdKeys", NpcCategoryIdKeys);
        v("RoomCount", RoomCount);
        v("EliteInterval", EliteInterval);
        v("EliteIntervalRange", EliteIntervalRange);
        v("BossIdKey", BossIdKey);
        v("RoomDropInterval", RoomDropInterval);
        v("Dungeonality1Id", Dungeonality1Id);
        v("Dungeonality2Id", Dungeonality2Id);
        v("Reward1", Reward1);
        v("Reward2", Reward2);
        v("Reward3", Reward3);
    }
};

// The summary row of a dungeon for lists, under its short stored names.
struct DungeonSimpleInfo {
    std::string DungeonIdKey;
    std::string nKey;
    std::string ts;
    std::string ic;
    std::int32_t rm = 0;
    std::int32_t tn = 0;
    std::string dly1;
    std::shared_ptr<vr::Dungeonality> Dungeonality1;
    std::string dly2;
    std::shared_ptr<vr::Dungeonality> Dungeonality2;
    DungeonCategory cat = DungeonCategory::Normal;

    template <class V>
    void Fields(V& v) {
        v("DungeonIdKey", DungeonIdKey);
        v("nKey", nKey);
        v("ts", ts);
        v("ic", ic);
        v("rm", rm);
        v("tn", tn);
        v("dly1", dly1);
        v("dly2", dly2);
        v("cat", cat);
    }

    friend bool operator==(const DungeonSimpleInfo& a, const DungeonSimpleInfo& b) {
        return SameRecordId(&a, &b, a.DungeonIdKey, b.DungeonIdKey);
    }
    // The catalogue lists' equality: by id, blank ones included.
    bool Equals(const DungeonSimpleInfo& other) const { return this == &other || DungeonIdKey == other.DungeonIdKey; }
};

struct PartyDungeonInfo;

// A named group of dungeons: chains and sets share the form.
struct DungeonGrouping {
    std::string idKey;
    std::string displayNameKey;
    std::vector<std::string> dungeonIds;
    // The party's records of the group's dungeons; refilled by the list screen.
    std::vector<std::shared_ptr<PartyDungeonInfo>> dungeonInfos;

    template <class V>
    void Fields(V& v) {
        v("idKey", idKey);
        v("displayNameKey", displayNameKey);
        v("dungeonIds", dungeonIds);
    }
};

// Listed under the Chain filter: dungeons unlocked one after another.
struct DungeonChain : DungeonGrouping {};

// Listed under the Special filter.
struct DungeonSet : DungeonGrouping {};

}  // namespace vr
