/*
 * Runs GetListSet and GetConfigSet against a seeded local cloud and a real cache folder, and
 * checks which source answers: the holder in memory, the cache file, or the cloud node. A test
 * seeds nodes, connects, may plant a cache file, starts a getter and pumps it with Finish before
 * it looks at the holder, the log and the disk. The cache path joins the data version, the
 * source's cache path, the set version and the file name, so a test can place or look for a file
 * exactly where the getter will.
 */
#include "CatalogueTestSupport.h"

#include "data/catalogue/records/SingleFlight.h"

#include <gtest/gtest.h>

#include <functional>

namespace vr::testing {
namespace {

// Supplies the config source for the GetConfigSet tests; the list tests take theirs from
// GemSource() and change single flags on their own copy.
class GameDataGetterTest : public CatalogueTest {
protected:
    // With data version v1 and set version 2 this source reads the cloud node
    // CoreData/v1/Config/Tuning and caches it at v1/Conf/t/2/Tuning.json.
    static GameDataSource TuningSource() {
        GameDataSource source;
        source.CachePath = "Conf/t";
        source.FileName = "Tuning.json";
        // A pointer to member, so the getter reads the set version from the current versions
        // config; this test source borrows the Tilesets counter.
        source.Version = &DataVersionsConfig::Tilesets;
        source.CloudNode = {"Config", "Tuning"};
        // The getter replaces {0} with the data version, which ConfigReadFailureLogsTheDataVersion
        // relies on.
        source.ErrorLine = "Error reading version {0} config from firebase.";
        return source;
    }
};

TEST_F(GameDataGetterTest, CloudRecordsFillTheHolderTakeTheirKeysAndAreCached) {
    // g2 stands first and carries an IdKey of its own. The holder must still list g1 before g2,
    // each named by its node key, so "other" has to be overwritten.
    Seed("CoreData/v1/Treasure/Gems", R"({"g2": {"IdKey": "other", "Weight": 2}, "g1": {"Weight": 1}})");
    Connect();
    GemListVariable holder;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(IdsOf(holder.Values()), (std::vector<std::string>{"g1", "g2"}));
    ASSERT_TRUE(engine::Files::FileExists(GemCacheFile()));
    // Reads the file back through the cache's own loader with set version 3, which proves that it
    // can be parsed and not just that it exists.
    const auto cached =
        DataHelpers<Gem>::LoadFirebaseListDataFromLocalStorage("v1", "Gems/g", 3, "gems.json");
    ASSERT_EQ(cached.size(), 2u);
    // Index 1 is g2, so its weight of 2 shows that values stayed with their keys when the order
    // changed.
    EXPECT_EQ(cached[1]->Weight, 2);
}

TEST_F(GameDataGetterTest, CacheHitMakesNoCloudReadAndLeavesTheFile) {
    // The cloud holds a different record from the cache, so a cloud read would show up as the id
    // "cloud" in the holder.
    Seed("CoreData/v1/Treasure/Gems", R"({"cloud": {"Weight": 9}})");
    Connect();
    DataHelpers<Gem>::SaveDataListToLocalStorage({std::make_shared<Gem>(Gem{"cached", 4})}, "v1", "Gems/g", 3,
                                                 "gems.json");
    // The whole text is kept because a check for existence would not notice that the getter had
    // written other content over the file.
    const auto before = engine::Files::ReadText(GemCacheFile());
    GemListVariable holder;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    EXPECT_EQ(IdsOf(holder.Values()), (std::vector<std::string>{"cached"}));
    EXPECT_EQ(engine::Files::ReadText(GemCacheFile()), before);
}

// There is no Connect and no Finish here: the returned task must already be complete when the call
// returns.
TEST_F(GameDataGetterTest, FilledHolderCompletesAtOnceWithoutTouchingDiskOrCloud) {
    GemListVariable holder;
    // A single record is enough for the holder to count as filled.
    holder.SetValues(
        std::make_shared<std::vector<std::shared_ptr<Gem>>>(1, std::make_shared<Gem>(Gem{"held", 0})));
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    // Not even the root folder may appear, so the holder has to be tested before any cache folder
    // is prepared.
    EXPECT_FALSE(engine::Files::Exists(CacheRoot()));
}

TEST_F(GameDataGetterTest, NewSetVersionDeletesOlderVersionsAndRefetches) {
    Seed("CoreData/v1/Treasure/Gems", R"({"fresh": {"Weight": 1}})");
    Connect();
    // Planted under set version 2 while the current one is 3, so the getter has to treat it as
    // outdated and not as a hit.
    DataHelpers<Gem>::SaveDataListToLocalStorage({std::make_shared<Gem>(Gem{"old", 1})}, "v1", "Gems/g", 2,
                                                 "gems.json");
    GemListVariable holder;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    EXPECT_EQ(IdsOf(holder.Values()), (std::vector<std::string>{"fresh"}));
    // parent_path() is the folder of version 2 itself, so the folder must go along with its file.
    EXPECT_FALSE(engine::Files::Exists(GemCacheFile(2).parent_path()));
    EXPECT_TRUE(engine::Files::FileExists(GemCacheFile(3)));
}

// A failed read is reported through the log alone: the task still succeeds and the holder keeps an
// empty list, so callers cannot detect the failure from the task.
TEST_F(GameDataGetterTest, FailedCloudReadLogsItsLineAndCompletes) {
    Connect();
    Cloud().SetOffline(true);
    GemListVariable holder;
    engine::Log::Capture log;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(log.Contains("Error reading gems from firebase."));
    EXPECT_TRUE(holder.Values()->empty());
}

// One row of the write table; the name becomes the suffix of the generated test.
struct WriteCase {
    const char* name;
    bool writeOnlyWhenFilled;
    bool expectFile;
};

class AbsentNodeWriteTest : public GameDataGetterTest, public ::testing::WithParamInterface<WriteCase> {};

// Nothing is seeded, so the node is absent while the cloud is reachable. That is an ordinary empty
// result and must not log the read error.
TEST_P(AbsentNodeWriteTest, AbsentNodeWritesAnEmptyListUnlessOnlyFilledSetsAreWritten) {
    Connect();
    auto source = GemSource();
    source.WriteOnlyWhenFilled = GetParam().writeOnlyWhenFilled;
    GemListVariable holder;
    engine::Log::Capture log;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, source, GemId());
    Finish(task);
    EXPECT_FALSE(log.Contains("Error reading gems"));
    EXPECT_EQ(engine::Files::FileExists(GemCacheFile()), GetParam().expectFile);
}

// With the flag false an empty list file is written; with it true the cache folder gets no file.
INSTANTIATE_TEST_SUITE_P(Flags, AbsentNodeWriteTest,
                         ::testing::Values(WriteCase{"Always", false, true},
                                           WriteCase{"OnlyFilled", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// An absent node may leave an empty list file behind, as the Always case above shows. Treating
// such a file as a miss lets records added to the cloud later still arrive.
TEST_F(GameDataGetterTest, EmptyCachedListCountsAsAMiss) {
    Seed("CoreData/v1/Treasure/Gems", R"({"g1": {"Weight": 1}})");
    Connect();
    DataHelpers<Gem>::SaveDataListToLocalStorage({}, "v1", "Gems/g", 3, "gems.json");
    GemListVariable holder;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    EXPECT_EQ(IdsOf(holder.Values()), (std::vector<std::string>{"g1"}));
}

TEST_F(GameDataGetterTest, UnreadableCacheFileIsDeletedAndTheCloudIsRead) {
    Seed("CoreData/v1/Treasure/Gems", R"({"g1": {"Weight": 1}})");
    Connect();
    // The JSON breaks off in the middle of a record, as after an interrupted write.
    cloud::testing::WriteFile(GemCacheFile(), "{\"Items\": [ {\"IdKey\": ");
    GemListVariable holder;
    engine::Log::Capture log;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(log.Contains("deleted unreadable file"));
    EXPECT_EQ(IdsOf(holder.Values()), (std::vector<std::string>{"g1"}));
    // Loading one record proves that the damaged text was replaced by the cloud's set and not
    // merely removed.
    EXPECT_EQ(DataHelpers<Gem>::LoadFirebaseListDataFromLocalStorage("v1", "Gems/g", 3, "gems.json").size(),
              1u);
}

// One child that is a number spoils the whole set, although g1 is valid. Unlike an unreachable
// cloud this faults the task, and no partial list reaches the cache.
TEST_F(GameDataGetterTest, CloudChildThatIsNoRecordFailsTheGetterAndWritesNothing) {
    Seed("CoreData/v1/Treasure/Gems", R"({"g1": {"Weight": 1}, "g2": 7})");
    Connect();
    GemListVariable holder;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    EXPECT_TRUE(task.IsFaulted());
    EXPECT_FALSE(engine::Files::FileExists(GemCacheFile()));
}

TEST_F(GameDataGetterTest, ReferenceKeptFromFirstUseFollowsNoLaterVersionButTheCacheDoes) {
    Seed("CoreData/v1/Treasure/Gems", R"({"first": {"Weight": 1}})");
    Seed("CoreData/v2/Treasure/Gems", R"({"second": {"Weight": 2}})");
    Connect();
    // Asking for the reference now binds it to v1; the change to v2 on the next line comes too
    // late to move it.
    ASSERT_TRUE(context.PlayerVersionRef().has_value());
    version.Value = "v2";
    GemListVariable holder;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    EXPECT_EQ(IdsOf(holder.Values()), (std::vector<std::string>{"first"}));
    // The cache path uses the data version at the time of the call, so records read from v1 end up
    // in the v2 folder.
    EXPECT_TRUE(engine::Files::Exists(CacheRoot() / "v2" / "Gems"));

    auto fresh = GemSource();
    // Without the kept reference a cloud read would go to v2 and return "second". The answer is
    // still "first" because the v2 cache written above is consulted before the cloud.
    fresh.KeptReference = false;
    GemListVariable other;
    auto second = GetListSet<GemListVariable, Gem>(context, other, fresh, GemId());
    Finish(second);
    EXPECT_EQ(IdsOf(other.Values()), (std::vector<std::string>{"first"})) << "the v2 cache of the first call";
}

TEST_F(GameDataGetterTest, BlankDataVersionFailsAKeptReferenceGetter) {
    Connect();
    // Two spaces, so the check has to look past whitespace and not only for an empty string.
    version.Value = "  ";
    GemListVariable holder;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    EXPECT_TRUE(task.IsFaulted());
}

TEST_F(GameDataGetterTest, DataVersionThatIsNoPathComponentIsRefusedWithALogLine) {
    Seed("CoreData/v1/Treasure/Gems", R"({"g1": {"Weight": 1}})");
    Connect();
    // Binds the cloud reference while the version is still v1, so the bad version set next matters
    // only where the cache path is built.
    ASSERT_TRUE(context.PlayerVersionRef().has_value());
    version.Value = "../escape";
    GemListVariable holder;
    engine::Log::Capture log;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    EXPECT_TRUE(log.Contains("refused the path component"));
    // Joined to the cache root, "../escape" would land beside that root; the data folder is
    // checked as well.
    EXPECT_FALSE(engine::Files::Exists(DataFolder() / "escape"));
    EXPECT_FALSE(engine::Files::Exists(CacheRoot().parent_path() / "escape"));
}

// The source appends without looking for records already present, so two real runs would leave g1,
// g2, g1, g2. The shared key "gems" makes the second call join the first run.
TEST_F(GameDataGetterTest, SecondCallWhileTheFirstRunsWaitsAndAddsNothingTwice) {
    Seed("CoreData/v1/Treasure/Gems", R"({"g1": {"Weight": 1}, "g2": {"Weight": 2}})");
    Connect();
    GemPlainListVariable holder;
    auto source = GemSource();
    source.AddWithoutPresenceTest = true;
    SingleFlight flight;
    // The lambdas capture holder, source and flight by reference, so these must outlive both
    // tasks; the two Finish calls see to that.
    auto run = [&] {
        return flight.Run<void>(
            "gems", [&] { return GetListSet<GemPlainListVariable, Gem>(context, holder, source, GemId()); });
    };
    auto first = run();
    auto second = run();
    Finish(first);
    Finish(second);
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(IdsOf(holder.Values()), (std::vector<std::string>{"g1", "g2"}));
}

TEST_F(GameDataGetterTest, ConfigFromTheCloudIsStoredAndCachedAndAbsentOneIsNotCached) {
    Seed("CoreData/v1/Config/Tuning", R"({"Speed": 5, "Mode": "fast"})");
    Connect();
    GameDataSource source = TuningSource();
    TuningVariable holder;
    auto task = GetConfigSet<TuningVariable, Tuning>(context, holder, source, &ParseWholeNode<Tuning>);
    Finish(task);
    ASSERT_TRUE(holder.Value);
    EXPECT_EQ(holder.Value->Speed, 5);
    const auto file = CacheRoot() / "v1" / "Conf" / "t" / "2" / "Tuning.json";
    EXPECT_TRUE(engine::Files::FileExists(file));

    // Reuses the source for a node that is not seeded. The file name changes too, because the
    // first half has already written Tuning.json in the same folder.
    source.CloudNode = {"Config", "Missing"};
    source.FileName = "Missing.json";
    TuningVariable absent;
    auto second = GetConfigSet<TuningVariable, Tuning>(context, absent, source, &ParseWholeNode<Tuning>);
    Finish(second);
    // An absent config leaves the holder null and writes no file, whereas a list set may cache an
    // empty list.
    EXPECT_FALSE(absent.Value);
    EXPECT_FALSE(engine::Files::Exists(file.parent_path() / "Missing.json"));
}

TEST_F(GameDataGetterTest, ConfigReadFailureLogsTheDataVersion) {
    Connect();
    Cloud().SetOffline(true);
    GameDataSource source = TuningSource();
    source.KeptReference = false;
    TuningVariable holder;
    engine::Log::Capture log;
    auto task = GetConfigSet<TuningVariable, Tuning>(context, holder, source, &ParseWholeNode<Tuning>);
    Finish(task);
    // The {0} of the error line has become v1.
    EXPECT_TRUE(log.Contains("Error reading version v1 config from firebase."));
    EXPECT_FALSE(holder.Value);
}

// An empty object is valid JSON, so the parser alone would accept it and give a config without the
// cloud's values. The getter must count it as damaged, also when whitespace and a line break stand
// between the braces.
TEST_F(GameDataGetterTest, CachedConfigThatIsAnEmptyObjectIsDamagedAndFetchedAgain) {
    Seed("CoreData/v1/Config/Tuning", R"({"Speed": 5, "Mode": "fast"})");
    Connect();
    const auto file = CacheRoot() / "v1" / "Conf" / "t" / "2" / "Tuning.json";
    for (const char* cached : {"{}", " { \n } "}) {
        // Overwrites the good file that the previous pass left, so both texts meet the same
        // starting state.
        cloud::testing::WriteFile(file, cached);
        TuningVariable holder;
        engine::Log::Capture log;
        auto task =
            GetConfigSet<TuningVariable, Tuning>(context, holder, TuningSource(), &ParseWholeNode<Tuning>);
        Finish(task);
        ASSERT_TRUE(holder.Value) << cached;
        EXPECT_EQ(holder.Value->Speed, 5) << cached;
        EXPECT_TRUE(log.Contains("deleted unreadable file")) << cached;
        // The word "fast" occurs only in the cloud seed, so finding it proves that the file was
        // written again from there.
        EXPECT_NE(engine::Files::ReadText(file).find("fast"), std::string::npos) << "written again";
    }
}

// File-system faults below the cache root, each made before the getter runs.
struct FileSystemFault {
    const char* name;
    // Called with the cache root after Connect and before the getter starts.
    std::function<void(const std::filesystem::path& cacheRoot)> make;
    bool logged = true;  // false: the cache clears it away by itself
};

class CacheFileSystemFault : public GameDataGetterTest,
                             public ::testing::WithParamInterface<FileSystemFault> {};

TEST_P(CacheFileSystemFault, IsAMissWithALogLineAndTheSetComesFromTheCloud) {
    Seed("CoreData/v1/Treasure/Gems", R"({"g1": {"Weight": 1}})");
    Connect();
    GetParam().make(CacheRoot());
    GemListVariable holder;
    engine::Log::Capture log;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, GemSource(), GemId());
    Finish(task);
    ASSERT_TRUE(task.IsCompletedSuccessfully()) << log.Text();
    EXPECT_EQ(IdsOf(holder.Values()), (std::vector<std::string>{"g1"}));
    // Compared for equality, so a case with logged set to false also fails if a cache line does
    // appear.
    EXPECT_EQ(log.Contains("Game-data cache: "), GetParam().logged) << log.Text();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CacheFileSystemFault,
    ::testing::Values(FileSystemFault{"FileWhereTheSetFolderShouldBe",
                                      [](const std::filesystem::path& root) {
                                          // A plain file named Gems blocks the path v1/Gems/g/3,
                                          // so the set can be neither read from the cache nor
                                          // stored there.
                                          cloud::testing::WriteFile(root / "v1" / "Gems", "not a folder");
                                      }},
                      FileSystemFault{"FileWhereTheVersionFolderShouldBe",
                                      [](const std::filesystem::path& root) {
                                          // Here the file sits where the folder of the current set
                                          // version belongs. The cache removes it without a log
                                          // line, hence the false below.
                                          cloud::testing::WriteFile(root / "v1" / "Gems" / "g" / "3",
                                                                    "not a folder");
                                      },
                                      false},
                      FileSystemFault{"FileWhereTheCacheRootShouldBe",
                                      [](const std::filesystem::path& root) {
                                          // The root has to be removed first, since a file cannot
                                          // be written where a folder stands.
                                          std::filesystem::remove_all(root);
                                          cloud::testing::WriteFile(root, "not a folder");
                                      }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameDataGetterTest, DataVersionTooLongForTheFileSystemIsAMissAndTheSetComesFromTheCloud) {
    // Common file systems allow 255 bytes for one name, so 300 characters cannot become a folder.
    const std::string longVersion(300, 'v');
    // A name that long cannot be a seed file of its own.
    Seed("CoreData", R"({")" + longVersion + R"(": {"Treasure": {"Gems": {"g1": {"Weight": 1}}}}})");
    Connect();
    version.Value = longVersion;
    auto source = GemSource();
    // Makes the cloud read follow the long version set above, which is the only version this seed
    // contains.
    source.KeptReference = false;
    GemListVariable holder;
    engine::Log::Capture log;
    auto task = GetListSet<GemListVariable, Gem>(context, holder, source, GemId());
    Finish(task);
    ASSERT_TRUE(task.IsCompletedSuccessfully()) << log.Text();
    EXPECT_EQ(IdsOf(holder.Values()), (std::vector<std::string>{"g1"}));
    // Either line will do: the name may be turned down by the component check or by the file
    // system itself.
    EXPECT_TRUE(log.Contains("Game-data cache") || log.Contains("refused the path component")) << log.Text();
}

}  // namespace
}  // namespace vr::testing
