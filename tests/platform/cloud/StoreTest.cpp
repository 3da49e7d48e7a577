/*
 * Drives the local cloud through its public paths while planting, damaging or blocking the files
 * it keeps in its data folder. A test usually prepares the folder before the cloud is first used,
 * then reads database paths and looks at which files were kept aside and what was logged.
 * Resetting cloud_ or calling Restart separates one run from the next, so that what a later read
 * returns must have come from disk. The last tests stay within one run and check the events that
 * listeners get and the order in which queued calls complete.
 */
#include "CloudTestSupport.h"

#include "platform/cloud/CloudValueJson.h"
#include "platform/engine/Log.h"

#include <string>
#include <vector>

namespace vr::cloud::testing {
namespace {

using Store = LocalCloudTest;

std::filesystem::path CloudFolder(const std::filesystem::path& data) {
    return data / "cloud";
}

// Names in the cloud folder that begin with prefix.
std::vector<std::string> FilesStartingWith(const std::filesystem::path& folder, const std::string& prefix) {
    std::vector<std::string> names;
    // The iterator throws when the folder does not exist, so this is called only after the cloud
    // has run or a test has made the folder. Its order is unspecified; callers therefore check the
    // count before they use an index.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at position 0, which makes this a
        // starts-with test.
        if (name.rfind(prefix, 0) == 0) {
            names.push_back(name);
        }
    }
    return names;
}

TEST_F(Store, OldDatabaseFileIsImportedOnceAndKeptAside) {
    const auto old = CloudFolder(DataFolder()) / "database.json";
    WriteFile(old,
              R"({"Players": {"u1": {"Version": "Default", "Gold": 12, "Ratio": 2.0, "Tags": ["a", "b"]}},
                       "AppVersions": {"Android": {"MinVersion": "0.9.0.0"}},
                       "CoreData": {"v1": {"DataVersions": {"Races": 7}}}})");
    EXPECT_EQ(Read("Players/u1/Gold").AsInt64(), 12);
    // The stored node comes back with its keys sorted, so Version moves from first to last, and
    // 2.0 stays a fraction instead of turning into 2.
    EXPECT_EQ(Read("Players/u1").RawJson(),
              R"({"Gold":12,"Ratio":2.0,"Tags":["a","b"],"Version":"Default"})");
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "0.9.0.0")
        << "the imported data, not the seed";
    EXPECT_EQ(Read("CoreData/v1/DataVersions/Races").AsInt64(), 7);
    // With the old name gone, the next start has nothing left to import.
    EXPECT_FALSE(std::filesystem::exists(old));
    const auto kept = FilesStartingWith(CloudFolder(DataFolder()), "database.json.imported-");
    // This has to be an ASSERT, because kept[0] is used below.
    ASSERT_EQ(kept.size(), 1u);

    // A later run reads the database, not the kept file.
    WriteFile(CloudFolder(DataFolder()) / kept[0], "{}");
    Restart();
    EXPECT_EQ(Read("Players/u1/Gold").AsInt64(), 12);
    EXPECT_EQ(FilesStartingWith(CloudFolder(DataFolder()), "database.json.imported-").size(), 1u);
}

// The text is well formed: 20000 maps are opened and closed, plus the two around them. It can be
// refused for its depth alone, and that must take the same way as damage, with the file kept aside
// and the seed used.
TEST_F(Store, DeeplyNestedDatabaseFileIsKeptAsideAsDamaged) {
    const auto old = CloudFolder(DataFolder()) / "database.json";
    const int depth = 20000;
    std::string text = R"({"Players": {"u1": )";
    for (int i = 0; i < depth; ++i) {
        text += R"({"a": )";
    }
    text += "1";
    text += std::string(depth, '}');
    text += "}}";
    WriteFile(old, text);
    engine::Log::Capture capture;
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    EXPECT_TRUE(capture.Contains("damaged"));
    const auto kept = FilesStartingWith(CloudFolder(DataFolder()), "database.json.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    // The kept file must be the user's data byte for byte, since the store could not take it in.
    EXPECT_EQ(ReadFile(CloudFolder(DataFolder()) / kept[0]), text);
    Restart();
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0") << "later starts are not stuck";
}

// Covers both ways a value gets in: as JSON text, and as a value already built in memory, which no
// parser has checked.
TEST_F(Store, WritesNestedTooDeeplyAreRefused) {
    const auto uid = SignIn();
    std::string deep;
    for (int i = 0; i < 20000; ++i) {
        deep += "[";
    }
    deep += "1" + std::string(20000, ']');
    auto raw = Ref("Players/" + uid + "/Deep").SetRawJsonValueAsync(deep);
    CloudValue::Map nested{{"x", 1}};
    for (int i = 0; i < 200; ++i) {
        // The right side takes over the old map before the assignment replaces it, so each pass
        // adds one level around it. One map wrapped 200 times gives 201 levels.
        nested = CloudValue::Map{{"x", CloudValue(std::move(nested))}};
    }
    auto value = Ref("Players/" + uid + "/Deep").SetValueAsync(std::move(nested));
    // Both writes are still pending here; their faults can be read once the frames have been
    // pumped.
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(raw), CloudErrorCode::InvalidArgument);
    EXPECT_EQ(FaultCode(value), CloudErrorCode::InvalidArgument);
    EXPECT_FALSE(Read("Players/" + uid + "/Deep").Exists());
}

