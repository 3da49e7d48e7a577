// The tower in the real executable, as a player meets it: the page locked,
// then open once a hunt is done (granted in the party file), a climb entered
// and stopped, then resumed by a stronger party (a developer's grant in the
// climb's file) through a floor to the first landing, whose rewards close
// themselves; tribute, the statistics and a treasure's details, the pause and
// the flight, and a new climb from the landing chooser; the footer's card
// shows the climb on another page.

#include "support/GameRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class TowerRunsTest : public vr::testing::GameRunFolder {
protected:
    TowerRunsTest() : GameRunFolder("vr-tower-runs") { Options = "--seed 5 --dt 0.05"; }

    void Edit(const fs::path& file, const std::function<void(json&)>& change) {
        json record = vr::testing::ReadJson(file);
        change(record);
        std::ofstream(file) << record.dump();
    }
};

constexpr int kHpStat = 7;  // the HP stat in the saved records

TEST_F(TowerRunsTest, ALockedTowerOpensClimbsToALandingPaysTributeAndIsFledAndClimbedAgain) {
    Run("tower-locked");
    EXPECT_FALSE(fs::exists(data / "Character" / "TowerCombatStatus.json"))
        << "a pause writes no climb file for a player who never climbed";
    Edit(CharacterFile("PlayerCharacterParty.json"), [](json& party) {
        party["huntsCompleted"].push_back({{"KeyId", "HT_RatCatcher"}, {"completed", true}});
    });
    Edit(CharacterFile(), [](json& pc) { pc["goldEarned"]["ValueString"] = "20000"; });

    Run("tower-enter");
    const fs::path climbFile = data / "Character" / "TowerCombatStatus.json";
    ASSERT_TRUE(fs::exists(climbFile));
    Edit(climbFile, [](json& climb) {
        for (json& member : climb["partyMembers"]) {
            for (json& stat : member["stats"]) {
                if (stat.value("Stat", 0) == kHpStat) {
                    stat["current"] = stat["max"] = stat["combatValue"] = 1000000000;
                }
            }
            member["partyAFBuff"]["ValueString"] = "1000000";
        }
    });

    const std::string log = Run("tower-climb");
    EXPECT_NE(log.find("Tower landing 1 reached"), std::string::npos);
    const json party = vr::testing::ReadJson(CharacterFile("PlayerCharacterParty.json"));
    EXPECT_EQ(party["towerStats"]["HighestLandingAchieved"], 1);
    EXPECT_EQ(party["towerStats"]["Attempts"], 2);
    // No tile chest opens by itself without auto-open time, so the tribute takes the 20,000 granted.
    EXPECT_EQ(party["tributeGold"]["ValueString"], "20000");
    EXPECT_EQ(log.find("showing a placeholder"), std::string::npos);
    for (const char* shot : {"tower-locked.png", "tower-open.png", "tower-zoom.png", "tower-floor-column.png", "tower-board.png", "tower-next-floor.png",
                             "tower-landing-rewards.png", "tower-tribute.png", "tower-tribute-reward.png",
                             "tower-stats.png", "tower-treasure.png", "tower-paused.png", "tower-flee.png",
                             "tower-fled.png", "tower-chooser.png", "tower-again.png", "tower-footer-card.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
}

// A new hero at level 7 (the developer panel's grant) with a finished hunt (granted in the party file), on
// a fresh data folder, climbs the packaged tower to its first landing and collects it; after a restart the
// landing is still reached and is not paid again.
TEST_F(TowerRunsTest, ANewHeroClimbsToTheFirstLandingCollectsItAndKeepsItOverARestart) {
    Run("tower-first-landing-setup");
    EXPECT_EQ(vr::testing::ReadJson(CharacterFile())["CurrentLevel"], 7);
    Edit(CharacterFile("PlayerCharacterParty.json"), [](json& party) {
        party["huntsCompleted"].push_back({{"KeyId", "HT_RatCatcher"}, {"completed", true}});
    });
    const std::string climb = Run("tower-first-landing");
    EXPECT_NE(climb.find("Tower landing 1 reached"), std::string::npos);
    const auto rewards = [](const std::string& log) {
        std::size_t count = 0;
        for (std::size_t at = log.find("Tower landing rewards:"); at != std::string::npos;
             at = log.find("Tower landing rewards:", at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(rewards(climb), 1u);
    EXPECT_EQ(vr::testing::ReadJson(CharacterFile("PlayerCharacterParty.json"))["towerStats"]["HighestLandingAchieved"],
              1);

    const std::string again = Run("tower-first-landing-again");
    EXPECT_EQ(rewards(again), 0u) << "the landing was paid again after the restart";
    EXPECT_EQ(again.find("Tower landing 1 reached"), std::string::npos);
    EXPECT_EQ(vr::testing::ReadJson(CharacterFile("PlayerCharacterParty.json"))["towerStats"]["HighestLandingAchieved"],
              1);
    EXPECT_EQ(climb.find("showing a placeholder"), std::string::npos);
    for (const char* shot : {"developer-panel.png", "first-climb.png", "first-climb-floor-2.png", "first-landing-rewards.png",
                             "first-landing-collected.png", "after-restart.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
}

// A dungeon run on a fresh data folder (the developer panel makes the party tower-worthy): "Enter the Tower"
// shows the refusal and starts nothing; after a restart that resumes the run (the finished hunt granted in the
// party file this time), and in each further language the game offers, with runs the panel starts.
TEST_F(TowerRunsTest, ADungeonRunRefusesTheTowerInEveryLanguageAndAfterARestart) {
    const std::string log = Run("tower-refused");
    EXPECT_NE(log.find("A tower climb is refused during a dungeon run"), std::string::npos);
    ASSERT_TRUE(fs::exists(data / "Character" / "CurrentDungeon.json")) << "the dungeon run is held over the pause";
    Edit(CharacterFile("PlayerCharacterParty.json"), [](json& party) {
        party["huntsCompleted"].push_back({{"KeyId", "HT_RatCatcher"}, {"completed", true}});
    });
    const std::string again = Run("tower-refused-again");
    std::size_t refusals = 0;
    for (std::size_t at = again.find("refused during a dungeon run"); at != std::string::npos;
         at = again.find("refused during a dungeon run", at + 1)) {
        ++refusals;
    }
    EXPECT_EQ(refusals, 5u);
    EXPECT_EQ(again.find("no text for the term"), std::string::npos);
    EXPECT_FALSE(fs::exists(data / "Character" / "TowerCombatStatus.json")) << "no climb was begun";
    EXPECT_EQ(vr::testing::ReadJson(CharacterFile("PlayerCharacterParty.json"))["towerStats"]["Attempts"], 0);
    for (const char* shot : {"tower-refused-english.png", "tower-refused-after-restart.png", "tower-refused-french.png",
                             "tower-refused-german.png", "tower-refused-portuguese.png",
                             "tower-refused-spanish.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
}

// A tribute that reaches the top level on a fresh data folder (the finished hunt and the gold granted in the
// files) pays, on this seed, a treasure: its reward tile opens the treasure's details above the reward, Collect
// files it, and after a restart the statistics count it found and its details say so.
TEST_F(TowerRunsTest, ATributesTreasureTileOpensItsDetailsAndTheTreasureIsKeptOverARestart) {
    Options = "--seed 26 --dt 0.05";
    Run("tower-treasure-setup");
    Edit(CharacterFile("PlayerCharacterParty.json"), [](json& party) {
        party["huntsCompleted"].push_back({{"KeyId", "HT_RatCatcher"}, {"completed", true}});
    });
    Edit(CharacterFile(), [](json& pc) { pc["goldEarned"]["ValueString"] = "20001"; });
    Run("tower-treasure");
    const json party = vr::testing::ReadJson(CharacterFile("PlayerCharacterParty.json"));
    ASSERT_EQ(party["towerStats"]["acquiredTreasures"].size(), 1u) << party["towerStats"].dump();
    EXPECT_NE(party["towerStats"]["acquiredTreasures"].dump().find("TRS_StarMap"), std::string::npos);
    Run("tower-treasure-again");
    EXPECT_EQ(vr::testing::ReadJson(CharacterFile("PlayerCharacterParty.json"))["towerStats"]["acquiredTreasures"],
              party["towerStats"]["acquiredTreasures"]);
    for (const char* shot : {"treasure-tribute-reward.png", "treasure-tile-details.png", "treasure-after-restart.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
}

}  // namespace
}  // namespace vr::test
