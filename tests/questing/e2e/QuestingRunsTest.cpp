// Runs of the real executable, headless, on one fresh data folder: a new
// player who accepts the terms quests at once on the starting branch with
// the first-time panel in the footer, wins the first quest's three fights
// with its random drop redeemed, doubles a strike with ten taps, follows the
// panel's first step to the moves screen (every strike and death ended by
// its animation), keeps the position across a restart, on coming back two
// hours later sees what the party earned, and with the first steps done
// sees the quest line in the footer.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadJson;
using vr::testing::ReadText;

class QuestingRunsTest : public vr::testing::GameRunFolder {
protected:
    QuestingRunsTest() : GameRunFolder("vr-questing-runs") {}
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The character's strikes: (the tap bonus logged just before, or -1; the damage dealt).
std::vector<std::pair<double, long long>> Strikes(const std::string& log) {
    static const std::regex strike("Questing strike: ([0-9]+)");
    static const std::regex bonus("TAP BUFF: ([0-9.e+]+)");
    std::vector<std::pair<double, long long>> strikes;
    const std::vector<std::string> lines = Lines(log);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::smatch m;
        if (!std::regex_search(lines[i], m, strike)) {
            continue;
        }
        double tap = -1.0;
        std::smatch b;
        if (i > 0 && std::regex_search(lines[i - 1], b, bonus)) {
            tap = std::stod(b[1].str());
        }
        strikes.emplace_back(tap, std::stoll(m[1].str()));
    }
    return strikes;
}

TEST_F(QuestingRunsTest, ANewPlayerQuestsWinsTheFirstQuestDoublesWithTapsIsPaidForTimeAwayAndSeesTheFooter) {
    const std::string first = Run("quest-first-run");

    // The first quest's three wins paid its random drop, redeemed at once.
    static const std::regex rolled("Drop from source 1 rolled ([0-9]+) rewards");
    std::smatch drop;
    ASSERT_TRUE(std::regex_search(first, drop, rolled)) << "no quest drop was rolled";
    const int quantity = std::stoi(drop[1].str());
    EXPECT_GE(quantity, 2);
    EXPECT_LE(quantity, 3);
    const nlohmann::json pc = ReadJson(CharacterFile("PlayerCharacter1.json"));
    EXPECT_EQ(pc["CharRaceKeyid"], "Human");
    EXPECT_EQ(pc["CharClassKeyId"], "Warrior");
    EXPECT_EQ(pc["CurrentQuestBranch"], "StrCon");
    ASSERT_EQ(pc["questBranches"].size(), 1u);
    const nlohmann::json& progress = pc["questBranches"][0];
    EXPECT_EQ(progress["BranchId"], "StrCon");
    EXPECT_GE(progress["CurrentQuestIndex"].get<int>(), 1) << "three wins end the first quest";
    EXPECT_GE(progress["HighestCompletedQuestIndex"].get<int>(), 1);
    const std::string analytics = ReadText(data / "cloud" / "analytics.jsonl");
    EXPECT_NE(analytics.find(R"("name":"QuestComplete","parameters":{"Quest":1,"QuestLine":0,"QuestLineTier":1)"),
              std::string::npos);
    EXPECT_NE(analytics.find(R"("name":"ButtonSelect","parameters":{"item_id":"TUT_LearnMoves"})"), std::string::npos)
        << "the footer's first step was not followed";
    // Every strike and death ended by its animation, none by the fallback.
    EXPECT_EQ(analytics.find("AttackLandedEventMissing"), std::string::npos);
    EXPECT_EQ(analytics.find("DeathCompleteEventMissing"), std::string::npos);

    // Before the taps a strike carries no bonus; right after ten taps the
    // bonus is the whole strike again.
    const auto strikes = Strikes(first);
    ASSERT_FALSE(strikes.empty());
    EXPECT_LT(strikes.front().first, 0.0) << "no tap bonus before any tap";
    bool doubled = false;
    for (const auto& [tap, dealt] : strikes) {
        if (tap > 0.0 && std::llabs(dealt - std::llround(2.0 * tap)) <= 1) {
            doubled = true;
        }
    }
    EXPECT_TRUE(doubled) << "no strike was doubled by a full tap gauge";

    // Two hours away: the away modal shows the time and its rows.
    const fs::path prefsFile = data / "preferences.json";
    nlohmann::json prefs = ReadJson(prefsFile);
    const long long paused = std::stoll(prefs["APP_PAUSE_TIME"].get<std::string>());
    ASSERT_GT(paused, 0);
    prefs["APP_PAUSE_TIME"] = std::to_string(paused - 7200);
    std::ofstream(prefsFile) << prefs.dump();
    const std::string away = Run("quest-away");
    static const std::regex shown("While-You-Were-Away shown: 02:0([0-9]):([0-9][0-9]), ([0-9]+) rows");
    std::smatch modal;
    ASSERT_TRUE(std::regex_search(away, modal, shown)) << "the away modal did not open";
    EXPECT_LT(std::stoi(modal[1].str()) * 60 + std::stoi(modal[2].str()), 300)
        << "two hours and the seconds between the runs";
    EXPECT_GE(std::stoi(modal[3].str()), 1);
    EXPECT_NE(away.find("NO ADS Product Not set Yet."), std::string::npos);

    // The position came back from the character file and questing went on from it.
    const nlohmann::json after = ReadJson(CharacterFile("PlayerCharacter1.json"));
    const nlohmann::json& again = after["questBranches"][0];
    EXPECT_GE(again["HighestCompletedQuestIndex"].get<int>(), progress["HighestCompletedQuestIndex"].get<int>());
    EXPECT_GE(again["CurrentQuestIndex"].get<int>(), 1);

    // The first steps done, back at once (no away modal) at tier 2, line 2,
    // quest 3: the footer shows that quest line, and the quests screen in
    // front marks it seen.
    nlohmann::json done = after;
    done["tutorialStatus"]["completedSteps"] = {1, 2, 3};
    done["questBranches"][0].update({{"CurrentQuestLineTier", 2},
                                     {"CurrentQuestLineIndex", 1},
                                     {"CurrentQuestIndex", 2},
                                     {"CurrentEncounterIndex", 0}});
    std::ofstream(CharacterFile("PlayerCharacter1.json")) << done.dump();
    nlohmann::json backNow = ReadJson(prefsFile);
    backNow["APP_PAUSE_TIME"] = "0";
    std::ofstream(prefsFile) << backNow.dump();
    Run("quest-footer");
    const nlohmann::json seen = ReadJson(CharacterFile("PlayerCharacter1.json"));
    EXPECT_EQ(seen["tutorialStatus"]["completedSteps"], nlohmann::json({1, 2, 3, 4}));
}

}  // namespace
}  // namespace vr::test