// The parser on its own, without a store: it must throw a catchable CloudError, where unlimited
// recursion would exhaust the stack. The second text, three levels deep, shows that ordinary
// nesting still passes.
TEST(CloudValueText, DeeplyNestedTextIsRefusedNotRecursedInto) {
    const std::string deep = std::string(20000, '[') + "1" + std::string(20000, ']');
    EXPECT_THROW(CloudValueFromJson(deep), CloudError);
    EXPECT_FALSE(CloudValueFromJson(R"({"a": [1, {"b": true}]})").IsNone());
}

// One old-format database in which server content is absent or has the wrong shape. The name
// becomes the last part of the test's name, so it must be unique and consist of letters, digits or
// underscores.
struct LackingServerContent {
    const char* name;
    const char* database;
};

class ServerContent : public LocalCloudTest, public ::testing::WithParamInterface<LackingServerContent> {};

// Whatever is wrong with the server content, it is taken from the seed again, while the player's
// node stays exactly as it was.
TEST_P(ServerContent, ComesBackFromTheSeedAndPlayerNodesAreKept) {
    // A seed file below "Players" must never reach a player's node.
    WriteFile(SeedFolder() / "Players" / "u1.json", R"({"Version": "Seeded", "Extra": 1})");
    WriteFile(CloudFolder(DataFolder()) / "database.json", GetParam().database);
    {
        // The capture ends with this block, so the message from the first run cannot be mistaken
        // for one from the second.
        engine::Log::Capture capture;
        EXPECT_EQ(Read("CoreData/v1/DataVersions/Races").AsInt64(), 3);
        EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
        // An exact comparison: a merge with the seed file would show up as Extra, a replacement as
        // Seeded.
        EXPECT_EQ(Read("Players/u1").RawJson(), R"({"Version":"Mine"})");
        EXPECT_TRUE(capture.Contains("restored from the seed"));
    }
    Restart();
    engine::Log::Capture again;
    EXPECT_EQ(Read("CoreData/v1/DataVersions/Races").AsInt64(), 3);
    EXPECT_FALSE(again.Contains("restored from the seed")) << "restored once, kept";
}

