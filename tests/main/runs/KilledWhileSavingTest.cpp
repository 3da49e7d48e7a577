#include "GameProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Fifty kills in all, spread over ten data folders of their own so the
// folders' runs can go side by side; each folder is one player killed again
// and again, from its own seed.
constexpr int kKills = 5;
constexpr int kFolders = 10;

fs::path FreshFolder(const std::string& name) {
    const fs::path folder = fs::path(VR_BINARY_DIR) / "test-game-runs" / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::optional<json> ParseFile(const fs::path& file) {
    if (!fs::is_regular_file(file)) {
        return std::nullopt;
    }
    json value = json::parse(ReadAll(file), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

// What is wrong with the data folder, one line each: a JSON file that parses
// neither itself nor through its backup, a backup that does not parse, a
// whole line of a line file that does not parse, or a file the game had to
// keep aside as damaged.
std::vector<std::string> UnreadableFiles(const fs::path& data) {
    std::vector<std::string> problems;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        const fs::path& path = entry.path();
        const std::string name = path.filename().string();
        const std::string shown = fs::relative(path, data).string();
        if (name.ends_with(".json")) {
            if (!ParseFile(path) && !ParseFile(path.string() + ".backup")) {
                problems.push_back(shown + " does not parse and has no backup that does");
            }
        } else if (name.ends_with(".json.backup")) {
            if (!ParseFile(path)) {
                problems.push_back(shown + " does not parse");
            }
        } else if (name.ends_with(".jsonl")) {
            std::istringstream lines(ReadAll(path));
            int number = 0;
            for (std::string line; std::getline(lines, line);) {
                ++number;
                // Only a last line without its newline may be torn by the kill.
                if (lines.eof()) {
                    break;
                }
                if (json::parse(line, nullptr, false).is_discarded()) {
                    problems.push_back(shown + " line " + std::to_string(number) + " does not parse");
                }
            }
        } else if (name.find(".damaged") != std::string::npos || name.find(".corrupt") != std::string::npos) {
            problems.push_back(shown + " was kept aside as damaged");
        }
    }
    return problems;
}

std::set<std::string> UserIdsSignedIn(const std::string& output) {
    std::set<std::string> ids;
    static const std::regex line("(?:NEW USER ID: |Signed in )([^\\s]+)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator();
         ++it) {
        ids.insert((*it)[1].str());
    }
    return ids;
}

// The pause time of the last pause whose saves were over before the kill:
// the game logs the time, saves everything, and only then hears the resume.
std::optional<long long> AcknowledgedPauseTime(const std::string& output) {
    std::optional<long long> pending;
    std::optional<long long> acknowledged;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find("REAL CURRENT TIME: "); at != std::string::npos) {
            pending = std::stoll(line.substr(at + 19));
        } else if (line.find("Refreshing from background") != std::string::npos && pending) {
            acknowledged = pending;
        }
    }
    return acknowledged;
}

std::optional<long long> StoredPauseTime(const fs::path& data) {
    const auto prefs = ParseFile(data / "preferences.json");
    if (!prefs || !prefs->is_object() || !prefs->contains("APP_PAUSE_TIME")) {
        return std::nullopt;
    }
    return std::stoll((*prefs)["APP_PAUSE_TIME"].get<std::string>());
}

// The JSON files of the data folder, by their path inside it.
std::set<std::string> JsonFiles(const fs::path& data) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(data)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            names.insert(fs::relative(entry.path(), data).string());
        }
    }
    return names;
}

bool Contains(const std::set<std::string>& all, const std::set<std::string>& part) {
    return std::includes(all.begin(), all.end(), part.begin(), part.end());
}

std::vector<std::string> PauseCycles(int count) {
    std::vector<std::string> steps;
    for (int i = 0; i < count; ++i) {
        steps.push_back(R"({"pause": true})");
        steps.push_back(R"({"frames": 1})");
        steps.push_back(R"({"pause": false})");
        steps.push_back(R"({"frames": 2})");
    }
    return steps;
}

const std::string kFirstPause = "OnApplicationPause: True";
const std::string kLoaded = R"({"expectActive": {"node": "Loading/Screen", "active": false}})";

// The game is killed at random moments while it starts and saves on pause,
// again and again on one data folder. After every kill each file must still
// read, what a finished pause saved must still be there, and the next start
// must find the same player.
class KilledWhileSavingTest : public ::testing::TestWithParam<int> {};

