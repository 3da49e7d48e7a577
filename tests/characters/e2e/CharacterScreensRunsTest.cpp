// Runs of the real executable through the character screens: a second
// character made through the four creation steps, then each character made
// active in turn from the chooser the game shows for an account without an
// active character, with the files each run leaves.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadJson;

// Gives the runs a data folder of their own and adds two helpers that work on the party file
// between runs.
class CharacterScreensRunsTest : public vr::testing::GameRunFolder {
protected:
    CharacterScreensRunsTest() : GameRunFolder("vr-character-screens-runs") {}

    // The state in which the game asks the player to choose: characters, none active.
    void ForgetTheActiveCharacter() {
        // The file is read, changed in one place and written back whole, so the party's other data
        // survives. No game may be running on it meanwhile.
        nlohmann::json party = ReadJson(CharacterFile("PlayerCharacterParty.json"));
        party["ActivePlayerCharacterId"] = "";
        std::ofstream(CharacterFile("PlayerCharacterParty.json")) << party.dump();
    }

    // Reads the file anew at each call, so it gives what the latest run saved. The JSON value
    // turns into a string by itself, and throws if it is not one.
    std::string ActiveId() { return ReadJson(CharacterFile("PlayerCharacterParty.json"))["ActivePlayerCharacterId"]; }
};

TEST_F(CharacterScreensRunsTest, ASecondCharacterIsMadeInFourStepsAndEachIsChosenInTurnFromTheChooser) {
    Run("create-second-character");
    const nlohmann::json second = ReadJson(CharacterFile("PlayerCharacter0.json"));
    // The tags belong to the typed name and must come back unaltered from the file.
    EXPECT_EQ(second["DisplayName"], "<b>Mira</b>") << "stored as typed, in the same file format";
    EXPECT_EQ(second["CharRaceKeyid"], "Elf");
    EXPECT_EQ(second["CharClassKeyId"], "Mage");
    EXPECT_EQ(second["GenderFemale"], true);
    // Making a character also makes it the active one.
    EXPECT_EQ(ActiveId(), "PlayerCharacter0");
    EXPECT_TRUE(fs::exists(CharacterFile("PlayerCharacter1.json"))) << "the first character stays";

    // The new character is active at this point, so the id has to be blanked for the chooser to
    // appear.
    ForgetTheActiveCharacter();
    const std::string first = Run("choose-first");
    EXPECT_NE(first.find("ForceChooseActiveCharacter"), std::string::npos);
    EXPECT_EQ(ActiveId(), "PlayerCharacter1");

    // The pick just made filled the id again, so it is blanked once more.
    ForgetTheActiveCharacter();
    Run("choose-second");
    EXPECT_EQ(ActiveId(), "PlayerCharacter0");
    // Not a strict comparison, because equal dates are acceptable too.
    EXPECT_GE(ReadJson(CharacterFile("PlayerCharacter0.json"))["LastActivatedDate"].get<long long>(),
              ReadJson(CharacterFile("PlayerCharacter1.json"))["LastActivatedDate"].get<long long>())
        << "the character chosen last is the most recently activated";
}

TEST_F(CharacterScreensRunsTest, ThePartyPageNamesThePartyAfterTheMotivationsOfItsSavedPrizes) {
    Run("consent");
    nlohmann::json party = ReadJson(CharacterFile("PlayerCharacterParty.json"));
    // The prize with the smaller count stands first, so the order in the file and the order by
    // count differ. The empty award lists are spelt out as arrays, since empty braces would not
    // make one.
    party["acquiredHuntRewards"] = nlohmann::json::array(
        {{{"KeyId", "MC_Revenge"}, {"QuantityFound", 2}, {"awardsAchieved", nlohmann::json::array()}},
         {{"KeyId", "MC_Glory"}, {"QuantityFound", 3}, {"awardsAchieved", nlohmann::json::array()}}});
    std::ofstream(CharacterFile("PlayerCharacterParty.json")) << party.dump();
    Run("party-motivations");
    EXPECT_TRUE(fs::exists(root / "party-title.png"));
}

TEST_F(CharacterScreensRunsTest, ThePartyPageShowsEveryMemberAndTheNewCharacterSlotAfterARestart) {
    Run("create-second-character");
    // The restart is worth checking only if the second character was made and is active, so the
    // test stops here otherwise.
    ASSERT_EQ(ActiveId(), "PlayerCharacter0");
    Run("party-after-restart");
    EXPECT_TRUE(fs::exists(root / "party-after-restart.png"));
}

TEST_F(CharacterScreensRunsTest, TheDetailsModalShowsThePowersTheirListAndTheBoostPurchaseBeforeAndAfterARestart) {
    Run("details-powers-and-boosts");
    Run("details-after-restart");
    // The first run leaves its pictures in the folder and the second adds its own, so all are
    // checked after both. The name in the message tells which one is missing.
    for (const char* shot : {"details-powers.png", "details-boosts.png", "details-powers-list.png",
                             "details-powers-list-after-restart.png", "forge-specials-tab.png",
                             "forge-specials-tile-detail.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
}

}  // namespace
}  // namespace vr::test
