// The real executable, with a preloaded shim that kills it just before or
// just after the K-th rename, removal or flush of the player's files from a
// dungeon's completion on (its completion, then Collect), for every K. After
// each kill the game starts again on the same folder: every file reads, no
// group of saves or temporary file is left over, and the run's rewards are
// either still to come (the run resumes), pending, or paid exactly once.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

extern char** environ;

namespace vr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using vr::testing::ReadText;

std::optional<json> TryJson(const fs::path& path) {
    if (!fs::is_regular_file(path)) {
        return std::nullopt;
    }
    json value = json::parse(ReadText(path), nullptr, false);
    return value.is_discarded() ? std::nullopt : std::optional<json>(value);
}

// Files that do not read, damaged files kept aside, and leftovers of saves.
std::vector<std::string> Problems(const fs::path& data) {
    std::vector<std::string> problems;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        const std::string shown = fs::relative(entry.path(), data).string();
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || shown.starts_with("cloud")) {
            continue;
        }
        if (name.ends_with(".json") && !TryJson(entry.path())) {
            problems.push_back(shown + " does not parse");
        } else if (name.ends_with(".backup") && !TryJson(entry.path())) {
            problems.push_back(shown + " does not parse");
        } else if (name.find(".corrupt") != std::string::npos) {
            problems.push_back(shown + " was kept aside as damaged");
        } else if (name.ends_with(".tmp")) {
            problems.push_back(shown + " is a leftover temporary file");
        } else if (name == ".saves-in-progress.json") {
            problems.push_back(shown + " is an unfinished group of saves");
        }
    }
    return problems;
}

long long Gold(const fs::path& data) {
    const auto pc = TryJson(data / "Character" / "PlayerCharacter1.json");
    return pc ? std::stoll((*pc)["goldEarned"]["ValueString"].get<std::string>()) : -1;
}

class CrashPointsTest : public vr::testing::GameRunFolder {
protected:
    CrashPointsTest() : GameRunFolder("vr-crash-points") {}

    void SetUp() override {
        GameRunFolder::SetUp();
        // The packaged data as it ships: the preparation makes the hero what a
        // player who holds the Cellar's key is (level 7 through the developer
        // panel), and that hero wins the Cellar's five rooms in seconds.
        assets = VR_ASSETS_DIR;
    }

    // One run on the folder; with a K, killed by the shim at the K-th call.
    int Run(const fs::path& folder, const std::string& script, long k, bool after) const {
        std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
        if (k >= 0) {
            // The shim comes after the sanitizers' runtime, which must be first.
            env += " LD_PRELOAD=\"$(ldd '" + std::string(VR_EXECUTABLE) + "' | awk '/libasan/ {print $3}') " +
                   VR_CRASH_SHIM + "\" ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
            env += " VR_CRASH_DIR='" + folder.string() + "' VR_CRASH_ARM=saves-in-progress";
            env += " VR_CRASH_AT=" + std::to_string(k) + " VR_CRASH_AFTER=" + (after ? "1" : "0");
            env += " VR_CRASH_COUNT='" + folder.string() + ".count'";
        }
        const std::string command = "cd '" + root.string() + "' && " + env + " exec '" + VR_EXECUTABLE +
                                    "' --headless --seed 5 --clock 1800000000 --assets '" + assets.string() + "' --data-dir '" +
                                    folder.string() + "' --script '" + VR_SCRIPTS_DIR + "/" + script +
                                    ".json' >> '" + folder.string() + ".log' 2>&1";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // What is wrong after a kill at K and the next start; empty when nothing.
    std::string KilledAt(long k, bool after, long long startGold) const {
        const fs::path folder = root / ("k" + std::to_string(k) + (after ? "-after" : "-before"));
        fs::copy(prepared, folder, fs::copy_options::recursive);
        const int killed = Run(folder, "crash-run", k, after);
        const int restarted = Run(folder, "crash-restart", -1, false);
        std::string wrong;
        if (killed != -SIGKILL) {
            wrong += "not killed (" + std::to_string(killed) + "); ";
        }
        if (restarted != 0) {
            wrong += "the restart ended with " + std::to_string(restarted) + "; ";
        }
        for (const std::string& problem : Problems(folder)) {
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

    fs::path assets;
    fs::path prepared;
};

TEST_F(CrashPointsTest, NoKillAtACompletionOrCollectLosesOrDoublesAReward) {
    prepared = root / "prepared";
    ASSERT_EQ(Run(prepared, "crash-prep", -1, false), 0) << ReadText(prepared.string() + ".log");
    const long long startGold = Gold(prepared);
    ASSERT_GE(startGold, 0);

    // The whole run once, counting the calls from the completion's first group on.
    const fs::path counted = root / "counted";
    fs::copy(prepared, counted, fs::copy_options::recursive);
    ASSERT_EQ(Run(counted, "crash-run", 0, false), 0) << ReadText(counted.string() + ".log");
    const long calls = std::stol("0" + ReadText(counted.string() + ".count"));
    ASSERT_GT(calls, 4) << "the completion and Collect write the dungeon, character and party files";
    EXPECT_GE(Gold(counted) - startGold, 500);
    EXPECT_TRUE(Problems(counted).empty()) << ::testing::PrintToString(Problems(counted));

    // Every K unless told to take every n-th only (a quick look on a busy machine).
    const char* strideText = std::getenv("VR_CRASH_POINTS_STRIDE");
    const long stride = std::max(1L, strideText ? std::atol(strideText) : 1L);
    std::vector<long> points;
    for (long k = 1; k <= calls; k += stride) {
        points.push_back(k);
    }
    std::vector<std::string> wrong;
    constexpr std::size_t kSideBySide = 6;
    for (std::size_t first = 0; first < points.size(); first += kSideBySide) {
        std::vector<std::future<std::string>> runs;
        for (std::size_t i = first; i < first + kSideBySide && i < points.size(); ++i) {
            const long k = points[i];
            for (bool after : {false, true}) {
                runs.push_back(std::async(std::launch::async, [=, this] { return KilledAt(k, after, startGold); }));
            }
        }
        for (auto& run : runs) {
            if (std::string problem = run.get(); !problem.empty()) {
                wrong.push_back(problem);
            }
        }
    }
    EXPECT_TRUE(wrong.empty()) << calls << " calls; " << ::testing::PrintToString(wrong);
}

}  // namespace
}  // namespace vr::test
