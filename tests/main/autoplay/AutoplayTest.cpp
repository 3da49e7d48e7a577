// The seeded autoplayer on the packaged data: a new hero plays as a player
// would, with restarts on the same data folder, and the first hours meet the
// game's targets. CI plays half a game-hour (a whole one takes about nine
// minutes under the sanitizers); VR_AUTOPLAY_MINUTES sets a longer
// one (see the README), VR_AUTOPLAY_TABLE a file for its table (else it goes to the
// temporary folder) and VR_AUTOPLAY_SEED the seed it plays with (11 unless given).

#include "main/autoplay/Autoplayer.h"
#include "main/autoplay/AutoplayTable.h"

#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace vr::test {
namespace {

double Minutes() {
    const char* given = std::getenv("VR_AUTOPLAY_MINUTES");
    return given ? std::atof(given) : 30.0;
}

std::uint64_t Seed() {
    const char* given = std::getenv("VR_AUTOPLAY_SEED");
    return given && *given ? std::strtoull(given, nullptr, 10) : autoplay::AutoplayOptions{}.seed;
}

std::string Text(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AutoplayTest, ANewHeroClimbsThePackagedGameAsAPlayerWould) {
    const double minutes = Minutes();
    autoplay::AutoplayOptions options;
    options.folder = vr::testing::TestFolderPath("vr-autoplay");
    std::filesystem::remove_all(options.folder);
    options.restartEveryMinutes = minutes < 30 ? 4.0 : 20.0;
    options.seed = Seed();
    autoplay::Autoplayer player(options);
    ASSERT_TRUE(player.Play(minutes));

    autoplay::WriteTable(player.Table(), "VR_AUTOPLAY_TABLE", "vaultreach-autoplay-table.md");
    // A row for every ten minutes played, though an errand may run past a mark.
    std::istringstream table(player.Table());
    int rows = 0;
    for (std::string line; std::getline(table, line);) {
        rows += line.size() > 6 && line[0] == '|' && std::isdigit(static_cast<unsigned char>(line[5])) ? 1 : 0;
    }
    EXPECT_GE(rows, static_cast<int>(minutes / 10.0)) << player.Table();
    EXPECT_GE(player.Restarts(), 1);
    for (const std::string& fault : player.Faults()) {
        ADD_FAILURE() << fault;
    }
    if (minutes >= 5) {
        ASSERT_TRUE(player.LevelTwoAt().has_value()) << "level 2 never reached";
        EXPECT_LE(*player.LevelTwoAt(), 5.0);
    }
    EXPECT_LE(player.LongestQuestMinutes(), 10.0) << "one quest held the hero that long";
    if (minutes >= 5) {
        EXPECT_GE(player.MovesLearned(), 1) << "no move was learned";
        EXPECT_GE(player.GearEquipped(), 1) << "no better gear was equipped";
        EXPECT_GE(player.EnchantsApplied(), 1) << "no enchant was applied";
        // Hunts open at level 3: once offered, the hero takes one.
        if (player.HuntOfferedAt()) {
            EXPECT_GE(player.HuntsBegun(), 1) << "hunts were offered but none could be begun";
        }
    }
    if (minutes >= 5) {
        // Chests stand on the board from the first fights; the first roll is ready on the first day.
        EXPECT_GE(player.BoardChestsOpened(), 1) << "no board chest was opened";
        EXPECT_GE(player.RollsThrown(), 1) << "the daily roll was never thrown";
        EXPECT_GE(player.DailiesCollected(), 1) << "no daily goal was collected";
        EXPECT_GE(player.AchievementsCollected(), 1) << "no achievement was collected";
    }
    // The tower opens with the first finished hunt; once open, the hero climbs and comes down again.
    if (player.TowerOpenAt() && *player.TowerOpenAt() < minutes - 3) {
        EXPECT_GE(player.TowerClimbs(), 1) << "the tower was open but never climbed";
    }
    // The first landing comes in the first climbs, which a hero makes within minutes of the tower opening.
    if (player.TowerOpenAt() && *player.TowerOpenAt() < minutes - 8) {
        EXPECT_GE(player.TowerLanding(), 1) << "the tower was open for a while but no landing was reached";
    }
    // Element from goals buys royal chests and auto-open charges, which are opened and spent.
    EXPECT_GE(player.RoyalChestsOpened(), player.RoyalChestsBought()) << "a bought royal chest was not opened";
    if (minutes >= 60) {
        EXPECT_TRUE(player.HuntOfferedAt().has_value()) << "no hunt was offered in the first hour";
        EXPECT_TRUE(player.TowerOpenAt().has_value()) << "the tower did not open in the first hour";
        EXPECT_GE(player.RoyalChestsOpened(), 1) << "no royal chest was opened in the first hour";
    }
    // A player buys a bundle and, late in the first half-hour, a hero; it watches the ladder's videos from the tenth
    // minute, buys from the merchant and doubles the away gains of every return by a video.
    if (minutes >= 20) {
        EXPECT_GE(player.BundlesBought(), 1) << "no bundle was bought and shown";
        EXPECT_GE(player.LadderWatches(), 1) << "no ladder video was watched";
        EXPECT_GE(player.AdRewardsShown(), 1) << "no ladder benefit was shown";
        EXPECT_TRUE(player.LadderHeld()) << "the ladder's boost never ran after a watch";
        EXPECT_GE(player.MerchantBuys(), 1) << "nothing was bought from the merchant";
        EXPECT_GE(player.AwayDoubled(), player.Restarts()) << "an away modal's gains were not doubled";
    }
    if (minutes >= 30) {
        EXPECT_GE(player.HeroesBought(), 1) << "no hero was bought and shown";
    }
    // The target is the key within an hour; the packaged data gives it in the first tier, so a stretch of
    // twenty minutes or more sees it and the Cellar's first tries.
    if (minutes >= 20) {
        ASSERT_TRUE(player.KeyAt().has_value()) << "the first dungeon's key never arrived";
        EXPECT_LE(*player.KeyAt(), 60.0);
        ASSERT_TRUE(player.FirstWinTry().has_value()) << "the first dungeon was never won in "
                                                      << player.DungeonTries() << " tries";
        EXPECT_LE(*player.FirstWinTry(), 3);
    }
    // A new hero finds an event running: it joins, wins a run of its first dungeon and collects what it paid.
    if (minutes >= 20) {
        EXPECT_GE(player.EventsJoined(), 1) << "the running event was never joined";
        EXPECT_GE(player.EventRunsWon(), 1) << "no event dungeon was won in " << player.EventRunsStarted() << " runs";
        EXPECT_GE(player.EventRewardsCollected() + player.EventRewardsSold(), 1)
            << "no won event run's rewards were collected";
    }
    if (!HasFailure()) {
        std::filesystem::remove_all(options.folder);
    }
}

// Two runs with one seed, each with a restart, play the same: what the hero reads every minute and
// what the game saved. Anything that follows the time or the speed a run is played at shows here.
TEST(AutoplayTest, TwoSeededRunsPlayTheSame) {
    std::vector<std::string> tables;
    std::vector<std::string> saved;
    for (int run = 0; run < 2; ++run) {
        autoplay::AutoplayOptions options;
        options.folder = vr::testing::TestFolderPath("vr-autoplay-same-" + std::to_string(run));
        std::filesystem::remove_all(options.folder);
        options.restartEveryMinutes = 1.5;
        options.seed = Seed();
        autoplay::Autoplayer player(options);
        ASSERT_TRUE(player.Play(3.0));
        ASSERT_GE(player.Restarts(), 1);
        std::string rows;
        for (const autoplay::Sample& s : player.Samples()) {
            rows += std::to_string(s.minute) + " " + std::to_string(s.level) + " " + std::to_string(s.xp) + " " +
                    std::to_string(s.gold) + " " + s.tier + " " + s.quest + "\n";
        }
        tables.push_back(rows + player.Table());
        player.Stop();
        saved.push_back(Text(options.folder / "data" / "Character" / "PlayerCharacter1.json"));
        std::filesystem::remove_all(options.folder);
    }
    EXPECT_EQ(tables[0], tables[1]);
    EXPECT_FALSE(saved[0].empty());
    EXPECT_EQ(saved[0], saved[1]) << "the saved hero differs between two runs of one seed";
}

}  // namespace
}  // namespace vr::test
