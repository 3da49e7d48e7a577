/*
 * Runs CoreDataManager over four sets, three gem lists and one config, with packaged files in a
 * temporary assets folder. Most tests write the packaged files and cloud seeds first, connect,
 * start the load and then step cloud and engine until the loaded event arrives. The ids in the
 * holders and the captured log tell whether a set came from its package or from the fallback
 * getter. Listeners count the loaded signals and keep the progress values, and a counter stands in
 * for the linking step, so a test can check that each happened the right number of times.
 */
#include "CatalogueTestSupport.h"

#include "data/catalogue/CoreDataManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

class CountingListener : public IBasicGameEventListener<> {
public:
    void OnEventRaised() override { ++count; }
    int count = 0;
};

// Keeps the values in the order they were raised, so a test can check both the number of reports
// and their growth.
class ProgressListener : public IBasicGameEventListener<float> {
public:
    void OnEventRaised(float value) override { values.push_back(value); }
    std::vector<float> values;
};

// A loader with three gem sets and one config set over the packaged files of
// a temporary assets folder; fallbacks go through the real getter template
// against the local cloud.
class CoreDataManagerTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        // The scene owns the component. The fixture keeps a plain pointer, valid while the engine
        // member lives.
        manager = &engine.GetScene().CreateRoot("Core").AddComponent<CoreDataManager>();
        manager->SetStreamingAssetsRoot(DataFolder() / "assets");
        manager->SE_AnimateLoadingBar = &progressEvent;
        manager->SE_CoreGameDataLoaded = &loadedEvent;
        manager->SO_DataVersionsConfig = &versions;
        manager->SO_PlayerDataVersion = &version;
        // Replaces real linking with a counter, so tests can tell how often a load reached that
        // step.
        manager->Linker = [this] { ++links; };
        // Registered before a test can start a load, because a load whose sets are already filled
        // signals inside the LoadCoreData call.
        loadedEvent.RegisterListener(loaded);
        progressEvent.RegisterListener(progress);
        for (int i = 0; i < 3; ++i) {
            AddGemSet(i);
        }
        // This fallback completes at once without filling the holder. With the packaged
        // Tuning.json gone, the set therefore ends with no value, which the failure test relies
        // on.
        auto config = std::make_unique<ConfigCoreDataSet<TuningVariable>>(
            tuningHolder, [](IDataSource*) { return engine::CompletedTask(); });
        config->Name = "Tuning";
        config->Folder = "Conf/t";
        config->File = "Tuning.json";
        // Tilesets is 2, so the packaged file belongs in v/v1/Conf/t/2, while the gem sets use
        // Races and folder 3.
        config->Version = &DataVersionsConfig::Tilesets;
        config->CompletionEvent = &events[3];
        config->Lines = {"Loading tuning from streaming assets", "tuning LOADED",
                         "tuning not in streaming assets, loading from firebase", "UNABLE TO LOAD TUNING"};
        manager->AddSet(std::move(config));
    }

    void AddGemSet(int i) {
        // A reference to the array slot, so the assignment below fills gemHolders[i] itself before
        // the set and its fallback use it.
        GemListVariable*& holder = gemHolders[i];
        holder = &gemStorage[i];
        const std::string name = "gems" + std::to_string(i);
        auto set = std::make_unique<ListCoreDataSet<GemListVariable>>(holder, [this, i](IDataSource*) {
            auto source = GemSource();
            // cachePaths is a fixture member, so the characters behind c_str() outlive this call.
            // The fallback reads the entry when it runs, by which time the assignment below the
            // lambda has been made.
            source.CachePath = cachePaths[i].c_str();
            source.CloudNode = {"Treasure", "Gems" + std::to_string(i)};
            return GetListSet<GemListVariable, Gem>(context, *gemHolders[i], source, GemId());
        });
        cachePaths[i] = "Gems/g" + std::to_string(i);
        set->Name = name;
        set->Folder = cachePaths[i];
        set->File = "gems.json";
        set->Version = &DataVersionsConfig::Races;
        set->CompletionEvent = &events[i];
        set->Lines = {"Loading " + name + " from streaming assets", name + " LOADED",
                      name + " not in streaming assets, loading from firebase", "UNABLE TO LOAD " + name};
        manager->AddSet(std::move(set));
    }

    void Package(const std::string& relative, const std::string& text) {
        cloud::testing::WriteFile(DataFolder() / "assets" / relative, text);
    }

    void PackageAll() {
        for (int i = 0; i < 3; ++i) {
            // For i = 1 this writes v/v1/Gems/g1/3/gems.json with the single id p1. The p marks
            // packaged data, and the cloud seeds use c, so an id shows its source.
            Package("v/v1/Gems/g" + std::to_string(i) + "/3/gems.json",
                    R"({"Items": [{"IdKey": "p)" + std::to_string(i) + R"(", "Weight": 1}]})");
        }
        Package("v/v1/Conf/t/2/Tuning.json", R"({"Speed": 3})");
    }

    // Stops at the first loaded signal or when the frames run out. It does not assert, so callers
    // check loaded.count themselves.
    void RunUntilLoaded(int frames = 40) {
        for (int i = 0; i < frames && loaded.count == 0; ++i) {
            Cloud().Update();
            engine.Frame(0.02f);
        }
    }

    engine::Engine engine;
    CoreDataManager* manager = nullptr;
    GameEvent loadedEvent;
    GameEventFloat progressEvent;
    CountingListener loaded;
    ProgressListener progress;
    // Completion events: 0 to 2 belong to the gem sets and 3 to the config set.
    GameEvent events[4];
    GemListVariable gemStorage[3];
    GemListVariable* gemHolders[3] = {};
    std::string cachePaths[3];
    TuningVariable tuningStorage;
    TuningVariable* tuningHolder = &tuningStorage;
    int links = 0;
};

