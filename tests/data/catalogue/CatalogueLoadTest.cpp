/*
 * Runs the catalogue's start-up load from end to end against a local cloud and a private copy of
 * the packaged data. SetUp prepares the folders and reads the data versions from the seed;
 * LoadOnce then builds a fresh engine, loads until the loaded signal and leaves the result in
 * holders. A set is taken from the packaged files, the cache of an earlier run or the cloud, and
 * the tests remove or damage files to force each road. The log text shows which road was taken, so
 * the assertions depend on its exact wording.
 */
#include "data/catalogue/CatalogueInstaller.h"
#include "data/catalogue/CoreDataManager.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/catalogue/DataVersionsConfig.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/GatewayRoot.h"
#include "gear/records/InstancedItem.h"
#include "framework/GameEvent.h"
#include "framework/Variables.h"
#include "platform/cloud/CloudTestSupport.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RecordJson.h"
#include "questing/records/QuestingAuthoredDrop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;

// Describes just the part of the seed needed here. The names passed to the visitor in Fields are
// the JSON keys, so they must match the seed's spelling.
struct SeedVersion {
    DataVersionsConfig DataVersions;
    template <class V>
    void Fields(V& v) {
        v("DataVersions", DataVersions);
    }
};
struct SeedRoot {
    SeedVersion v1;
    template <class V>
    void Fields(V& v) {
        v("v1", v1);
    }
};

// Counts instead of setting a flag, so a signal raised twice in the same step would show as 2.
class Counter : public IBasicGameEventListener<> {
public:
    void OnEventRaised() override { ++count; }
    int count = 0;
};

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// text, which then fails in the caller's check.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int Occurrences(const std::string& text, const std::string& fragment) {
    int count = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
        ++count;
    }
    return count;
}

// The whole catalogue installed over the gateway, reading a copy of the
// packaged files and the cloud seed of the sample game.
class CatalogueLoadTest : public cloud::testing::LocalCloudTest {
protected:
    // The order matters: the base fixture comes first, the seed files must be in place before the
    // versions are read from them, and signing in comes last.
    void SetUp() override {
        LocalCloudTest::SetUp();
        fs::remove(SeedFolder() / "CoreData" / "v1.json");
        for (const char* seed : {"CoreData.json", "TmpData.json"}) {
            fs::copy_file(fs::path(VR_ASSETS_DIR) / "cloud-seed" / seed, SeedFolder() / seed,
                          fs::copy_options::overwrite_existing);
        }
        fs::create_directories(Packaged());
        // Tests delete and overwrite files below this folder, so they work on a copy and the
        // assets in the source tree stay intact.
        fs::copy(fs::path(VR_ASSETS_DIR) / "v", Packaged() / "v", fs::copy_options::recursive);
        // Keeps the cache inside the test's own data folder, apart from the packaged files, so a
        // test can change one without the other.
        DataPathConstants::SetPersistentDataPath(DataFolder() / "persistent");
        versions =
            engine::RecordJson::FromJson<SeedRoot>(ReadAll(SeedFolder() / "CoreData.json"))->v1.DataVersions;
        SignIn();
    }

    fs::path Packaged() const { return DataFolder() / "packaged"; }

    // One run of the game's start: a fresh engine with the gateway and the
    // catalogue, the sign-in's version choice, then the load to its signal.
    struct Run {
        engine::Engine engine;
        engine::AssetAliases aliases;
        Counter loaded;
        std::string log;
    };

