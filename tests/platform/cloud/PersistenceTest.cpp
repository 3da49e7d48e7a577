/*
 * Checks what the back end keeps between runs and how it starts from missing, seeded or damaged
 * files. The tests put their files in place before they first use the cloud, then read through it
 * as a client would. Restart closes one run and opens the next on the same folders, while two
 * tests open a cloud of their own on another folder.
 */
#include "CloudTestSupport.h"

#include "platform/engine/Log.h"

namespace vr::cloud::testing {
namespace {

using Persistence = LocalCloudTest;

TEST_F(Persistence, FirstRunIsSeededFromTheSeedFolderByFilePath) {
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    // Folders and file name give the node: CoreData/v1.json fills CoreData/v1, and its JSON goes
    // on from there.
    EXPECT_EQ(Read("CoreData/v1/DataVersions/Races").AsInt64(), 3);
}

TEST_F(Persistence, DataAndUserSurviveARestart) {
    const auto uid = SignIn();
    Write("Players/" + uid + "/Version", "Default");
    auto& again = Restart();
    // No sign-in follows the restart; the user has to come back from the stored data.
    ASSERT_TRUE(again.GetAuth().CurrentUser());
    EXPECT_EQ(again.GetAuth().CurrentUser()->UserId(), uid);
    EXPECT_EQ(Read("Players/" + uid + "/Version").AsText(), "Default");
}

TEST_F(Persistence, SeedIsNotReappliedOnLaterRuns) {
    WriteFile(SeedFolder() / "AppVersions.json", R"({"Android": {"MinVersion": "1.0.0.0"}})");
    Read("AppVersions");
    Cloud().Update();
    WriteFile(SeedFolder() / "AppVersions.json", R"({"Android": {"MinVersion": "2.0.0.0"}})");
    Restart();
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
}

TEST_F(Persistence, CompletedWriteIsOnDiskWhenItsTaskCompletes) {
    const auto uid = SignIn();
    auto task = Ref("Players/" + uid + "/A").SetValueAsync(42);
    // Only the main thread's queue is run here, no frame of the cloud, so the write cannot owe its
    // place on disk to a later Update.
    engine::MainThread::Get().Drain();
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    // The folder as a crash at this moment would leave it.
    const auto crashed = root_ / "crashed";
    // Copied while the first cloud is still open, so nothing written on closing can help.
    std::filesystem::copy(DataFolder(), crashed, std::filesystem::copy_options::recursive);
    {
        LocalCloud copy(LocalCloudOptions{crashed, SeedFolder()});
        auto read = copy.GetDatabase().GetReference("Players/" + uid + "/A").GetValueAsync();
        PumpFrames(copy);
        ASSERT_TRUE(read.IsCompletedSuccessfully());
        EXPECT_EQ(read.Result().AsInt64(), 42);
    }
    engine::MainThread::Get().Drain();
}

TEST_F(Persistence, DamagedDatabaseIsKeptAsideAndTheSeedIsUsed) {
    const auto file = DataFolder() / "cloud" / "database.json";
    WriteFile(file, R"({"Players": {"u1": )");
    engine::Log::Capture capture;
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    EXPECT_TRUE(capture.Contains("damaged"));
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
        // The name goes on after the dash with a part the test does not know, so the folder is
        // searched for the beginning. Comparing the content shows that the damaged text was kept
        // unchanged.
        if (entry.path().filename().string().rfind("database.json.damaged-", 0) == 0) {
            keptAside = ReadFile(entry.path()) == R"({"Players": {"u1": )";
        }
    }
    EXPECT_TRUE(keptAside);
}

TEST_F(Persistence, DamagedSeedFileIsSkippedWithALogLine) {
    WriteFile(SeedFolder() / "Messaging.json", "{not json");
    engine::Log::Capture capture;
    // The broken file costs only its own node; the other seed files still load.
    EXPECT_FALSE(Read("Messaging").Exists());
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
    EXPECT_TRUE(capture.Contains("Messaging.json"));
}

TEST(ShippedSeed, LetsTheCurrentAppVersionPassTheGate) {
    const std::filesystem::path seed = std::filesystem::path(VR_ASSETS_DIR) / "cloud-seed";
    const auto root = std::filesystem::path(VR_BINARY_DIR) / "test-cloud" / "shipped-seed";
    std::filesystem::remove_all(root);
    {
        LocalCloud cloud(LocalCloudOptions{root, seed});
        auto versions = cloud.GetDatabase().GetReference("AppVersions/Android").GetValueAsync();
        auto dataVersions = cloud.GetDatabase().GetReference("CoreData/v1/DataVersions").GetValueAsync();
        PumpFrames(cloud);
        ASSERT_TRUE(versions.IsCompletedSuccessfully());
        EXPECT_EQ(versions.Result().Child("MinVersion").AsText(), "1.0.0.0");
        EXPECT_EQ(versions.Result().Child("RecoVersion").AsText(), "1.0.0.1");
        EXPECT_TRUE(dataVersions.Result().Exists());
    }
    // The cloud is closed by the end of its scope before its queued work is run and its folder
    // removed.
    engine::MainThread::Get().Drain();
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vr::cloud::testing
