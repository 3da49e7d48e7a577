// Runs of the real executable, headless, on a fresh data folder and a copy of
// the packaged assets: the
// Dungeons page shows the lock, a reward message's key unlocks the Cellar,
// the party fights it to the end with a fixed seed, "Dungeon Complete!"
// shows the rewards as tiles and Collect pays the gold into the character's
// file; the next run of the Cellar shows the last run's loot beside the party
// and is fled. A second run is killed in the middle of the dungeon and the next start goes
// on with the same run and the same enemy hit points, without the first visit's
// explanation again.

#include "support/DungeonRunFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;
using vr::testing::ReadJson;
using vr::testing::ReadText;
using vr::testing::WriteJson;

// The packaged assets as they ship; the scripts raise the hero's level through the
// developer panel, as the fights of a few hours of questing would.
class DungeonRunsTest : public vr::testing::DungeonRunFolder {
protected:
    DungeonRunsTest() : DungeonRunFolder("vr-dungeon-runs", "CurrentDungeon.json") {}

    // The Cellar's boss of the copied assets outlasts any party the scripts bring, so its room is lost.
    void CellarBossOutlastsTheParty() { SetBossHitPoints(100000); }

    // The Cellar's completion of the copied assets rolls XP from its reward
    // table, so the run's rewards hold nothing to sell whatever the fight
    // before drew from the seeded generator.
    void CellarCompletionRollsXp() { CellarCompletionDrawsOnly(12); }
};