    // Goes through the start-up in its required order: gateway, catalogue, data root, version
    // choice, listener, load. Calling it again in one test gives a new engine over the same
    // folders, so files cached by the first run are there for the second.
    std::unique_ptr<Run> LoadOnce() {
        auto run = std::make_unique<Run>();
        GatewayRoot::Install(run->engine, Cloud(), run->aliases);
        auto installed = InstallCatalogue(run->engine, Cloud(), run->aliases);
        installed.Manager.SetStreamingAssetsRoot(Packaged());
        auto& assets = run->engine.Assets();
        // Stands in for the version choice made at sign-in, which has to be set before the load
        // because the file paths contain the version numbers.
        assets.GetOrCreate<StringVariableNonSerialized>("SO_PlayerDataVersion").Value = "v1";
        assets.GetOrCreate<DataVersionsConfigVariable>("SO_DataVersionsConfig").Value =
            std::make_shared<DataVersionsConfig>(versions);
        // Registered before the load starts, so that a signal raised early is counted too.
        assets.GetOrCreate<GameEvent>("SE_CoreGameDataLoaded").RegisterListener(run->loaded);
        engine::Log::Capture log;
        installed.Manager.LoadCoreData();
        // The load needs both the cloud and the engine to be driven. The loop stops at the signal
        // or after 200 steps of 0.02 seconds, 4 seconds of game time; on a timeout the count stays
        // 0 and the caller's ASSERT prints the log.
        for (int i = 0; i < 200 && run->loaded.count == 0; ++i) {
            Cloud().Update();
            run->engine.Frame(0.02f);
        }
        run->log = log.Text();
        // Points at the latest run, so a second LoadOnce replaces what the test sees.
        holders = &installed.Holders;
        return run;
    }

    fs::path RacesPackaged() const {
        return Packaged() / "v" / "v1" / "Character" / "rcs" / std::to_string(versions.Races) / "Races.json";
    }
    // Has the same tail as the packaged path but lies under the persistent folder. The version
    // number is a folder name, so data of another version would be looked up elsewhere.
    fs::path RacesCache() const {
        return DataFolder() / "persistent" / "v" / "v1" / "Character" / "rcs" /
               std::to_string(versions.Races) / "Races.json";
    }

    DataVersionsConfig versions;
    GameDataHolders* holders = nullptr;
};

TEST_F(CatalogueLoadTest, AllFortySetsLoadFromThePackagedFilesThenLinkAndSignalOnce) {
    auto run = LoadOnce();
    ASSERT_EQ(run->loaded.count, 1) << run->log;
    // The leading space and the full word keep this from matching UNABLE TO LOAD, which is counted
    // separately.
    EXPECT_EQ(Occurrences(run->log, " LOADED"), 40) << run->log;
    EXPECT_EQ(Occurrences(run->log, "UNABLE TO LOAD"), 0) << run->log;
    EXPECT_EQ(Occurrences(run->log, "not in streaming assets"), 0) << run->log;

    const auto& races = *holders->SO_Races->Values();
    ASSERT_FALSE(races.empty());
    for (const auto& race : races) {
        // An empty id means that the race has no special; a filled one must have been resolved to
        // the record with that id.
        if (!race->InnateSpecialId.empty()) {
            ASSERT_TRUE(race->InnateSpecial) << race->KeyId;
            EXPECT_EQ(race->InnateSpecial->IdKey, race->InnateSpecialId);
        }
    }
    // The check on the moves passes trivially for a class without moves, so one class known to
    // have some must be seen as well.
    bool warriorHasMoves = false;
    for (const auto& cls : *holders->SO_CharacterClasses->Values()) {
        for (const auto& move : cls->Moves) {
            EXPECT_EQ(move->AssociatedClassId, cls->KeyId);
        }
        warriorHasMoves = warriorHasMoves || (cls->KeyId == "Warrior" && !cls->Moves.empty());
    }
    EXPECT_TRUE(warriorHasMoves);
    for (const auto& item : holders->SO_SlottedGear->AllGear()) {
        EXPECT_NE(item->Slot, LootSlot::NotSet) << item->IdKey;
    }
    for (const auto& landing : *holders->SO_TowerLandings->Values()) {
        EXPECT_TRUE(landing->TilesetId.empty() || landing->Tileset) << landing->TilesetId;
    }
}

