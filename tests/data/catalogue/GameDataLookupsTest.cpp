/*
 * Looks up records by id through the gateway, with the catalogue installed over a sample cloud
 * seed, and checks how they are linked, cached and answered again. A lookup can be answered from
 * memory, from the cache folder or from the cloud; pointer identity, a restart through Start and
 * an offline cloud tell these apart. Await drives the cloud and the engine until a lookup ends.
 * The choice of a daily roll row is also tested directly on hand-made levels, without a gateway.
 */
#include "data/catalogue/CatalogueInstaller.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/catalogue/DataVersionsConfig.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/GatewayLookupStores.h"
#include "data/gateway/GatewayRoot.h"
#include "data/gateway/JsonMixedSODataSource.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "combat/records/Tileset.h"
#include "framework/Variables.h"
#include "platform/cloud/CloudTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <regex>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;

// The gateway with the catalogue installed over the sample cloud seed; every
// set version of the seed is 1, the data version "v1".
class GameDataLookupsTest : public cloud::testing::LocalCloudTest {
protected:
    // Replaces the v1.json of the base fixture with the sample CoreData.json, which holds the
    // whole tree. The persistent path must be set as here, because Cache() looks for the files
    // below it.
    void SetUp() override {
        LocalCloudTest::SetUp();
        fs::remove(SeedFolder() / "CoreData" / "v1.json");
        fs::copy_file(fs::path(VR_ASSETS_DIR) / "cloud-seed" / "CoreData.json",
                      SeedFolder() / "CoreData.json", fs::copy_options::overwrite_existing);
        DataPathConstants::SetPersistentDataPath(DataFolder() / "persistent");
        SignIn();
        Start();
    }

    // A fresh run of the game: new gateway, empty memory, the same cache.
    void Start() {
        // The previous engine is destroyed here, and with it the assets it owns. Holder references
        // taken before a restart must not be used afterwards, so tests fetch them again.
        run = std::make_unique<Run>();
        auto installed = GatewayRoot::Install(run->engine, Cloud(), run->aliases);
        gateway = &installed.Gateway;
        // Works on the same engine, cloud and aliases as the gateway installed just above; the
        // lookups need both.
        InstallCatalogue(run->engine, Cloud(), run->aliases);
        auto& assets = run->engine.Assets();
        assets.GetOrCreate<StringVariableNonSerialized>("SO_PlayerDataVersion").Value = "v1";
        auto versions = std::make_shared<DataVersionsConfig>();
        // Every set version is 1, which is the "1" folder in the cache paths that the tests check.
        versions->Dungeons = versions->DungeonBaseData = versions->DungeonBosses = 1;
        versions->DungeonRewardDropTables = versions->Tilesets = versions->NPCCategories = 1;
        versions->NPCBaseData = versions->DropTables = versions->LeagueDropTables = 1;
        versions->DailyRollDropLevels = versions->DailyRollDropTables = versions->DailyRollConfig = 1;
        versions->TowerLandings = versions->QuestingAuthoredDrops = 1;
        assets.GetOrCreate<DataVersionsConfigVariable>("SO_DataVersionsConfig").Value = versions;
    }

    // Alternates cloud and engine updates, since the task advances only while both are pumped. At
    // most 500 frames of 0.02 s run, ten seconds of engine time, so a task that hangs or faults is
    // reported as a failure instead of blocking the suite.
    template <class T>
    T Await(engine::Task<T> task) {
        for (int i = 0; i < 500 && !task.IsCompleted(); ++i) {
            Cloud().Update();
            run->engine.Frame(0.02f);
        }
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.Result();
    }

    fs::path Cache() const { return DataFolder() / "persistent" / "v" / "v1"; }

    // Keeps together what a restart has to throw away; the cloud and the cache folder live outside
    // it and carry over.
    struct Run {
        engine::Engine engine;
        engine::AssetAliases aliases;
    };
    std::unique_ptr<Run> run;
    // Not owned; Start points it at the gateway of the current run, so a copy taken earlier is
    // stale after a restart.
    JsonMixedSODataSource* gateway = nullptr;
};

