// The real executable, with a preloaded shim that copies the data folder as a
// kill just before or just after the K-th rename, removal or flush of the
// player's files from a dungeon's completion on (its completion, then Collect)
// leaves it, for every K. After each kill the game starts again on that
// folder: every file reads, no
// group of saves or temporary file is left over, and the run's rewards are
// either still to come (the run resumes), pending, or paid exactly once. The
// points run in shares, each share a test of its own.

#include "support/CrashPoints.h"
#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace vr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vr::testing::CrashProblems;
using vr::testing::ReadText;
using vr::testing::TryJson;

long long Gold(const fs::path& data) {
    const auto pc = TryJson(data / "Character" / "PlayerCharacter1.json");
    return pc ? std::stoll((*pc)["goldEarned"]["ValueString"].get<std::string>()) : -1;
}

// The run's kill points in shares, each its own test: the whole run takes
// several minutes under the sanitizers on a busy machine.
constexpr int kShares = 4;

class CrashPointsTest : public vr::testing::GameRunFolder,
                        public ::testing::WithParamInterface<vr::testing::CrashPointShare> {
protected:
    CrashPointsTest() : GameRunFolder("vr-crash-points-" + GetParam().Name()) {}

    void SetUp() override {
        GameRunFolder::SetUp();
        // The packaged data as it ships: the preparation makes the hero what a
        // player who holds the Cellar's key is (level 7 through the developer
        // panel), and that hero wins the Cellar's five rooms in seconds.
        runner = {VR_EXECUTABLE, VR_CRASH_SHIM, VR_ASSETS_DIR, VR_SCRIPTS_DIR, root};
    }

    // What is wrong after a kill at K and the next start; empty when nothing.
    std::string KilledAt(long k, bool after, long long startGold) const {
        const fs::path folder = vr::testing::CrashRunner::KilledAt(copies, k, after);
        if (!fs::is_directory(folder)) {
            return "no folder as a kill " + std::string(after ? "after" : "before") + " call " + std::to_string(k) +
                   " leaves it";
        }
        const int restarted = runner.Run(folder, "crash-restart", -1, false);
        std::string wrong;
        if (restarted != 0) {
            wrong += "the restart ended with " + std::to_string(restarted) + "; ";
        }
        for (const std::string& problem : CrashProblems(folder)) {
            wrong += problem + "; ";
        }
        const auto records = TryJson(folder / "Character" / "PartyDungeons.json");
        const json cellar = records ? (*records)["dungeonInfo"][0] : json::object();
        const int completed = cellar.value("TimesCompleted", -1);
        const bool pending = !cellar.value("PendingRewards", json::array()).empty();
        const bool running = fs::exists(folder / "Character" / "CurrentDungeon.json");
        const long long gained = Gold(folder) - startGold;
        // The completion's 500 gold; a restart may add a little for the time away.
        const bool paid = gained >= 500;
        if (gained >= 1000) {
            wrong += "the gold was paid twice (" + std::to_string(gained) + "); ";
        }
        if (completed == 0 && (!running || pending || paid)) {
            wrong += "no count, yet the run is gone or its rewards are there; ";
        } else if (completed == 1 && pending == paid) {
            wrong += std::string("the rewards are ") + (paid ? "both pending and paid; " : "neither pending nor paid; ");
        } else if (completed == 1 && running) {
            wrong += "a counted run is still saved; ";
        } else if (completed != 0 && completed != 1) {
            wrong += "completed " + std::to_string(completed) + " times; ";
        }
        return wrong.empty() ? wrong : "killed " + std::string(after ? "after" : "before") + " call " +
                                           std::to_string(k) + ": " + wrong;
    }

    vr::testing::CrashRunner runner;
    fs::path prepared;
    fs::path copies;
};

TEST_P(CrashPointsTest, NoKillAtACompletionOrCollectLosesOrDoublesAReward) {
    prepared = root / "prepared";
    ASSERT_EQ(runner.Run(prepared, "crash-prep", -1, false), 0) << ReadText(prepared.string() + ".log");
    const long long startGold = Gold(prepared);
    ASSERT_GE(startGold, 0);

    // The whole run once, counting the calls from the completion's first group
    // on and copying the folder around each.
    const fs::path counted = root / "counted";
    copies = root / "killed";
    fs::copy(prepared, counted, fs::copy_options::recursive);
    fs::create_directories(copies);
    ASSERT_EQ(runner.Run(counted, "crash-run", 0, false, copies, GetParam()), 0)
        << ReadText(counted.string() + ".log");
    const long calls = vr::testing::CrashRunner::Calls(counted);
    ASSERT_GT(calls, 4) << "the completion and Collect write the dungeon, character and party files";
    EXPECT_GE(Gold(counted) - startGold, 500);
    EXPECT_TRUE(CrashProblems(counted).empty()) << ::testing::PrintToString(CrashProblems(counted));

    const std::vector<std::string> wrong =
        vr::testing::AtEveryCrashPoint(
            calls, copies, [&](long k, bool after) { return KilledAt(k, after, startGold); }, GetParam());
    EXPECT_TRUE(wrong.empty()) << calls << " calls; " << ::testing::PrintToString(wrong);
}

std::vector<vr::testing::CrashPointShare> Shares() {
    std::vector<vr::testing::CrashPointShare> all;
    for (int part = 0; part < kShares; ++part) {
        all.push_back({part, kShares});
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(Shares, CrashPointsTest, ::testing::ValuesIn(Shares()),
                         [](const auto& info) { return info.param.Name(); });

}  // namespace
}  // namespace vr::test