TEST_F(CatalogueLoadTest, PackagedAuthoredDropsAreNamedByTheirOuterIdAsOnTheOtherRoads) {
    auto run = LoadOnce();
    ASSERT_EQ(run->loaded.count, 1) << run->log;
    const auto& drops = *holders->SO_QuestingAuthoredDrops->Values();
    ASSERT_FALSE(drops.empty());
    for (const auto& drop : drops) {
        // The packaged text carries the prefix AD_ on the inner id, and loading must replace it
        // with the outer id so that lookups agree wherever the set came from.
        EXPECT_EQ(drop->Drop.IdKey, drop->IdKey()) << "the packaged file writes AD_" << drop->IdKey();
    }
}

TEST_F(CatalogueLoadTest, SetMissingFromThePackageComesFromTheCloudIsCachedAndReadFromTheCacheNextRun) {
    fs::remove(RacesPackaged());
    {
        auto run = LoadOnce();
        ASSERT_EQ(run->loaded.count, 1) << run->log;
        EXPECT_NE(run->log.find("races not in streaming assets, loading from firebase"), std::string::npos);
        EXPECT_NE(run->log.find("races LOADED"), std::string::npos);
        EXPECT_EQ(Occurrences(run->log, "UNABLE TO LOAD"), 0) << run->log;
        EXPECT_EQ(holders->SO_Races->Values()->size(), 3u);
        ASSERT_TRUE(fs::exists(RacesCache()));
    }
    // The next run must take the cached file, not the cloud: leave one race in it.
    const std::string cached = ReadAll(RacesCache());
    auto races = engine::RecordJson::FromJson<JsonHelper<Race>::Wrapper>(cached);
    ASSERT_TRUE(races);
    // Cutting the list to one race proves something only if there was more than one before.
    ASSERT_GE(races->Items.size(), 2u);
    races->Items.resize(1);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the next run reads it.
    std::ofstream(RacesCache(), std::ios::trunc) << engine::RecordJson::ToJson(*races, true);

    auto run = LoadOnce();
    ASSERT_EQ(run->loaded.count, 1) << run->log;
    // The packaged file is still missing and the cloud holds 3 races, so a single race can only
    // have come from the shortened cache.
    ASSERT_EQ(holders->SO_Races->Values()->size(), 1u);
    EXPECT_EQ(holders->SO_Races->Values()->front()->KeyId, races->Items.front()->KeyId);
}

// No package and no cache exist here, so the 40 missing notes must be matched by 40 loaded sets,
// with the cloud as the one source left.
TEST_F(CatalogueLoadTest, WithEveryPackagedSetRemovedTheCatalogueLoadsWholeFromTheCloud) {
    fs::remove_all(Packaged() / "v");
    auto run = LoadOnce();
    ASSERT_EQ(run->loaded.count, 1) << run->log;
    EXPECT_EQ(Occurrences(run->log, " LOADED"), 40) << run->log;
    EXPECT_EQ(Occurrences(run->log, "UNABLE TO LOAD"), 0) << run->log;
    EXPECT_EQ(Occurrences(run->log, "not in streaming assets"), 40) << run->log;
    EXPECT_FALSE(holders->SO_VrcMessages->Values()->empty()) << "the message templates come from the seed";
    ASSERT_TRUE(holders->SO_CombatConfig->Value);
}

TEST_F(CatalogueLoadTest, DamagedPackagedFileIsReportedWithItsFullPathAndTheSetComesFromTheCloud) {
    // The text breaks off after a key, so the file exists and opens but cannot be parsed. That is
    // a different road from a missing file.
    std::ofstream(RacesPackaged(), std::ios::trunc) << "{\"Items\": [{\"KeyId\": ";
    auto run = LoadOnce();
    ASSERT_EQ(run->loaded.count, 1) << run->log;
    EXPECT_EQ(holders->SO_Races->Values()->size(), 3u);
    // Pending reports have to be written out before the file is read.
    Cloud().Flush();
    const std::string reports = ReadAll(Cloud().Folder() / "crash-reports.jsonl");
    // The path is normalised and written with forward slashes to match the form used in the
    // report.
    EXPECT_NE(reports.find("Invalid Json File " + RacesPackaged().lexically_normal().generic_string() + ". "),
              std::string::npos)
        << reports;
}

}  // namespace
}  // namespace vr::testing
