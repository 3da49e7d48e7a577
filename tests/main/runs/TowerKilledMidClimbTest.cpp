// A tower climb of the real executable killed with SIGKILL in the middle of
// a fight: the next start resumes it at the same encounter with the enemy's
// hit points as the climb's file last held them.

#include "GameProcess.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::vector<std::string> kFastFrames = {"--dt", "0.05"};
// The climb's frames are short so that the kill lands before the enemy's
// answer: a fresh party wins two fights, and the third enemy, an elite,
// outlives its first blow.
const std::vector<std::string> kShortFrames = {"--dt", "0.005"};
constexpr int kHpStat = 7;  // Stat::HP in the saved records

std::string Tail(const std::string& output) {
    return output.substr(output.size() > 4000 ? output.size() - 4000 : 0);
}

long long EnemyHp(const json& encounter) {
    for (const json& stat : encounter["CurrentOpponent"]["baseStats"]) {
        if (stat.value("Stat", 0) == kHpStat) {
            return stat.value("current", -1LL);
        }
    }
    return -1;
}

TEST(TowerKilledMidClimbTest, AKilledClimbResumesAtItsEncounterWithTheEnemysHitPoints) {
    const fs::path root = fs::path(VR_BINARY_DIR) / "test-game-runs" / "tower-killed-mid-climb";
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path data = root / "data";

    // A first start makes the party; a finished hunt is granted in its file.
    const fs::path first = root / "first.json";
    WriteScript(first, {R"({"frames": 5})", R"({"tap": "GDPRModal (Clone)/Container/CheckBox"})",
                        R"({"tap": "GDPRModal (Clone)/Container/ContinueButton"})", R"({"wait": 3.0})"});
    std::vector<std::string> options = kFastFrames;
    options.insert(options.end(), {"--seconds", "5"});
    ASSERT_EQ(RunGame(data, first, std::nullopt, {}, std::chrono::seconds(300), options).exitCode, 0);
    const fs::path partyFile = data / "Character" / "PlayerCharacterParty.json";
    json party = json::parse(ReadAll(partyFile));
    party["huntsCompleted"].push_back({{"KeyId", "HT_RatCatcher"}, {"completed", true}});
    std::ofstream(partyFile) << party.dump();

    // The climb starts from the Tower page and is killed right after the
    // party's blow at the third enemy, which outlives it.
    const fs::path climb = root / "climb.json";
    WriteScript(climb, {R"({"wait": 3.0})", R"({"tap": "Foot Combat"})", R"({"wait": 0.6})",
                        R"({"tap": "SubMenu Combat/TowerScreen"})", R"({"wait": 1.5})",
                        R"({"tap": "TowerScreen/TowerGraphicRect/TowerButtons/EnterTowerButton"})",
                        R"({"wait": 600.0})"});
    const GameRun killed = RunGame(data, climb, KillPlan{std::chrono::milliseconds(0), "Tower strike at encounter 3: party hits"}, {},
                                   std::chrono::seconds(300), kShortFrames);
    ASSERT_TRUE(killed.killed) << Tail(killed.output);
    const json saved = json::parse(ReadAll(data / "Character" / "TowerCombatStatus.json"), nullptr, false);
    ASSERT_FALSE(saved.is_discarded());
    ASSERT_FALSE(saved["partyMembers"].empty()) << "the climb is on disk";
    const int encounter = saved["currentEncounter"]["EncounterNumber"].get<int>();
    const long long hp = EnemyHp(saved["currentEncounter"]);
    ASSERT_GE(encounter, 1);
    ASSERT_GT(hp, 0);

    // The next start fights on from there.
    const fs::path resume = root / "resume.json";
    WriteScript(resume, {R"({"wait": 2.0})"});
    options = kFastFrames;
    options.insert(options.end(), {"--seconds", "3"});
    const GameRun resumed = RunGame(data, resume, std::nullopt, {}, std::chrono::seconds(300), options);
    EXPECT_EQ(resumed.exitCode, 0) << Tail(resumed.output);
    const std::string expected = "Tower climb fights encounter " + std::to_string(encounter) + " on floor ";
    const auto at = resumed.output.find(expected);
    ASSERT_NE(at, std::string::npos) << Tail(resumed.output);
    const std::string line = resumed.output.substr(at, resumed.output.find('\n', at) - at);
    EXPECT_NE(line.find("enemy HP " + std::to_string(hp)), std::string::npos) << line;
}

}  // namespace
}  // namespace vr::testing
