// A run of the real executable, headless, on a fresh data folder: the
// developer panel's quest-drop command raises the quest drop request, the
// character tracker rolls it from the packaged drop table and answers, and
// the run saves the player's files on pause untouched by the roll.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadText;

class LootDropRunsTest : public vr::testing::GameRunFolder {
protected:
    LootDropRunsTest() : GameRunFolder("vr-loot-runs") { Options = "--seed 11"; }
};

TEST_F(LootDropRunsTest, TheDeveloperQuestDropIsRolledFromThePackagedTableAndAnsweredTwice) {
    const std::string log = Run("roll-quest-drop");
    // Source 1 is a quest; three draws of a table with gold, XP, gear and
    // enchant weights give at least two rewards (gold and XP once each).
    const std::regex rolled(R"(Drop from source 1 rolled ([0-9]+) rewards of types \[([0-9,]*)\])");
    int rolls = 0;
    int gears = 0;
    bool gold = false;
    bool xp = false;
    for (auto it = std::sregex_iterator(log.begin(), log.end(), rolled); it != std::sregex_iterator(); ++it) {
        ++rolls;
        const int count = std::stoi((*it)[1].str());
        EXPECT_GE(count, 1);
        EXPECT_LE(count, 3);
        const std::string kinds = (*it)[2].str();
        EXPECT_EQ(std::regex_search(kinds, std::regex("[4-9]|1[0-9]")), false) << kinds;
        for (const char kind : kinds) {
            gears += kind == '2' ? 1 : 0;
            gold = gold || kind == '0';
            xp = xp || kind == '1';
        }
    }
    EXPECT_EQ(rolls, 2) << log;
    EXPECT_EQ(log.find("A drop request failed"), std::string::npos);
    EXPECT_EQ(log.find("SO_DropRequestGameEvent is not answered"), std::string::npos);
    EXPECT_EQ(log.find("too large"), std::string::npos);
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    // Each drop is redeemed as it is answered: its gear joins the starting
    // vest, its gold and XP the balances.
    const auto pc = nlohmann::json::parse(ReadText(data / "Character" / "PlayerCharacter1.json"));
    EXPECT_EQ(pc["KeyId"], "PlayerCharacter1");
    ASSERT_EQ(pc["inventory"].size(), 1u + gears) << pc["inventory"].dump();
    EXPECT_EQ(pc["inventory"][0]["IdKey"], "GR_LeatherVest");
    EXPECT_EQ(pc["goldEarned"]["ValueString"] != "0", gold) << pc["goldEarned"];
    EXPECT_EQ(pc["xPEarned"]["ValueString"] != "0", xp) << pc["xPEarned"];
    const fs::path reports = data / "cloud" / "crash-reports.jsonl";
    EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);
    EXPECT_TRUE(fs::exists(root / "loot-drop-panel.png"));
}

// The same roll seen by the player: the home screen's strip of latest drops
// shows a tile per reward, and a gold tile opens its detail without a
// Collect, since that gold is already paid; a tile of the character's
// special powers beside it opens the list of every power.
class LatestDropsRunTest : public vr::testing::GameRunFolder {
protected:
    LatestDropsRunTest() : GameRunFolder("vr-latest-drops") { Options = "--seed 7"; }
};

TEST_F(LatestDropsRunTest, TheHomeStripShowsTheRolledDropsAndAGoldTileOpensItsPaidDetail) {
    int exitCode = -1;
    const std::string log = Run("latest-drops", &exitCode);
    EXPECT_EQ(exitCode, 0) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_NE(log.find("Script passed"), std::string::npos);
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    EXPECT_EQ(log.find("Uncaught exception"), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "latest-drops.png"));
    EXPECT_TRUE(fs::exists(root / "latest-drop-detail.png"));
    EXPECT_TRUE(fs::exists(root / "special-powers.png"));
}

// An enchant among the latest drops shows its stat's picture and amount, and a tap opens its details.
TEST_F(LatestDropsRunTest, AnEnchantTileShowsItsStatAndOpensItsDetails) {
    int exitCode = -1;
    const std::string log = Run("latest-drops-enchant", &exitCode);
    EXPECT_EQ(exitCode, 0) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_NE(log.find("Script passed"), std::string::npos);
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "enchant-drop-detail.png"));
}

}  // namespace
}  // namespace vr::test
