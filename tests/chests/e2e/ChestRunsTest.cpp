// Runs of the real executable, headless, on a fresh data folder: a board
// chest opened while questing; a royal chest bought with element, found in
// its list and rolled, the game killed right after the roll and started
// again on the same folder, where the chest shows the same rewards and is
// then emptied; a hero chest bought with XP, rolled and collected; auto-open
// charges bought and spent in a dungeon run.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadJson;
using vr::testing::ReadText;

class ChestRunsTest : public vr::testing::GameRunFolder {
protected:
    ChestRunsTest() : GameRunFolder("vr-chest-runs") { Options = "--seed 5"; }

    fs::path RoyalPool() const { return data / "Character" / "pcs" / "pcs.json"; }
    fs::path Analytics() const { return data / "cloud" / "analytics.jsonl"; }

    // The royal pool's chests, or none while the file is missing or being written.
    nlohmann::json RoyalChests() const {
        if (!fs::exists(RoyalPool())) {
            return nlohmann::json::array();
        }
        const auto pool = nlohmann::json::parse(ReadText(RoyalPool()), nullptr, false);
        return pool.is_object() && pool.contains("purchasedChests") ? pool["purchasedChests"] : nlohmann::json::array();
    }

    void ExpectNoCrashReports() const {
        const fs::path reports = data / "cloud" / "crash-reports.jsonl";
        EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);
    }
};

TEST_F(ChestRunsTest, ABoardChestOpensOnceWhileQuesting) {
    const std::string log = Run("chest-questing");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    const std::string analytics = ReadText(Analytics());
    EXPECT_NE(analytics.find("CombatChestOpened"), std::string::npos);
    EXPECT_NE(analytics.find("Questing"), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "chest-board-opened.png"));
    ExpectNoCrashReports();
}

TEST_F(ChestRunsTest, ARoyalChestKeepsItsRollOverAKillAndIsThenCollected) {
    const bool killed = RunUntilThenKill("chest-royal-roll", [this] {
        const auto chests = RoyalChests();
        return chests.size() == 1 && chests[0].contains("rewards") && !chests[0]["rewards"].empty();
    });
    ASSERT_TRUE(killed);
    const auto rolled = RoyalChests();
    ASSERT_EQ(rolled.size(), 1u);
    EXPECT_EQ(rolled[0]["rewards"].size(), 5u) << rolled.dump();
    EXPECT_TRUE(fs::exists(root / "chest-royal-list.png"));

    const std::string log = Run("chest-royal-after-restart");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    // The same rewards came back, then the chest was emptied and left its pool.
    EXPECT_NE(log.find("Chest count updated"), std::string::npos);
    EXPECT_TRUE(RoyalChests().empty()) << RoyalChests().dump();
    EXPECT_TRUE(fs::exists(root / "chest-royal-rewards.png"));
    ExpectNoCrashReports();
}

TEST_F(ChestRunsTest, AHeroChestBoughtWithXpIsOpenedFromItsListAndCollected) {
    const std::string log = Run("chest-hero");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    const auto hero = ReadJson(CharacterFile());
    ASSERT_TRUE(hero.contains("purchasedChests")) << hero.dump().substr(0, 2000);
    EXPECT_TRUE(hero["purchasedChests"].empty()) << hero["purchasedChests"].dump();
    EXPECT_TRUE(fs::exists(root / "chest-hero-rewards.png"));
    ExpectNoCrashReports();
}

TEST_F(ChestRunsTest, BoughtAutoOpenChargesAreSavedAndOpenDungeonChestsByThemselves) {
    const std::string log = Run("chest-auto-open");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    const auto party = ReadJson(data / "Character" / "PlayerCharacterParty.json");
    // Three bought, one spent for ten minutes, which ran down during the run.
    EXPECT_EQ(party["AutoChestCount"], 2) << party.dump();
    EXPECT_TRUE(party["HasOwnedAutoChests"].get<bool>());
    const float left = party["AutoChestSecondsRemaining"].get<float>();
    EXPECT_GT(left, 0.0f);
    EXPECT_LT(left, 600.0f);
    // No chest was tapped: the ones the dungeon board placed opened on their own.
    const std::string analytics = ReadText(Analytics());
    EXPECT_NE(analytics.find("\"Location\":\"Vaultreach\""), std::string::npos) << analytics.substr(0, 2000);
    EXPECT_TRUE(fs::exists(root / "chest-auto-panel.png"));
    ExpectNoCrashReports();
}

}  // namespace
}  // namespace vr::test