TEST_F(GameDataLookupsTest, DungeonFromTheCloudIsLinkedCachedWithItsItemRowsAndReadsBackTheSame) {
    const auto dungeon = Await(gateway->GetDungeonById("DG_Cellar"));
    ASSERT_TRUE(dungeon);
    EXPECT_EQ(dungeon->IdKey, "DG_Cellar");
    ASSERT_TRUE(dungeon->BaseData);
    EXPECT_EQ(dungeon->BaseData->IdKey, "DBD_Standard");
    EXPECT_TRUE(dungeon->BaseData->NpcData);
    ASSERT_TRUE(dungeon->Boss);
    ASSERT_TRUE(dungeon->Boss->BossCategory);
    EXPECT_EQ(dungeon->Boss->BossCategory->IdKey, "NC_Vermin");
    ASSERT_TRUE(dungeon->Tileset);
    EXPECT_EQ(dungeon->Tileset->IdKey, "TS_Cellar");
    ASSERT_EQ(dungeon->npcCategories.size(), 2u);
    EXPECT_EQ(dungeon->npcCategories[1]->IdKey, "NC_Goblins");
    // The row's dynamic type tells the kind of reward. The second reward has no row at all, and
    // that gap has to survive the cache as well.
    EXPECT_TRUE(dynamic_cast<TableItemCurrency*>(dungeon->Reward1.Item.Row.get()));
    EXPECT_FALSE(dungeon->Reward2.Item.Row);
    EXPECT_TRUE(dynamic_cast<TableItemKey*>(dungeon->Reward3.Item.Row.get()));

    // Each dungeon has a folder of its own, with one subfolder for each reward row; rw2 is missing
    // because that reward is empty.
    const fs::path folder = Cache() / "Dungeons" / "d" / "1" / "DG_Cellar";
    EXPECT_TRUE(fs::exists(folder / "DG_Cellar.json"));
    EXPECT_TRUE(fs::exists(folder / "rw1" / "rw.json"));
    EXPECT_FALSE(fs::exists(folder / "rw2"));
    EXPECT_TRUE(fs::exists(folder / "rw3" / "rw.json"));

    // Memory is empty and the cloud is offline from here on, so the disk is the only source left.
    // The linked base data and boss must therefore come from the cache too.
    Start();
    Cloud().SetOffline(true);
    const auto cached = Await(gateway->GetDungeonById("DG_Cellar"));
    ASSERT_TRUE(cached);
    // A different object proves that the record was built anew and not handed over from the first
    // run.
    EXPECT_NE(cached, dungeon);
    const auto* gold = dynamic_cast<TableItemCurrency*>(cached->Reward1.Item.Row.get());
    ASSERT_TRUE(gold);
    // The amount is checked along with the type, so a row restored with default values would be
    // noticed.
    EXPECT_EQ(gold->Quantity(), 500);
    EXPECT_FALSE(cached->Reward2.Item.Row);
    EXPECT_TRUE(dynamic_cast<TableItemKey*>(cached->Reward3.Item.Row.get()));
    EXPECT_TRUE(cached->BaseData);
    EXPECT_TRUE(cached->Boss);
}

TEST_F(GameDataLookupsTest, SecondCallWhileTheFirstRunsWaitsAndGetsTheSameLinkedRecord) {
    // All four calls start before anything is pumped, so the second of each pair meets a lookup
    // still under way.
    auto first = gateway->GetDungeonById("DG_Catacombs");
    auto second = gateway->GetDungeonById("DG_Catacombs");
    auto firstKey = gateway->GetDungeonKeyById("DG_Catacombs");
    auto secondKey = gateway->GetDungeonKeyById("DG_Catacombs");
    const auto a = Await(first);
    const auto b = Await(second);
    ASSERT_TRUE(a);
    // The same pointer, not just equal content: the waiting call receives the record of the first
    // one, with its links already set.
    EXPECT_EQ(a, b);
    EXPECT_TRUE(b->BaseData);
    EXPECT_TRUE(b->Boss);
    EXPECT_EQ(Await(firstKey), Await(secondKey));
    EXPECT_EQ(Await(firstKey)->DungeonId, "DG_Catacombs");
    // Memory answers at once from now on.
    auto third = gateway->GetDungeonById("DG_Catacombs");
    // Checked without pumping a frame, so the answer has to be there when the call returns.
    EXPECT_TRUE(third.IsCompleted());
    EXPECT_EQ(third.Result(), a);
}

