// Runs of the real executable, headless, each test on a fresh data folder:
// the first character and the party on a first run and their loading on the
// next, settings and language kept across a restart, reset and cache
// clearing from the settings screen, and damaged or incomplete party files.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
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

// Tells a step that ran once from one that ran twice, which a plain search cannot. The search
// resumes one character after each hit, so overlapping hits would count too.
int Count(const std::string& text, const std::string& needle) {
    int count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

// Names the folder for these runs. Within a test the runs follow one another on the same data, so
// what one run saves the next one loads.
class CharacterRunsTest : public vr::testing::GameRunFolder {
protected:
    CharacterRunsTest() : GameRunFolder("vr-character-runs") {}

    fs::path Character(const std::string& name) const { return CharacterFile(name); }
};

TEST_F(CharacterRunsTest, AFirstRunWritesTheFirstCharacterAndThePartyAndTheNextRunLoadsThem) {
    const std::string first = Run("consent");
    EXPECT_EQ(Count(first, "LaunchFTUE"), 1);
    // The files must exist before they are read, so a missing one ends the test here.
    ASSERT_TRUE(fs::exists(Character("PlayerCharacter1.json")));
    ASSERT_TRUE(fs::exists(Character("PlayerCharacterParty.json")));
    // Read into a const value, where looking up a missing key or index is not allowed. Sizes are
    // therefore asserted before elements are read, and the long list of keys below is checked with
    // contains.
    const nlohmann::json pc = ReadJson(Character("PlayerCharacter1.json"));
    EXPECT_EQ(pc["KeyId"], "PlayerCharacter1");
    EXPECT_EQ(pc["CharRaceKeyid"], "Human");
    EXPECT_EQ(pc["CharClassKeyId"], "Warrior");
    EXPECT_EQ(pc["GenderFemale"], false);
    EXPECT_EQ(pc["IsHero"], false);
    EXPECT_EQ(pc["DisplayName"], "RCE/RCE_HumanName CLS/CLS_WarriorName");
    EXPECT_EQ(pc["CurrentLevel"], 1);
    // The whole object is compared, so an extra key in it fails as well as a wrong value.
    EXPECT_EQ(pc["HeroInfo"], nlohmann::json({{"PendingNameCreate", false}, {"PendingGenderSelect", false}}));
    // The amount is stored as text inside an object, so it is compared with a string and not a
    // number.
    EXPECT_EQ(pc["xPEarned"]["ValueString"], "0");
    EXPECT_EQ(pc["goldSpent"]["ValueString"], "0");
    EXPECT_GT(pc["ManaInfo"]["max"].get<int>(), 0);
    // The class gear: the chest piece waits in the inventory, the sword is worn.
    ASSERT_EQ(pc["inventory"].size(), 1u);
    EXPECT_EQ(pc["inventory"][0]["Slot"], 3);
    EXPECT_EQ(pc["inventory"][0]["IdKey"], "GR_LeatherVest");
    ASSERT_EQ(pc["gearLoadout"].size(), 1u);
    EXPECT_EQ(pc["gearLoadout"][0]["IdKey"], "GR_IronSword");
    ASSERT_EQ(pc["enchants"].size(), 3u);
    EXPECT_EQ(pc["enchants"][0]["Stat"], 7);
    EXPECT_EQ(pc["enchants"][0]["Amount"], 10);
    EXPECT_EQ(pc["enchants"][1]["Stat"], 8);
    EXPECT_EQ(pc["enchants"][1]["Amount"], 5);
    EXPECT_EQ(pc["enchants"][2]["Stat"], 1);
    EXPECT_EQ(pc["enchants"][2]["Amount"], 1);
    for (const char* key : {"tutorialStatus",
                            "PP2x",
                            "LastActivatedDate",
                            "ManaInfo",
                            "StaminaInfo",
                            "PPBalance",
                            "goldEarned",
                            "bonusGear",
                            "moves",
                            "questBranches",
                            "CurrentQuestBranch",
                            "activePotions",
                            "inventoryPotions",
                            "activatedUpgrades",
                            "purchasedChests",
                            "earnedQuestingRewards",
                            "earnedAuthoredDrops",
                            "notifications",
                            "moveLevelsOnPrestige",
                            "StatsOnPrestige"}) {
        EXPECT_TRUE(pc.contains(key)) << key;
    }
    EXPECT_FALSE(pc.contains("computedStats")) << "computed stats are never saved";
    const nlohmann::json party = ReadJson(Character("PlayerCharacterParty.json"));
    // The party's id carries the file ending, unlike a character's id such as PlayerCharacter1.
    EXPECT_EQ(party["KeyId"], "PlayerCharacterParty.json");
    EXPECT_EQ(party["ActivePlayerCharacterId"], "PlayerCharacter1");
    EXPECT_EQ(party["elementEarned"]["ValueString"], "10");

    const std::string second = Run("second-run");
    EXPECT_EQ(Count(second, "LaunchFTUE"), 0) << "the second start creates nothing";
    EXPECT_NE(second.find("Loading step: SetActiveCharacter"), std::string::npos);
    // PlayerCharacter0.json is the file a second character would get, so its absence shows that
    // none was made.
    EXPECT_FALSE(fs::exists(Character("PlayerCharacter0.json")));
    // Enchants carry a UniqueId, so a character made afresh would differ here even with the same
    // stats and amounts.
    EXPECT_EQ(ReadJson(Character("PlayerCharacter1.json"))["enchants"], pc["enchants"]);
}

// Three runs: one to set up, one to change the settings, one to start again. The file is read
// after the second and after the third, so a start that wrote the defaults back would be noticed.
TEST_F(CharacterRunsTest, AFrameRateAndAScreenSleepChangeSurviveARestart) {
    Run("consent");
    Run("frame-rate-and-sleep");
    const nlohmann::json settings = ReadJson(data / "Settings" / "PlayerSettings.json");
    EXPECT_EQ(settings["TargetFrameRate"], 30);
    EXPECT_EQ(settings["WakeLockEnabled"], true);
    Run("settings-after-restart");
    EXPECT_EQ(ReadJson(data / "Settings" / "PlayerSettings.json")["TargetFrameRate"], 30);
}

TEST_F(CharacterRunsTest, GermanChosenOnTheLanguageListShowsAtOnceAndAfterARestart) {
    Run("consent");
    Run("choose-german");
    // The setting holds the language's English name, whatever language the screen shows.
    EXPECT_EQ(ReadJson(data / "Settings" / "PlayerSettings.json")["CurrentLanguage"], "German");
    Run("german-after-restart");
}

// The Heroes page's information button opens its explanation, in the player's language, and Ok closes it.
TEST_F(CharacterRunsTest, TheHeroesPagesInformationButtonExplainsThePage) {
    const std::string log = Run("heroes-information");
    // The log must hold no complaint about a term without text.
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    EXPECT_TRUE(fs::exists(root / "heroes-information.png"));
}

TEST_F(CharacterRunsTest, ResetGameConfirmedStartsAgainAsAFirstRun) {
    Run("consent");
    // Read before the reset, because the new character is saved under the same file name and
    // replaces this one.
    const nlohmann::json before = ReadJson(Character("PlayerCharacter1.json"));
    const std::string log = Run("reset-game");
    // One initialisation belongs to the start of this run and the second to the start after the
    // reset, both within the same process.
    EXPECT_EQ(Count(log, "ONDATA GATEWAY INITIALIZEED"), 2);
    // The run begins with a saved character, so its own start launches nothing and the single
    // launch belongs to the reset.
    EXPECT_EQ(Count(log, "LaunchFTUE"), 1) << "the reset takes the first-run path";
    const nlohmann::json after = ReadJson(Character("PlayerCharacter1.json"));
    // File name and id are the same before and after, so the enchant's unique id is what tells the
    // new character from the old.
    EXPECT_NE(after["enchants"][0]["UniqueId"], before["enchants"][0]["UniqueId"]) << "a new first character";
    EXPECT_EQ(ReadJson(Character("PlayerCharacterParty.json"))["ActivePlayerCharacterId"],
              "PlayerCharacter1");
}

TEST_F(CharacterRunsTest, ClearGameDataCacheEmptiesTheCacheAndLoadsThePackagedDataAgain) {
    Run("consent");
    // A cached file with an empty class list is planted, to be found gone after the run.
    const fs::path cached = data / "v" / "v1" / "Character" / "cls" / "1" / "CharacterClasses.json";
    fs::create_directories(cached.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the game starts.
    std::ofstream(cached) << R"({"Items": []})";
    const std::string log = Run("clear-cache");
    EXPECT_FALSE(fs::exists(cached)) << "the cache of the data version is gone";
    // What the data version's cache holds again are only the daily roll's sets, which come from the
    // cloud alone and are cached when the start-up loads the roll tier again.
    if (fs::exists(data / "v" / "v1")) {
        for (const auto& entry : fs::recursive_directory_iterator(data / "v" / "v1")) {
            if (entry.is_regular_file()) {
                // The first part of the path below the version folder names the kind of data.
                // Folders are passed over, so an empty one left behind does no harm.
                EXPECT_EQ(fs::relative(entry.path(), data / "v" / "v1").begin()->string(), "Daily") << entry.path();
            }
        }
    }
    // Once for the start and once after the clearing. The character's stats are computed twice for
    // the same reason, while the character itself is not made again.
    EXPECT_EQ(Count(log, "FINISHED LOADING CORE DATA"), 2);
    EXPECT_EQ(Count(log, "LaunchFTUE"), 0) << "the player's character stays";
    EXPECT_EQ(Count(log, "Loading step: CharacterStatsComputed"), 2);
}

TEST_F(CharacterRunsTest, ADamagedPartyFileIsRestoredFromItsBackup) {
    Run("consent");
    // Without a backup the damage below could not be undone, so the test needs both this file and
    // the id in it.
    ASSERT_TRUE(fs::exists(Character("PlayerCharacterParty.json.backup")));
    // The first run's closing save left the party with its active character
    // in the backup too.
    ASSERT_EQ(ReadJson(Character("PlayerCharacterParty.json.backup"))["ActivePlayerCharacterId"],
              "PlayerCharacter1");
    // The text breaks off inside a string, so it is not valid JSON.
    std::ofstream(Character("PlayerCharacterParty.json")) << "{\"KeyId\": \"PlayerChar";
    const std::string log = Run("second-run");
    EXPECT_NE(log.find("from its backup"), std::string::npos);
    EXPECT_EQ(Count(log, "LaunchFTUE"), 0);
    // A party restored without its active character would make the game ask for one.
    EXPECT_EQ(log.find("ForceChooseActiveCharacter"), std::string::npos) << "the active character came back";
    EXPECT_FALSE(fs::exists(Character("PlayerCharacter0.json"))) << "no second character";
    const nlohmann::json party = ReadJson(Character("PlayerCharacterParty.json"));
    EXPECT_EQ(party["KeyId"], "PlayerCharacterParty.json");
    EXPECT_EQ(party["ActivePlayerCharacterId"], "PlayerCharacter1");
}

TEST_F(CharacterRunsTest, ADamagedPartyFileWithoutABackupIsKeptAsideAndTheCharactersStay) {
    Run("consent");
    // With the backup gone there is nothing to restore the active character from, so the next run
    // is the one that picks a character.
    fs::remove(Character("PlayerCharacterParty.json.backup"));
    std::ofstream(Character("PlayerCharacterParty.json")) << "not a party";
    const std::string log = Run("choose-first");
    EXPECT_TRUE(fs::exists(Character("PlayerCharacterParty.json.corrupt")));
    // The damaged text is kept unchanged under the new name.
    EXPECT_EQ(ReadText(Character("PlayerCharacterParty.json.corrupt")), "not a party");
    EXPECT_EQ(Count(log, "LaunchFTUE"), 0);
    EXPECT_FALSE(fs::exists(Character("PlayerCharacter0.json")));
}

TEST_F(CharacterRunsTest, ABlankActiveIdShowsTheChooserAndThePickedCharacterLoadsAndCreatesNone) {
    Run("consent");
    nlohmann::json party = ReadJson(Character("PlayerCharacterParty.json"));
    // Only the id is blanked. The rest of the party is written back as it was read, so the file
    // stays valid and no repair is involved.
    party["ActivePlayerCharacterId"] = "";
    std::ofstream(Character("PlayerCharacterParty.json")) << party.dump();
    const std::string log = Run("choose-first");
    EXPECT_NE(log.find("ForceChooseActiveCharacter"), std::string::npos);
    EXPECT_EQ(log.find("No character chooser"), std::string::npos);
    EXPECT_EQ(Count(log, "LaunchFTUE"), 0);
    EXPECT_FALSE(fs::exists(Character("PlayerCharacter0.json")));
    // The pick is written back to the party file, so it holds for the next start too.
    EXPECT_EQ(ReadJson(Character("PlayerCharacterParty.json"))["ActivePlayerCharacterId"], "PlayerCharacter1");
}

// The seconds of every away payment a run logged, in order.
std::vector<long long> AwaySeconds(const std::string& log) {
    // Takes the second number of each matching line, the seconds counted, and not the first, the
    // seconds away: "Away for 7300 s, 7200 s counted" would give 7200. A log without such a line
    // gives an empty list, so callers check for that before they use it.
    std::vector<long long> seconds;
    // The iterators keep referring to this pattern, so it has to outlive the loop. Being static,
    // it is also built just once.
    static const std::regex line("Away for (-?[0-9]+) s, (-?[0-9]+) s counted");
    for (auto it = std::sregex_iterator(log.begin(), log.end(), line); it != std::sregex_iterator(); ++it) {
        seconds.push_back(std::stoll((*it)[2].str()));
    }
    return seconds;
}

TEST_F(CharacterRunsTest, TwoHoursAwayPayTheMoveLevelsAndStaminaIntoTheSavedCharacterOnce) {
    Run("away-leave");
    const nlohmann::json before = ReadJson(Character("PlayerCharacter1.json"));
    // There must be room for stamina to grow, or the filling checked later would show nothing.
    ASSERT_LT(before["StaminaInfo"]["earned"].get<int>(), before["StaminaInfo"]["max"].get<int>());
    // The first move needs points allocated to gain levels while away. The second move has none
    // and serves as the counterpart.
    ASSERT_EQ(before["moves"][0]["ResourceAllocated"], 50);
    const long long levelBefore = before["moves"][0]["CurrentLevel"].get<long long>();

    // The phone was put away two hours before the pause the game stored.
    const fs::path prefsFile = data / "preferences.json";
    nlohmann::json prefs = ReadJson(prefsFile);
    // The preferences hold the time as text, so it is turned into a number here and back into text
    // below.
    const long long paused = std::stoll(prefs["APP_PAUSE_TIME"].get<std::string>());
    ASSERT_GT(paused, 0);
    // Moving the stored pause back by 7200 s makes the next start see two hours more than really
    // passed.
    prefs["APP_PAUSE_TIME"] = std::to_string(paused - 7200);
    std::ofstream(prefsFile) << prefs.dump();

    // Two hours away the return opens with the away gains, closed by a tap beside them.
    const std::vector<long long> paid = AwaySeconds(Run("away-return-long"));
    // A run may log more than one payment. The last is the one measured, and reading it from an
    // empty list is not allowed.
    ASSERT_FALSE(paid.empty());
    EXPECT_GE(paid.back(), 7200);
    EXPECT_LT(paid.back(), 7200 + 300) << "the real time between the runs is counted too";
    const nlohmann::json after = ReadJson(Character("PlayerCharacter1.json"));
    // The cap is the record's plus the Warrior's Vigor power (5 at level 1).
    EXPECT_EQ(after["StaminaInfo"]["earned"].get<int>(), after["StaminaInfo"]["max"].get<int>() + 5)
        << "filled up to its computed cap, no further";
    EXPECT_EQ(after["ManaInfo"]["earned"], before["ManaInfo"]["earned"]) << "a locked resource gains nothing";
    const long long levelAfter = after["moves"][0]["CurrentLevel"].get<long long>();
    // Nothing levels moves while playing in this build: every level is the away award.
    EXPECT_GT(levelAfter, levelBefore + 100);
    EXPECT_LT(levelAfter, levelBefore + 7200);
    // The highest level has to rise along with the current one.
    EXPECT_EQ(after["moves"][0]["HighestLevel"], levelAfter);
    EXPECT_EQ(after["moves"][1]["CurrentLevel"], 0) << "a move without points gains nothing";

    // The next start pays only the seconds since that run's pause.
    const std::vector<long long> again = AwaySeconds(Run("away-return"));
    ASSERT_FALSE(again.empty());
    // The largest of all payments is tested, so a second payment of the two hours would show
    // wherever it stood in the list. The 600 s leave room for slow runs.
    EXPECT_LT(*std::max_element(again.begin(), again.end()), 600);
    // The file is read again after this run. A repeated award would add more than 100 levels, as
    // the first one did.
    EXPECT_LT(ReadJson(Character("PlayerCharacter1.json"))["moves"][0]["CurrentLevel"].get<long long>(),
              levelAfter + 100);
}

}  // namespace
}  // namespace vr::test