TEST_F(CoreDataManagerTest, PackagedSetsLoadLinkAndSignalOnceWithProgressGrowingWithTheSetsDone) {
    PackageAll();
    Connect();
    engine::Log::Capture log;
    manager->LoadCoreData();
    RunUntilLoaded();
    ASSERT_EQ(loaded.count, 1);
    EXPECT_EQ(links, 1);
    // Each report is the sets done so far × 0.5 ÷ the number of sets.
    EXPECT_EQ(progress.values, (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f}));
    EXPECT_TRUE(log.Contains("gems2 LOADED"));
    EXPECT_TRUE(log.Contains("tuning LOADED"));
    EXPECT_FALSE(log.Contains("UNABLE TO LOAD"));
    EXPECT_EQ(IdsOf(gemStorage[1].Values()), (std::vector<std::string>{"p1"}));
    EXPECT_EQ(tuningStorage.Value->Speed, 3);
}

// The holders are filled beforehand, so the load needs neither files nor cloud and must signal
// before the call returns. A completion arriving afterwards must not signal or link again, but a
// second LoadCoreData starts a new round and does both once more.
TEST_F(CoreDataManagerTest, AllSetsPresentSignalsInsideTheCallOncePerLoad) {
    for (auto& holder : gemStorage) {
        holder.SetValues(
            std::make_shared<std::vector<std::shared_ptr<Gem>>>(1, std::make_shared<Gem>(Gem{"x", 0})));
    }
    tuningStorage.Value = std::make_shared<Tuning>();
    manager->LoadCoreData();
    EXPECT_EQ(loaded.count, 1);
    manager->AddDependencyComplete(&events[0]);
    EXPECT_EQ(loaded.count, 1) << "a late completion in the same load";
    EXPECT_EQ(links, 1);
    // Sets that were already present still report progress, one value for each of the four.
    EXPECT_EQ(progress.values.size(), 4u);
    manager->LoadCoreData();
    EXPECT_EQ(loaded.count, 2);
    EXPECT_EQ(links, 2);
}

TEST_F(CoreDataManagerTest, MissingPackagedSetComesFromTheCloudAndThenFromTheCache) {
    PackageAll();
    // Removing one file leaves the other sets packaged, so the fallback is tested for gems1 alone.
    std::filesystem::remove(DataFolder() / "assets" / "v/v1/Gems/g1/3/gems.json");
    Seed("CoreData/v1/Treasure/Gems1", R"({"c1": {"Weight": 4}})");
    Connect();
    engine::Log::Capture log;
    manager->LoadCoreData();
    RunUntilLoaded();
    ASSERT_EQ(loaded.count, 1);
    // The id c1 is the key of the cloud entry, as the seeded object holds just a weight.
    EXPECT_EQ(IdsOf(gemStorage[1].Values()), (std::vector<std::string>{"c1"}));
    EXPECT_TRUE(log.Contains("gems1 not in streaming assets, loading from firebase"));
    // The fallback getter also stores its result in the cache, under folder 3 for Races.
    EXPECT_TRUE(engine::Files::FileExists(CacheRoot() / "v1/Gems/g1/3/gems.json"));
}

// The three gem sets finish and report, but the config stays empty, so neither the fourth progress
// value nor the loaded signal may come. The run uses up its 30 frames because nothing ends it
// early.
TEST_F(CoreDataManagerTest, SetThatNoSourceFillsLogsItsErrorAndWithholdsTheSignal) {
    PackageAll();
    std::filesystem::remove(DataFolder() / "assets" / "v/v1/Conf/t/2/Tuning.json");
    Connect();
    engine::Log::Capture log;
    manager->LoadCoreData();
    RunUntilLoaded(30);
    EXPECT_EQ(loaded.count, 0);
    EXPECT_TRUE(log.Contains("UNABLE TO LOAD TUNING"));
    EXPECT_EQ(progress.values.size(), 3u);
}

// A packaged file that parses but holds no items counts as not loaded, so the list must come from
// the cloud node instead.
TEST_F(CoreDataManagerTest, EmptyPackagedListFallsBackToTheGetter) {
    PackageAll();
    Package("v/v1/Gems/g0/3/gems.json", R"({"Items": []})");
    Seed("CoreData/v1/Treasure/Gems0", R"({"c0": {"Weight": 4}})");
    Connect();
    manager->LoadCoreData();
    RunUntilLoaded();
    EXPECT_EQ(IdsOf(gemStorage[0].Values()), (std::vector<std::string>{"c0"}));
}

// The path is relative to the streaming assets root and starts with the fixed folder v. The folder
// argument may itself contain slashes, which are kept.
TEST(CoreDataManagerPath, PackagedPathJoinsVersionFolderVersionAndFile) {
    EXPECT_EQ(
        CoreDataManager::GetPathForStreamingAssets("Default", "Tpwer/Tribute/tts", 12, "TributeTables.json"),
        "v/Default/Tpwer/Tribute/tts/12/TributeTables.json");
}

}  // namespace
}  // namespace vr::testing