TEST_F(GameDataLookupsTest, RecordsTheCloudLacksAreAnsweredWithoutAnyCacheWrite) {
    EXPECT_FALSE(Await(gateway->GetDungeonById("DG_Nowhere")));
    // The seed has DG_Cellar; ids are compared with their case, so the lower-case spelling finds
    // nothing.
    EXPECT_FALSE(Await(gateway->GetDungeonById("dg_cellar")));
    EXPECT_FALSE(Await(gateway->GetDungeonKeyById("DG_Nowhere")));
    EXPECT_FALSE(Await(gateway->GetEnhancedDropTableById("NoDrop")));
    EXPECT_FALSE(Await(gateway->GetEventCollectibleSetById("ECS_None")));
    // Reward tables differ from the other lookups: an unknown id gives an empty table that carries
    // the requested id, not null. Callers have to test rewardTypes, and the empty table is not
    // written to the cache.
    const auto table = Await(gateway->GetDungeonDropTableById("DRT_Nowhere"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->KeyId, "DRT_Nowhere");
    EXPECT_TRUE(table->rewardTypes.empty());
    EXPECT_FALSE(fs::exists(Cache() / "Dungeons" / "drptbl" / "1" / "DRT_Nowhere.json"));
    EXPECT_FALSE(fs::exists(Cache() / "Dungeons" / "d" / "1" / "DG_Nowhere" / "DG_Nowhere.json"));
    EXPECT_FALSE(fs::exists(Cache() / "Rewards" / "edt" / "1" / "NoDrop.json"));
}

TEST_F(GameDataLookupsTest, RewardTableRowsReadTheSameFromTheCloudAndFromTheCache) {
    const auto fromCloud = Await(gateway->GetDungeonDropTableById("DRT_Cellar"));
    ASSERT_TRUE(fromCloud);
    ASSERT_FALSE(fromCloud->rewardTypes.empty());
    // A second object for the same id shows that the cloud's table was not kept in memory and that
    // this call read the file. From here on memory holds the table, as the last line of the test
    // checks.
    const auto fromCache = Await(gateway->GetDungeonDropTableById("DRT_Cellar"));
    ASSERT_TRUE(fromCache);
    EXPECT_NE(fromCache, fromCloud);
    ASSERT_EQ(fromCache->rewardTypes.size(), fromCloud->rewardTypes.size());
    for (std::size_t i = 0; i < fromCloud->rewardTypes.size(); ++i) {
        // Bound to references first, so that typeid below sees the dynamic type of each row and
        // not the type of the pointer.
        const auto& cloudRow = *fromCloud->rewardTypes[i].Row;
        const auto& cacheRow = *fromCache->rewardTypes[i].Row;
        EXPECT_EQ(typeid(cloudRow), typeid(cacheRow)) << i;
        EXPECT_EQ(cloudRow.RewardItemType(), cacheRow.RewardItemType()) << i;
        EXPECT_EQ(cloudRow.WeightRating(), cacheRow.WeightRating()) << i;
    }
    EXPECT_TRUE(dynamic_cast<const TableItemGear*>(fromCache->rewardTypes[0].Row.get()));
    EXPECT_EQ(Await(gateway->GetDungeonDropTableById("DRT_Cellar")), fromCache);
}

TEST_F(GameDataLookupsTest, CategoryTablesAreKeptPerCategoryAndCachedUnderIt) {
    const auto table = Await(gateway->GetCategoryDropTableById("WywaLeague1", "LeagueTables"));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->IdKey, "WywaLeague1");
    EXPECT_TRUE(fs::exists(Cache() / "Rewards" / "LeagueTables" / "1" / "WywaLeague1.json"));
    // The category is matched with its case, although the table id is right and the table is
    // already in memory under the other spelling.
    EXPECT_FALSE(Await(gateway->GetCategoryDropTableById("WywaLeague1", "leaguetables")));
    // The failed lookup in between must not have disturbed the table kept for LeagueTables.
    EXPECT_EQ(Await(gateway->GetCategoryDropTableById("WywaLeague1", "LeagueTables")), table);
}

TEST_F(GameDataLookupsTest, EnhancedTablesAndCollectibleSetsTakeTheRequestedIds) {
    for (const char* id : {"RoyalDrop", "GachaDrop"}) {
        const auto table = Await(gateway->GetEnhancedDropTableById(id));
        ASSERT_TRUE(table) << id;
        EXPECT_EQ(table->IdKey, id);
        EXPECT_TRUE(fs::exists(Cache() / "Rewards" / "edt" / "1" / (std::string(id) + ".json"))) << id;
    }
    const auto set = Await(gateway->GetEventCollectibleSetById("ECS_Harvest"));
    ASSERT_TRUE(set);
    EXPECT_EQ(set->IdKey, "ECS_Harvest");
    ASSERT_FALSE(set->values.empty());
    for (const auto& collectible : set->values) {
        // Each member of the set is given the id that was asked for, so a collectible can be
        // traced back to its set.
        EXPECT_EQ(collectible->SetId, "ECS_Harvest");
        EXPECT_FALSE(collectible->keyId.empty());
    }
    EXPECT_EQ(Await(gateway->GetEventCollectibleSetById("ECS_Harvest")), set);
}

