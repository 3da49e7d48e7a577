#pragma once

#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/DungeonKey.h"
#include "dungeons/records/DungeonRewardTable.h"
#include "events/records/EventCollectible.h"
#include "loot/records/DropTable.h"
#include "loot/records/EnhancedDropTable.h"
#include "progress/records/DailyRollConfig.h"
#include "progress/records/DailyRollDropTable.h"
#include "progress/records/DropLevel.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

// The gateway's memory of the records looked up by id: at most one record
// per id in each store, and a record is in its store only once it is whole
// (linked). Emptied with the gateway's locally cached data.
struct GatewayLookupStores {
    std::vector<std::shared_ptr<Dungeon>> CachedDungeons;
    std::vector<std::shared_ptr<DungeonRewardDropTable>> CachedDungeonRewardDropTables;
    std::map<std::string, std::vector<std::shared_ptr<DropTable>>> CachedLeagueDropTables;
    std::vector<std::shared_ptr<DungeonKey>> CachedDungeonKeys;
    std::vector<std::shared_ptr<DungeonBaseData>> DungeonBaseDatas;
    std::vector<std::shared_ptr<DungeonBoss>> DungeonBosses;
    std::vector<std::shared_ptr<EnhancedDropTable>> EnhancedDropTables;
    std::vector<std::shared_ptr<DailyRollDropTable>> DailyRollDropTables;
    // Used only while the gateway has no shared holder bound for them.
    std::vector<std::shared_ptr<EventCollectibleSet>> EventCollectibleSets;
    std::shared_ptr<vr::DailyRollConfig> DailyRollConfig;
};

// The row of a level's streak rows that a streak and a number of total rolls
// choose: the level with the greatest MinTotalRolls not above totalRolls,
// then its row with the greatest StreakThreshold not above the streak (the
// earlier one among equals). Index is the row's stored position.
struct DailyRollChoice {
    DropLevel* Level = nullptr;
    std::size_t Index = 0;
};
std::optional<DailyRollChoice> ChooseDailyRollRow(const std::vector<std::shared_ptr<DropLevel>>& levels,
                                                  int streak, int totalRolls);

}  // namespace vr