TEST_F(DungeonRunsTest, AKeyFromAMessageUnlocksTheCellarWhoseRunEndsInCollectedGold) {
    const std::string log = Play("dungeon-run");
    const nlohmann::json records = ReadJson(CharacterFile("PartyDungeons.json"));
    ASSERT_FALSE(records["dungeonInfo"].empty()) << records.dump();
    const nlohmann::json& cellar = records["dungeonInfo"][0];
    EXPECT_EQ(cellar["DungeonIdKey"], "DG_Cellar");
    EXPECT_EQ(cellar["TimesCompleted"], 1);
    EXPECT_EQ(cellar["TimesFailed"], 0);
    EXPECT_EQ(cellar["TimesFled"], 1);
    EXPECT_TRUE(cellar["PendingRewards"].empty()) << "collected rewards never come back";
    // The completion's fixed gold of 500, collected into the character; questing on the home page
    // pays a little gold of its own before the run starts.
    const std::string gold = ReadJson(CharacterFile())["goldEarned"]["ValueString"];
    EXPECT_GE(std::stoll(gold), 500) << gold;
    // Its key reward unlocked the next dungeon of the chain.
    const nlohmann::json party = ReadJson(CharacterFile("PlayerCharacterParty.json"));
    EXPECT_NE(std::find(party["ownedKeys"].begin(), party["ownedKeys"].end(), "DG_Catacombs"),
              party["ownedKeys"].end())
        << party["ownedKeys"].dump();
    EXPECT_FALSE(fs::exists(RunFile()));
    // The first visit's explanation is kept with the party.
    const auto& steps = party["tutorialStatus"]["completedSteps"];
    EXPECT_NE(std::find(steps.begin(), steps.end(), 1), steps.end()) << steps.dump();
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    for (const char* shot : {"dungeons-locked.png", "dungeons-first-visit.png", "dungeons-list-unselected.png",
                             "dungeons-list.png", "dungeons-fight.png", "dungeons-rewards.png",
                             "dungeons-collected.png", "dungeons-filter-chain.png", "dungeons-filter-special.png",
                             "dungeons-run-loot.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const fs::path reports = data / "cloud" / "crash-reports.jsonl";
    EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);
}

// Six frames to a tenth of a second play the same run: the script's waits,
// slides and fight end where they do at 60 frames a second.
TEST_F(DungeonRunsTest, TheCellarRunPlaysTheSameAtATenthOfASecondAFrame) {
    Play("dungeon-run", false, " --dt 0.1");
    const nlohmann::json records = ReadJson(CharacterFile("PartyDungeons.json"));
    ASSERT_FALSE(records["dungeonInfo"].empty()) << records.dump();
    EXPECT_EQ(records["dungeonInfo"][0]["TimesCompleted"], 1);
    EXPECT_EQ(records["dungeonInfo"][0]["TimesFled"], 1);
    EXPECT_FALSE(fs::exists(RunFile()));
}

TEST_F(DungeonRunsTest, AKilledRunGoesOnAfterARestartWithTheSameEnemyHitPoints) {
    ASSERT_NO_FATAL_FAILURE(CellarCompletionRollsXp());
    const pid_t game = Launch("dungeon-kill");
    ASSERT_GT(game, 0);
    // Under the sanitizers on a busy machine the way to the second room takes
    // minutes; the script itself ends the game well before the test's limit.
    const std::optional<std::int64_t> live = KillMidRun(game);
    ASSERT_TRUE(live.has_value()) << ReadText(root / "dungeon-kill.log");
    // The file as the kill left it: the room as it was set up.
    const nlohmann::json saved = ReadJson(RunFile());
    const std::int64_t savedHp = EnemyHp(saved).value_or(0);
    const int savedRoom = saved["CurrentRoomIndex"].get<int>() + 1;
    // The first visit's explanation was saved on the pause before the run, so
    // the next start does not show it again.
    const nlohmann::json party = ReadJson(CharacterFile("PlayerCharacterParty.json"));
    const auto& steps = party["tutorialStatus"]["completedSteps"];
    EXPECT_NE(std::find(steps.begin(), steps.end(), 1), steps.end()) << steps.dump();

    const std::string log = Play("dungeon-resume");
    const std::regex resumed(R"(Dungeon DG_Cellar fights in room ([0-9]+): enemy HP (-?[0-9]+))");
    std::smatch first;
    ASSERT_TRUE(std::regex_search(log, first, resumed)) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_EQ(std::stoi(first[1].str()), savedRoom);
    EXPECT_EQ(std::stoll(first[2].str()), savedHp);
    EXPECT_GT(savedHp, 0);
    const nlohmann::json records = ReadJson(CharacterFile("PartyDungeons.json"));
    EXPECT_EQ(records["dungeonInfo"][0]["TimesCompleted"], 1);
    EXPECT_EQ(records["dungeonInfo"][0]["TimesFailed"], 0);
    EXPECT_TRUE(records["dungeonInfo"][0]["PendingRewards"].empty());
    EXPECT_FALSE(fs::exists(RunFile()));
    // Gold, XP and a key offer no sale: collected.
    EXPECT_NE(ReadJson(CharacterFile())["goldEarned"]["ValueString"], "0");
    EXPECT_TRUE(fs::exists(root / "dungeons-resumed.png"));
}

// With the packaged boss a new character falls in the last room.
TEST_F(DungeonRunsTest, APartyThatFallsIsToldSoCountedOnceAndCanStartAgain) {
    CellarBossOutlastsTheParty();
    Play("dungeon-defeat");
    const nlohmann::json records = ReadJson(CharacterFile("PartyDungeons.json"));
    ASSERT_FALSE(records["dungeonInfo"].empty());
    const nlohmann::json& cellar = records["dungeonInfo"][0];
    EXPECT_EQ(cellar["TimesFailed"], 1);
    EXPECT_EQ(cellar["TimesCompleted"], 0);
    EXPECT_EQ(cellar["LastRoomFailedIn"], 5);
    EXPECT_EQ(cellar["HighestRoomReached"], 5);
    EXPECT_FALSE(fs::exists(RunFile()));
    EXPECT_TRUE(fs::exists(root / "dungeons-defeat.png"));
}

// In a fight the heal and rage buttons without stock open the purchase
// window: closing it leaves the fight as it was, buying fills the stock and
// a tap then drinks it, paid for out of the gold the first run collected.
TEST_F(DungeonRunsTest, AFightsPotionWindowClosesAndSellsHealAndRageThatAreThenDrunk) {
    Play("dungeon-run", false, " --dt 0.1");
    const nlohmann::json before = ReadJson(CharacterFile());
    Play("dungeon-potions");
    const nlohmann::json after = ReadJson(CharacterFile());
    const long long spentBefore = std::stoll(before["goldSpent"]["ValueString"].get<std::string>());
    const long long spentAfter = std::stoll(after["goldSpent"]["ValueString"].get<std::string>());
    EXPECT_EQ(spentAfter - spentBefore, 150 + 250) << "one heal and one rage at their first prices";
    for (const char* shot :
         {"dungeons-buy-heal.png", "dungeons-heal-bought.png", "dungeons-heal-drunk.png", "dungeons-rage-used.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const fs::path reports = data / "cloud" / "crash-reports.jsonl";
    EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);
}

// The Catacombs' boss acts on the party as its room begins, and the fight
// names the move for a second. Its rooms' enemies of the copied assets fall
// to one strike, so the party of the first run reaches the boss.
TEST_F(DungeonRunsTest, TheCatacombsBossNamesItsPartyMoveWhenItActs) {
    Play("dungeon-run", false, " --dt 0.1");
    const std::filesystem::path tables = assets / "v" / "v1" / "NPC" / "bsd" / "1" / "bsd.json";
    nlohmann::json packaged = ReadJson(tables);
    for (auto& table : packaged["Items"]) {
        if (table["IdKey"] == "NPC_Dungeon") {
            table["BaseHitPoints"] = 1;
        }
    }
    WriteJson(tables, packaged);
    const std::filesystem::path seed = assets / "cloud-seed" / "CoreData.json";
    nlohmann::json core = ReadJson(seed);
    core["v1"]["Npc"]["NpcBaseData"]["NPC_Dungeon"]["BaseHitPoints"] = 1;
    WriteJson(seed, core);
    Play("dungeon-party-move");
    EXPECT_TRUE(fs::exists(root / "dungeons-party-move.png"));
}

// The run's settings pause it; fleeing from there ends it as fled.
TEST_F(DungeonRunsTest, FleeingFromTheRunSettingsCountsAFleeAndEndsTheRun) {
    Play("dungeon-flee", true);
    const nlohmann::json records = ReadJson(CharacterFile("PartyDungeons.json"));
    ASSERT_FALSE(records["dungeonInfo"].empty());
    EXPECT_EQ(records["dungeonInfo"][0]["TimesFled"], 1);
    EXPECT_EQ(records["dungeonInfo"][0]["TimesFailed"], 0);
    EXPECT_FALSE(fs::exists(RunFile()));
    EXPECT_TRUE(fs::exists(root / "dungeons-settings.png"));
    EXPECT_TRUE(fs::exists(root / "dungeons-flee.png"));
}

}  // namespace
}  // namespace vr::test