TEST_F(GameDataLookupsTest, IdsThatAreNoPathComponentAreRefusedWithALogLine) {
    // Covers a step to the parent folder, a separator inside the id, a bare parent name and a
    // space.
    for (const char* id : {"../DG_Cellar", "DG/Cellar", "..", "a b"}) {
        // A new capture for each id, so the line logged for one cannot satisfy the check for the
        // next.
        engine::Log::Capture log;
        EXPECT_FALSE(Await(gateway->GetDungeonById(id))) << id;
        EXPECT_FALSE(Await(gateway->GetDungeonKeyById(id))) << id;
        EXPECT_FALSE(Await(gateway->GetDungeonDropTableById(id))) << id;
        // Here the table id is valid and the category is the bad part, since both end up in the
        // cache path.
        EXPECT_FALSE(Await(gateway->GetCategoryDropTableById("WywaLeague1", id))) << id;
        EXPECT_TRUE(log.Contains("Refused")) << id;
    }
}

TEST_F(GameDataLookupsTest, DailyRollTierAndTableFollowTheSeedLevels) {
    // Seed: level 0 rows (0: DR_Tier1, 3: DR_Tier2, 7: DR_Tier3); level 30 rows (0: DR_Tier2, 3: DR_Tier3,
    // 7: DR_Tier4).
    EXPECT_EQ(Await(gateway->GetDailyRollTierByStreak(3, 0)), 2);
    // 45 rolls select level 30, and a streak of 5 reaches its threshold 3. That row names
    // DR_Tier3, yet the tier is 2, because the tier is the row's position in its level and not the
    // number in the name.
    EXPECT_EQ(Await(gateway->GetDailyRollTierByStreak(5, 45)), 2);
    EXPECT_EQ(Await(gateway->GetDailyRollTierByStreak(1, 29)), 1);
    // No level starts at or below -1 rolls. The tier then falls back to 1, while the table lookup
    // at the end of the test returns null for the same input.
    EXPECT_EQ(Await(gateway->GetDailyRollTierByStreak(0, -1)), 1);
    // Level 30 applies from exactly 30 rolls, and a streak of 9 passes its last threshold, 7.
    const auto table = Await(gateway->GetDailyRollTableByStreak(9, 30));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->IdKey, "DR_Tier4");
    EXPECT_FALSE(Await(gateway->GetDailyRollTableByStreak(0, -1)));
}

// Input and expected result for one choice; tier is the stored position counted from one.
struct RollCase {
    int streak;
    int totalRolls;
    int tier;  // 0: no row
};

class DailyRollChoiceTest : public ::testing::TestWithParam<RollCase> {};

// Builds a level whose rows keep the given order and are named after their threshold, such as
// "T3". No drop tables are attached, because the choice looks only at the numbers.
std::shared_ptr<DropLevel> Level(int minTotalRolls, std::vector<int> thresholds) {
    auto level = std::make_shared<DropLevel>();
    level->MinTotalRolls = minTotalRolls;
    for (const int threshold : thresholds) {
        level->Tables.push_back(DropLevelItem{threshold, "T" + std::to_string(threshold), nullptr});
    }
    return level;
}

TEST_P(DailyRollChoiceTest, PicksTheGreatestLevelAndThresholdNotAboveAndCountsTheStoredPosition) {
    // The third level is unsorted and has the threshold 3 twice, so the choice can rely neither on
    // order nor on unique thresholds.
    const std::vector<std::shared_ptr<DropLevel>> levels{Level(0, {0, 3, 7}), Level(30, {0, 5}),
                                                         Level(60, {7, 0, 3, 3})};
    const auto choice = ChooseDailyRollRow(levels, GetParam().streak, GetParam().totalRolls);
    if (GetParam().tier == 0) {
        EXPECT_FALSE(choice);
        return;
    }
    ASSERT_TRUE(choice);
    // Index counts from zero and the tier from one.
    EXPECT_EQ(static_cast<int>(choice->Index) + 1, GetParam().tier);
}

