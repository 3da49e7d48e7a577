// The newcomer on the packaged data: a new hero that does only what the game points at, with restarts on
// one data folder, meets the pacing a new player should get. CI plays its first twenty minutes, which hold
// every target the half-hour has (a half-hour took 25 minutes of wall time under the sanitizers on a machine
// busy with eight builds); VR_NEWCOMER_MINUTES sets a longer run (the two-hour table in docs/ comes from a
// release build).

#include "main/autoplay/Autoplayer.h"
#include "main/autoplay/AutoplayTable.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace vr::test {
namespace {

double Minutes() {
    const char* given = std::getenv("VR_NEWCOMER_MINUTES");
    return given ? std::atof(given) : 20.0;
}

TEST(NewcomerTest, ANewPlayerWhoFollowsTheGameMeetsItsPacing) {
    const double minutes = Minutes();
    autoplay::AutoplayOptions options;
    options.profile = autoplay::Profile::Newcomer;
    options.folder = vr::testing::TestFolderPath("vr-newcomer");
    std::filesystem::remove_all(options.folder);
    options.restartEveryMinutes = 12.0;
    autoplay::Autoplayer player(options);
    ASSERT_TRUE(player.Play(minutes));
    autoplay::WriteTable(player.Table(), "VR_NEWCOMER_TABLE", "vaultreach-newcomer-table.md");

    EXPECT_GE(player.Restarts(), 1);
    for (const std::string& fault : player.Faults()) {
        ADD_FAILURE() << fault;
    }
    // Every task the first steps show can be done on the page they lead to, and they are done in order.
    EXPECT_EQ(player.FirstStepsOrder(), "learn a move, equip gear, enchant gear");
    EXPECT_LE(player.LongestQuestMinutes(), 5.0) << "one quest held the newcomer that long";
    if (minutes >= 10) {
        ASSERT_TRUE(player.FirstLineLeftAt().has_value()) << "the newcomer never left its first quest line";
        EXPECT_LE(*player.FirstLineLeftAt(), 10.0);
    }
    if (minutes >= 20) {
        ASSERT_TRUE(player.LevelFiveAt().has_value()) << "level 5 never reached";
        EXPECT_LE(*player.LevelFiveAt(), 30.0);
        ASSERT_TRUE(player.KeyAt().has_value()) << "the first dungeon's key never arrived";
        EXPECT_LE(*player.KeyAt(), 30.0);
    }
    if (player.KeyAt() && *player.KeyAt() < minutes - 10) {
        ASSERT_TRUE(player.FirstWinTry().has_value())
            << "the first dungeon was never won in " << player.DungeonTries() << " tries";
        EXPECT_LE(*player.FirstWinTry(), 2);
    }
    // The first hunt finishes within the hour, so the tower opens in it and its first climb reaches landing 1.
    if (minutes >= 60) {
        EXPECT_TRUE(player.HuntDoneAt().has_value()) << "no hunt was finished in the first hour";
        EXPECT_TRUE(player.TowerOpenAt().has_value()) << "the tower did not open in the first hour";
    }
    if (player.HuntDoneAt()) {
        EXPECT_LE(*player.HuntDoneAt(), 60.0);
    }
    if (player.TowerOpenAt()) {
        EXPECT_LE(*player.TowerOpenAt(), 60.0);
    }
    if (player.TowerClimbs() >= 1 && player.FirstClimbLanding()) {
        EXPECT_GE(*player.FirstClimbLanding(), 1) << "the newcomer's first climb fell before landing 1";
    }
    if (!HasFailure()) {
        std::filesystem::remove_all(options.folder);
    }
}

}  // namespace
}  // namespace vr::test