TEST_P(KilledWhileSavingTest, EveryFileReadsAndNothingSavedIsLost) {
    const int folder = GetParam();
    const fs::path root = FreshFolder("killed-while-saving-" + std::to_string(folder));
    const fs::path data = root / "data";

    const fs::path firstScript = root / "first.json";
    std::vector<std::string> first = {
        R"({"frames": 5})", R"({"tap": "GDPRModal (Clone)/Container/CheckBox"})",
        R"({"tap": "GDPRModal (Clone)/Container/ContinueButton"})", R"({"wait": 3.0})", kLoaded};
    for (const std::string& step : PauseCycles(2)) {
        first.push_back(step);
    }
    WriteScript(firstScript, first);
    const GameRun baseline = RunGame(data, firstScript);
    ASSERT_EQ(baseline.exitCode, 0) << baseline.output;
    const std::set<std::string> ids = UserIdsSignedIn(baseline.output);
    ASSERT_EQ(ids.size(), 1u) << baseline.output;
    const std::string userId = *ids.begin();
    // Whatever the first run saved (the player's files, the local cloud's) must outlive every kill.
    const std::set<std::string> saved = JsonFiles(data);
    std::optional<long long> savedPauseTime = StoredPauseTime(data);
    ASSERT_TRUE(savedPauseTime) << "no pause was saved";

    const fs::path saveScript = root / "saving.json";
    // Pauses start once the game has loaded and knows the server's time.
    std::vector<std::string> saving = {R"({"wait": 1.0})"};
    for (const std::string& step : PauseCycles(400)) {
        saving.push_back(step);
    }
    WriteScript(saveScript, saving);

    // One whole start shows how long this machine takes to reach the first
    // pause. Two kills in three fall within such a start, which saves too;
    // every third falls among the pauses, shortly after the first.
    const fs::path onePauseScript = root / "one-pause.json";
    std::vector<std::string> onePause = {R"({"wait": 1.0})", kLoaded};
    for (const std::string& step : PauseCycles(1)) {
        onePause.push_back(step);
    }
    WriteScript(onePauseScript, onePause);
    const GameRun timed = RunGame(data, onePauseScript, std::nullopt, kFirstPause);
    ASSERT_EQ(timed.exitCode, 0) << timed.output;
    ASSERT_TRUE(timed.seenAt) << timed.output;
    const int startMs = std::max(100, static_cast<int>(timed.seenAt->count()));

    std::mt19937 random(20261218 + static_cast<unsigned>(folder));
    std::uniform_int_distribution<int> duringStart(20, startMs);
    std::uniform_int_distribution<int> amongPauses(0, 300);
    int kills = 0;
    int killsWhileSaving = 0;
    for (int round = 0; round < kKills * 2 && kills < kKills; ++round) {
        const bool amongThePauses = round % 3 == 2;
        const std::chrono::milliseconds delay(amongThePauses ? amongPauses(random) : duringStart(random));
        const GameRun run = RunGame(data, saveScript, KillPlan{delay, amongThePauses ? kFirstPause : ""});
        SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(delay.count()) +
                     " ms after " + (amongThePauses ? "the first pause" : "the start"));
        ASSERT_FALSE(run.timedOut);
        if (!run.killed) {
            ASSERT_EQ(run.exitCode, 0) << run.output;
        }
        kills += run.killed ? 1 : 0;
        killsWhileSaving += run.killed && run.output.find(kFirstPause) != std::string::npos;

        const std::vector<std::string> problems = UnreadableFiles(data);
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        for (const std::string& id : UserIdsSignedIn(run.output)) {
            EXPECT_EQ(id, userId) << "the player came back as someone else";
        }
        EXPECT_TRUE(Contains(JsonFiles(data), saved)) << ::testing::PrintToString(JsonFiles(data));
        const std::optional<long long> stored = StoredPauseTime(data);
        ASSERT_TRUE(stored) << "the saved pause time is gone";
        // "0" is a pause time whose absence the loaded characters were paid for.
        if (*stored != 0) {
            EXPECT_GE(*stored, *savedPauseTime) << "an older pause time came back";
            if (const auto acknowledged = AcknowledgedPauseTime(run.output)) {
                EXPECT_GE(*stored, *acknowledged) << "a finished pause was not kept";
            }
            savedPauseTime = stored;
        }
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    EXPECT_GE(kills, kKills) << "the runs ended before they could be killed";
    // The others land in the start-up, which saves too.
    EXPECT_GE(killsWhileSaving, kKills / 4) << "too few kills came after the first pause";

    const fs::path lastScript = root / "last.json";
    std::vector<std::string> last = {
        R"({"wait": 3.0})", kLoaded,
        R"js({"expectActive": {"node": "GDPRModal (Clone)", "active": false}})js"};
    for (const std::string& step : PauseCycles(1)) {
        last.push_back(step);
    }
    WriteScript(lastScript, last);
    const GameRun restart = RunGame(data, lastScript);
    EXPECT_EQ(restart.exitCode, 0) << restart.output;
    EXPECT_NE(restart.output.find("FINISHED LOADING CORE DATA"), std::string::npos) << restart.output;
    EXPECT_EQ(UserIdsSignedIn(restart.output), std::set<std::string>{userId});
    EXPECT_TRUE(Contains(JsonFiles(data), saved));
    EXPECT_TRUE(UnreadableFiles(data).empty());
}

INSTANTIATE_TEST_SUITE_P(Folders, KilledWhileSavingTest, ::testing::Range(0, kFolders));

TEST(GameStartTest, LogFileThatCannotBeOpenedLeavesTheGameLoggingToTheConsole) {
    const fs::path root = FreshFolder("unopenable-log");
    const fs::path data = root / "data";
    fs::create_directories(data / "vaultreach.log");
    WriteScript(root / "script.json", {R"({"frames": 5})"});
    const GameRun run = RunGame(data, root / "script.json");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("cannot be opened"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Script passed"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace vr::testing