// The cases go from absent to subtly wrong: both server nodes missing, only CoreData missing,
// plain values where maps belong, and finally the right structure with wrong leaves, a number for
// MinVersion and a map for Races. The last two show that checking for mere existence is not
// enough.
INSTANTIATE_TEST_SUITE_P(
    Databases, ServerContent,
    ::testing::Values(LackingServerContent{"Empty", R"({"Players": {"u1": {"Version": "Mine"}}})"},
                      LackingServerContent{"NoCoreData",
                                           R"({"Players": {"u1": {"Version": "Mine"}},
                                 "AppVersions": {"Android": {"MinVersion": "1.0.0.0"}}})"},
                      LackingServerContent{"TextForRecords", R"({"Players": {"u1": {"Version": "Mine"}},
                                                   "AppVersions": {"Android": 5},
                                                   "CoreData": {"v1": {"DataVersions": "oops"}}})"},
                      LackingServerContent{"NumberForText", R"({"Players": {"u1": {"Version": "Mine"}},
                                                  "AppVersions": {"Android": {"MinVersion": 1}},
                                                  "CoreData": {"v1": {"DataVersions": {"Races": {"x": 1}}}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Store, DamagedDatabaseIsKeptAsideAndTheSeedIsUsed) {
    const auto uid = SignIn();
    Write("Players/" + uid + "/A", 1);
    // The store has to be closed before its file is overwritten, or the running cloud would still
    // be using it. Draining then runs what it left queued on the main thread.
    cloud_.reset();
    engine::MainThread::Get().Drain();
    const auto file = CloudFolder(DataFolder()) / "database.sqlite";
    // A file of nothing but x lacks the SQLite header, so it cannot be opened as a database.
    WriteFile(file, std::string(8192, 'x'));
    engine::Log::Capture capture;
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    EXPECT_TRUE(capture.Contains("damaged"));
    const auto kept = FilesStartingWith(CloudFolder(DataFolder()), "database.sqlite.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadFile(CloudFolder(DataFolder()) / kept[0]), std::string(8192, 'x'));
}

TEST_F(Store, UnopenableDatabaseRunsInMemoryAndKeepsTheOldFileForLater) {
    // A folder that is not empty stands where the database file belongs. It can neither be opened
    // as a file nor be cleared away by a plain remove.
    std::filesystem::create_directories(CloudFolder(DataFolder()) / "database.sqlite" / "taken");
    const auto old = CloudFolder(DataFolder()) / "database.json";
    WriteFile(old, R"({"Players": {"u1": {"Gold": 12}}})");
    engine::Log::Capture capture;
    // The old file is still imported, though only into memory.
    EXPECT_EQ(Read("Players/u1/Gold").AsInt64(), 12);
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    EXPECT_TRUE(capture.Contains("in memory only"));
    // Here the old file keeps its name and content, unlike after a lasting import. The data in
    // memory ends with the run, so this file is what a later start can import.
    EXPECT_EQ(ReadFile(old), R"({"Players": {"u1": {"Gold": 12}}})");
}

// The parameter is the text that replaces auth.json, except for the word "missing", which stands
// for removing the file.
class DamagedSignIn : public LocalCloudTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(DamagedSignIn, BringsThePlayerBackFromTheBackup) {
    const auto uid = SignIn();
    const auto file = CloudFolder(DataFolder()) / "auth.json";
    cloud_.reset();
    engine::MainThread::Get().Drain();
    // Made a string first, because == on two char pointers would compare addresses.
    if (std::string(GetParam()) == "missing") {
        std::filesystem::remove(file);
    } else {
        WriteFile(file, GetParam());
    }
    engine::Log::Capture capture;
    // The user must be back before any sign-in call; the SignIn below then has to return that same
    // user and not make a new one.
    ASSERT_TRUE(Cloud().GetAuth().CurrentUser());
    EXPECT_EQ(Cloud().GetAuth().CurrentUser()->UserId(), uid);
    EXPECT_EQ(SignIn(), uid);
    EXPECT_TRUE(capture.Contains("backup"));
    Restart();
    ASSERT_TRUE(Cloud().GetAuth().CurrentUser());
    EXPECT_EQ(Cloud().GetAuth().CurrentUser()->UserId(), uid) << "and keeps a backup for next time";
}

// An empty file, JSON cut off in the middle, valid JSON without a user id, and no file at all. The
// third parses without error, so its content has to be checked too.
INSTANTIATE_TEST_SUITE_P(Files, DamagedSignIn, ::testing::Values("", "{\"userId\": ", "{}", "missing"));

TEST_F(Store, SignInFileDamagedWithoutABackupMakesANewUserAndKeepsTheOld) {
    const auto file = CloudFolder(DataFolder()) / "auth.json";
    // Nobody has signed in yet in this folder, so there is no backup to fall back on.
    WriteFile(file, "{\"userId\": ");
    engine::Log::Capture capture;
    EXPECT_FALSE(Cloud().GetAuth().CurrentUser());
    EXPECT_FALSE(SignIn().empty());
    EXPECT_TRUE(capture.Contains("damaged"));
    EXPECT_EQ(FilesStartingWith(CloudFolder(DataFolder()), "auth.json.damaged-").size(), 1u);
}

TEST_F(Store, FilesAreNotWrittenThroughAFixedTemporaryName) {
    // What another instance or an earlier crash may have left at a fixed name.
    for (const char* name : {"auth.json.tmp", "analytics-settings.json.tmp", "database.json.tmp"}) {
        // A folder with something in it blocks the name for good: a writer that used this fixed
        // name could neither open nor replace it, and the checks after the restart would fail.
        std::filesystem::create_directories(CloudFolder(DataFolder()) / name / "taken");
    }
    const auto uid = SignIn();
    ASSERT_FALSE(uid.empty());
    Cloud().GetAnalytics().SetAnalyticsCollectionEnabled(false);
    Write("Players/" + uid + "/A", 1);
    Restart();
    ASSERT_TRUE(Cloud().GetAuth().CurrentUser());
    EXPECT_EQ(Cloud().GetAuth().CurrentUser()->UserId(), uid);
    EXPECT_EQ(ReadFile(CloudFolder(DataFolder()) / "analytics-settings.json"),
              R"({"collectionEnabled":false})");
    EXPECT_EQ(Read("Players/" + uid + "/A").AsInt64(), 1);
}

TEST_F(Store, ValueListenerOnALargeNodeSeesEachChangeAndKeepsEarlierSnapshots) {
    const auto uid = SignIn();
    const std::string node = "Players/" + uid;
    CloudValue::Map bulk;
    for (int i = 0; i < 200; ++i) {
        bulk["k" + std::to_string(i)] = i;
    }
    // Written before the listener is added, so all 200 entries reach it as one first event.
    Write(node + "/Bulk", bulk);
    std::vector<DataSnapshot> kept;
    Ref(node).AddValueListener([&](const DatabaseEvent& e) { kept.push_back(e.Snapshot); });
    PumpFrames(Cloud());
    Write(node + "/Bulk/k5", 500);
    // Writing an empty value removes the key.
    Write(node + "/Bulk/k6", CloudValue());
    Write(node + "/Other", "x");
    // One event for the state at the start and one for each of the three writes.
    ASSERT_EQ(kept.size(), 4u);
    EXPECT_EQ(kept[0].Child("Bulk/k5").AsInt64(), 5) << "a snapshot handed out never changes";
    EXPECT_EQ(kept[1].Child("Bulk/k5").AsInt64(), 500);
    EXPECT_TRUE(kept[1].HasChild("Bulk/k6"));
    EXPECT_FALSE(kept[2].HasChild("Bulk/k6"));
    EXPECT_EQ(kept[3].Child("Other").AsText(), "x");
    // The snapshot after several small changes must equal one read afresh from the store.
    EXPECT_EQ(kept[3].RawJson(), Read(node).RawJson());
}

TEST_F(Store, WriteBelowAValueTurnsItIntoAMapForEveryListener) {
    const auto uid = SignIn();
    const std::string node = "Players/" + uid;
    Write(node + "/Slot", 5);
    std::vector<std::string> seen;
    Ref(node + "/Slot").AddValueListener([&](const DatabaseEvent& e) {
        seen.push_back("value " + e.Snapshot.RawJson());
    });
    Ref(node).AddChildChangedListener([&](const DatabaseEvent& e) {
        seen.push_back("changed " + e.Snapshot.Key() + "=" + e.Snapshot.RawJson());
    });
    PumpFrames(Cloud());
    // Slot holds the plain value 5, which has to give way to a map. Both keys arrive as one
    // update, so each listener hears one event with a and b together, the parent's child event
    // ahead of the node's own value event.
    auto update = Ref(node + "/Slot").UpdateChildrenAsync({{"a", 1}, {"b", 2}});
    PumpFrames(Cloud());
    ASSERT_TRUE(update.IsCompletedSuccessfully()) << ErrorOf(update);
    EXPECT_EQ(seen, (std::vector<std::string>{"value 5", R"(changed Slot={"a":1,"b":2})",
                                              R"(value {"a":1,"b":2})"}));
    EXPECT_EQ(Read(node).RawJson(), R"({"Slot":{"a":1,"b":2}})");
}

// Both calls are made before any frame is pumped, so the read is queued behind the write. It must
// neither overtake the write nor return the state from before it.
TEST_F(Store, ReadAfterAWriteInTheSameFrameCompletesAfterIt) {
    const auto uid = SignIn();
    std::vector<std::string> order;
    Ref("Players/" + uid + "/A").SetValueAsync(1).ContinueWith([&](const auto&) {
        order.push_back("write");
    });
    Ref("Players/" + uid + "/A").GetValueAsync().ContinueWith([&](const auto& t) {
        order.push_back("read " + t.Result().RawJson());
    });
    PumpFrames(Cloud());
    EXPECT_EQ(order, (std::vector<std::string>{"write", "read 1"}));
}

}  // namespace
}  // namespace vr::cloud::testing
