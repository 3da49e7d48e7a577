// A first play session of the real executable that ends without a pause
// (the end of a timed run, SIGTERM, SIGINT) keeps what was played: the first
// quest's rewards are in the reward history, the quest position reached is in
// the character's file, and the next start on the same folder goes on from them.
// (What the first quest's drop holds is rolled: gear or XP, so its kind is not
// pinned; the authored XP waits in a notice until it is collected.)

#include "GameProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Twenty frames a second: the fight's animations and timers need no finer step.
const std::vector<std::string> kFastFrames = {"--dt", "0.05"};
const std::string kAccept = R"({"tap": "GDPRModal (Clone)/Container/CheckBox"})";
const std::string kContinue = R"({"tap": "GDPRModal (Clone)/Container/ContinueButton"})";
const std::string kLoaded = R"({"expectActive": {"node": "Loading/Screen", "active": false}})";

fs::path FreshFolder(const std::string& name) {
    const fs::path folder = fs::path(VR_BINARY_DIR) / "test-game-runs" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string Tail(const std::string& output) {
    return output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

struct Played {
    long long xp = 0;
    long long encountersWon = 0;
    std::size_t rewards = 0;
};

// What the character's file says was played.
Played Saved(const fs::path& data) {
    const json pc = json::parse(ReadAll(data / "Character" / "PlayerCharacter1.json"), nullptr, false);
    Played played;
    if (pc.is_discarded() || !pc.contains("questBranches") || pc["questBranches"].empty()) {
        return played;
    }
    played.xp = std::stoll(pc["xPEarned"].value("ValueString", "0"));
    const json& branch = pc["questBranches"][0];
    // The furthest encounter won, ordered by tier, line, quest and encounter:
    // a fast run passes whole tiers, and a later line's first quest is
    // further than an earlier line's last.
    played.encountersWon = ((branch.value("HighestCompletedQuestLineTier", 0) * 100 +
                             branch.value("HighestCompletedQuestLineIndex", 0)) * 100 +
                            branch.value("HighestCompletedQuestIndex", 0)) * 100 +
                           branch.value("HighestCompletedEncounterIndex", 0);
    const json history =
        json::parse(ReadAll(data / "Character" / "RewardHistory" / "Rewards.json"), nullptr, false);
    if (!history.is_discarded() && history.contains("historyItems")) {
        played.rewards = history["historyItems"].size();
    }
    return played;
}

// The next start on the same folder loads what was saved and keeps it.
void ExpectRestartKeeps(const fs::path& root, const fs::path& data, const Played& before) {
    const fs::path script = root / "restart.json";
    WriteScript(script, {R"({"wait": 2.0})", kLoaded});
    const GameRun restart = RunGame(data, script, std::nullopt, {}, std::chrono::seconds(300), kFastFrames);
    EXPECT_EQ(restart.exitCode, 0) << Tail(restart.output);
    const Played after = Saved(data);
    EXPECT_GE(after.xp, before.xp);
    EXPECT_GE(after.encountersWon, before.encountersWon);
    EXPECT_GE(after.rewards, before.rewards);
}

// A first start on the folder, ended after the seconds of play.
GameRun PlayTimedFirstStart(const fs::path& root, const fs::path& data, const char* seconds) {
    const fs::path script = root / "quest.json";
    WriteScript(script, {R"({"frames": 5})", kAccept, kContinue, R"({"wait": 3.0})", kLoaded});
    std::vector<std::string> options = kFastFrames;
    options.insert(options.end(), {"--seconds", seconds});
    return RunGame(data, script, std::nullopt, {}, std::chrono::seconds(300), options);
}

TEST(ProgressKeptOnQuitTest, TheEndOfATimedRunSavesTheXPAndTheQuestPosition) {
    const fs::path root = FreshFolder("kept-after-timed-run");
    const fs::path data = root / "data";
    const GameRun run = PlayTimedFirstStart(root, data, "25");
    ASSERT_EQ(run.exitCode, 0) << Tail(run.output);
    ASSERT_NE(run.output.find("Encounter won"), std::string::npos) << "nothing was beaten: " << Tail(run.output);
    EXPECT_NE(run.output.find("OnApplicationPause: True"), std::string::npos) << "the end is a pause";
    const Played played = Saved(data);
    EXPECT_GT(played.rewards, 0u) << "the first quest's rewards";
    EXPECT_GT(played.encountersWon, 0) << "the quest position reached";
    ExpectRestartKeeps(root, data, played);
}

TEST(ProgressKeptOnQuitTest, AnEndWhoseSaveFailsSaysSoInsteadOfSaved) {
    const fs::path root = FreshFolder("end-save-fails");
    const fs::path data = root / "data";
    ASSERT_EQ(PlayTimedFirstStart(root, data, "5").exitCode, 0);
    // A folder where the reward history's file goes: its save at the end fails.
    const fs::path rewards = data / "Character" / "RewardHistory" / "Rewards.json";
    fs::remove_all(rewards);
    fs::create_directories(rewards / "in-the-way");
    const fs::path script = root / "restart.json";
    WriteScript(script, {R"({"wait": 2.0})", kLoaded});
    std::vector<std::string> options = kFastFrames;
    options.insert(options.end(), {"--seconds", "3"});
    const GameRun run = RunGame(data, script, std::nullopt, {}, std::chrono::seconds(300), options);
    EXPECT_EQ(run.exitCode, 0) << Tail(run.output);
    EXPECT_NE(run.output.find("The reward history was not saved"), std::string::npos) << Tail(run.output);
    EXPECT_NE(run.output.find("could not be saved in full"), std::string::npos) << Tail(run.output);
    EXPECT_EQ(run.output.find("the player's state is saved"), std::string::npos) << Tail(run.output);
}

class QuitSignalTest : public ::testing::TestWithParam<int> {};

TEST_P(QuitSignalTest, ASignalToQuitSavesWhatWasPlayedBeforeTheProcessEnds) {
    const int signal = GetParam();
    const fs::path root = FreshFolder("kept-after-signal-" + std::to_string(signal));
    const fs::path data = root / "data";
    const fs::path script = root / "quest.json";
    WriteScript(script,
                {R"({"frames": 5})", kAccept, kContinue, R"({"wait": 3.0})", kLoaded, R"({"wait": 600.0})"});

    // After the first quest's reward is paid.
    const GameRun run =
        RunGame(data, script, KillPlan{std::chrono::milliseconds(300), "Drop from source 1 rolled", signal}, {},
                std::chrono::seconds(300), kFastFrames);
    ASSERT_TRUE(run.killed) << Tail(run.output);
    ASSERT_FALSE(run.timedOut) << "the game did not end after the signal";
    EXPECT_EQ(run.exitCode, 128 + signal);
    EXPECT_NE(run.output.find("Quitting on signal " + std::to_string(signal)), std::string::npos);
    EXPECT_NE(run.output.find("Session ended"), std::string::npos);
    EXPECT_EQ(run.output.find("Script failed"), std::string::npos) << "the steps left are not run";
    const Played played = Saved(data);
    EXPECT_GT(played.rewards, 0u) << "the first quest's rewards";
    EXPECT_GT(played.encountersWon, 0);
    ExpectRestartKeeps(root, data, played);
}

INSTANTIATE_TEST_SUITE_P(TermAndInterrupt, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == SIGTERM ? std::string("Term") : std::string("Interrupt");
                         });

}  // namespace
}  // namespace vr::testing