// A streak of 5 at 60 rolls compares 7, 0, 3, 3: the greatest value not above 5 is 3, first stored
// at index 2, so the tier is 3. A streak of 9 at 61 rolls takes the 7 at index 0 and gives tier 1.
// With -1 rolls no level fits.
INSTANTIATE_TEST_SUITE_P(Cases, DailyRollChoiceTest,
                         ::testing::Values(RollCase{5, 29, 2}, RollCase{7, 29, 3}, RollCase{4, 30, 1},
                                           RollCase{5, 30, 2}, RollCase{0, -1, 0}, RollCase{5, 60, 3},
                                           RollCase{2, 60, 2}, RollCase{9, 61, 1}));

// 300 characters exceed the usual limit of 255 bytes for a file name. The lookups must still
// finish with null and leave a log line instead of faulting.
TEST_F(GameDataLookupsTest, IdTooLongForTheFileSystemIsACacheMissNotAFault) {
    const std::string id(300, 'T');
    engine::Log::Capture log;
    EXPECT_FALSE(Await(gateway->GetTilesetById(id)));
    EXPECT_FALSE(Await(gateway->GetDungeonById(id)));
    EXPECT_TRUE(log.Contains("Game-data cache") || log.Contains("refused the path component")) << log.Text();
}

TEST_F(GameDataLookupsTest, TowerLandingsTakeTheirTilesetsFromTheHolderElseByIdAndTwoOfOneIdFail) {
    auto& holders = run->engine.Assets().GetOrCreate<GameDataHolders>("GameDataHolders");
    // The tileset holder has not been filled by this test yet, so each landing has to get its
    // tileset through a lookup by id.
    Await(gateway->GetTowerLandings());
    const auto& landings = *holders.SO_TowerLandings->Values();
    ASSERT_FALSE(landings.empty());
    for (const auto& landing : landings) {
        ASSERT_TRUE(landing->Tileset) << "fetched by id: " << landing->TilesetId;
        EXPECT_EQ(landing->Tileset->IdKey, landing->TilesetId);
    }

    Start();
    auto& fresh = run->engine.Assets().GetOrCreate<GameDataHolders>("GameDataHolders");
    auto held = std::make_shared<Tileset>();
    held->IdKey = "TS_Tower";
    // Put straight into the holder's list before the landings are fetched. Comparing pointers
    // below then shows that this object was used and not one from the cache or the cloud.
    fresh.SO_Tilesets->Values()->push_back(held);
    Await(gateway->GetTowerLandings());
    for (const auto& landing : *fresh.SO_TowerLandings->Values()) {
        EXPECT_EQ(landing->Tileset, held) << "the holder's tileset first";
    }

    Start();
    auto& twice = run->engine.Assets().GetOrCreate<GameDataHolders>("GameDataHolders");
    // Two separate objects with one id, so a search by id finds more than one match.
    for (int i = 0; i < 2; ++i) {
        auto same = std::make_shared<Tileset>();
        same->IdKey = "TS_Tower";
        twice.SO_Tilesets->Values()->push_back(same);
    }
    auto task = gateway->GetTowerLandings();
    // Pumps by hand because Await would report the expected fault as a test failure.
    for (int i = 0; i < 500 && !task.IsCompleted(); ++i) {
        Cloud().Update();
        run->engine.Frame(0.02f);
    }
    EXPECT_TRUE(task.IsFaulted()) << "two tilesets of one id leave the choice open";
}

TEST_F(GameDataLookupsTest, AuthoredDropsNameTheirDropByTheirOwnIdFromTheCloudAndFromTheCache) {
    // The first pass reads the cloud and the second the cache file, which has been altered in
    // between.
    for (int runs = 0; runs < 2; ++runs) {
        const auto drops = Await(gateway->GetQuestingAuthoredDrops());
        ASSERT_FALSE(drops.empty());
        for (const auto& drop : drops) {
            EXPECT_EQ(drop->Drop.IdKey, drop->IdKey()) << (runs == 0 ? "cloud" : "cache");
        }
        const auto file = Cache() / "Quest" / "adrp" / "1" / "AuthoredDrops.json";
        ASSERT_TRUE(fs::exists(file));
        // A cache written before the drops took their ids.
        const std::string text = engine::Files::ReadText(file);
        // Puts "stale_" in front of every IdKey value, so "IdKey": "A" becomes "IdKey": "stale_A";
        // $1 restores the matched text up to the opening quote. The next pass then reads altered
        // ids, and the two ids of each drop must still agree.
        engine::Files::WriteAtomic(file,
                                   std::regex_replace(text, std::regex(R"(("IdKey"\s*:\s*"))"), "$1stale_"));
        // Empties memory; otherwise the second pass could be answered without opening the altered
        // file.
        Start();
    }
}

}  // namespace
}  // namespace vr::testing
