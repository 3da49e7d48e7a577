/*
 * Runs whole tower climbs in the composed game and compares the live records with the JSON files
 * the game leaves in its data folder. A party first gets a finished hunt in its record, then a
 * climb is begun by raising SE_BeginTowerCombat, or once by tapping the page's button, and frames
 * run until the encounter reaches the wanted state. Restart keeps the data folder but replaces the
 * game, its party and its climb, so a test goes on with what was saved.
 */
#include "support/GameScreens.h"

#include "characters/records/CharacterParty.h"
#include "framework/CombatModeVariable.h"
#include "framework/TypedEvents.h"
#include "hunts/records/InstancedHunt.h"
#include "data/gateway/VaultreachFileManager.h"
#include "tower/records/TowerCombatStatus.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace vr::testing {
namespace {

namespace fs = std::filesystem;

// A climb in the game as the executable composes it: started through the
// tower manager, fought by the real combat engine, stopped and resumed on the
// same data folder, read back from the files it leaves.
class TowerClimbGameTest : public GameScreenTest {
protected:
    TowerClimbGameTest() : GameScreenTest("vr-tower-climb") {}

    // Looked up again at each call: Restart destroys the engine that holds the asset, and a
    // reference kept across it would dangle.
    TowerCombatStatusVariable& Climb() { return Asset<TowerCombatStatusVariable>("SO_TowerCombatStatus"); }
    // Needs a climb that is held and has an encounter; both pointers are followed without a check.
    TowerEncounter& Encounter() { return *Climb().Value()->currentEncounter; }
    CombatMode Mode() { return Asset<CombatModeVariable>("SO_CurrentCombatMode").Value(); }

    // Takes the saved encounter, not the whole climb file. Gives -1 when the opponent has no HP
    // stat, which no living enemy's hit points equal.
    static std::int64_t EnemyHp(const nlohmann::json& encounter) {
        for (const auto& stat : encounter["CurrentOpponent"]["baseStats"]) {
            if (stat["Stat"] == static_cast<int>(Stat::HP)) {
                return stat["current"].get<std::int64_t>();
            }
        }
        return -1;
    }
    // A file that cannot be opened fails the test and gives a null value; text that is not JSON
    // makes the parser throw.
    nlohmann::json ReadJson(const fs::path& path) {
        std::ifstream file(path);
        EXPECT_TRUE(file.good()) << path;
        return file.good() ? nlohmann::json::parse(file) : nlohmann::json();
    }
    fs::path Character() { return folder / "data" / "Character"; }
    int LandingRewardsSaved() {
        int count = 0;
        const nlohmann::json history = ReadJson(Character() / "RewardHistory" / "Rewards.json");
        for (const auto& item : history["historyItems"]) {
            // The comparison adds 1 for a match and 0 otherwise: two landing records among five
            // items give 2.
            count += item["Source"] == static_cast<int>(DropSource::TowerLanding);
        }
        return count;
    }
    // The climbers hit hard and last: a developer's grant, so a fresh party
    // reaches a landing in a short run.
    void Strengthen() {
        // Changes the members of the climb held now, so it has to come after the start and be
        // called again for a climb that replaces it.
        for (const auto& member : Climb().Value()->partyMembers) {
            for (BaseStat& stat : member->stats) {
                if (stat.Stat == Stat::HP) {
                    stat.current = stat.max = stat.combatValue = 1'000'000'000;
                }
            }
            member->partyAFBuff.SetValue(BigDecimal(1'000'000));
        }
    }
};

TEST_F(TowerClimbGameTest, AClimbResumesAfterARestartAndPaysItsLandingOnce) {
    // Qualifies through the hunts' record: one finished hunt.
    auto hunt = std::make_shared<InstancedHunt>();
    hunt->KeyId = "HT_RatCatcher";
    hunt->completed = true;
    party->huntsCompleted.push_back(hunt);
    Asset<GameEventInt>("SE_BeginTowerCombat").Raise(0);
    // No frame runs between the raise and these checks: the mode, the members and the climb's file
    // must be there when the raise returns.
    ASSERT_EQ(Mode(), CombatMode::Tower);
    ASSERT_FALSE(Climb().Value()->partyMembers.empty());
    EXPECT_FALSE(ReadJson(Character() / "TowerCombatStatus.json")["partyMembers"].empty());
    Strengthen();

    // Stops in the middle of a fight, three encounters or more after the first, so the restart has
    // a begun encounter to bring back.
    ASSERT_TRUE(WaitFor([&] { return Encounter().EncounterNumber >= 4 && Encounter().BattleCommenced; }));
    EXPECT_EQ(party->towerStats.HighestLandingAchieved, 0);
    Restart();
    // No frame runs from this read to the last comparison, so no blow can come between the file's
    // numbers and the live ones.
    const nlohmann::json stopped = ReadJson(Character() / "TowerCombatStatus.json");
    ASSERT_EQ(Mode(), CombatMode::Tower) << "the saved climb is resumed";
    EXPECT_EQ(Encounter().EncounterNumber, stopped["currentEncounter"]["EncounterNumber"].get<int>());
    ASSERT_TRUE(Encounter().CurrentOpponent);
    std::int64_t hp = -1;
    for (const BaseStat& stat : Encounter().CurrentOpponent->baseStats) {
        if (stat.Stat == Stat::HP) {
            hp = stat.current;
        }
    }
    EXPECT_EQ(hp, EnemyHp(stopped["currentEncounter"]));

    Strengthen();
    // Restart has fetched the party anew, so this reads the record of the resumed game.
    ASSERT_TRUE(WaitFor([&] { return party->towerStats.HighestLandingAchieved >= 1; }));
    ASSERT_TRUE(WaitFor([&] { return Encounter().Landing == 1 && Encounter().BattleCommenced; }));
    Restart();
    EXPECT_EQ(ReadJson(Character() / "PlayerCharacterParty.json")["towerStats"]["HighestLandingAchieved"], 1);
    EXPECT_EQ(ReadJson(Character() / "TowerCombatStatus.json")["currentEncounter"]["Landing"], 1);
    EXPECT_EQ(Mode(), CombatMode::Tower);
    const int paid = LandingRewardsSaved();
    // The number of records is bounded, not fixed; the count found here is the base for the
    // comparison after the next restart.
    EXPECT_GE(paid, 1);
    EXPECT_LE(paid, 3);
    driver->Wait(3.0);
    Restart();
    EXPECT_EQ(LandingRewardsSaved(), paid) << "the landing is paid once, also over a restart";
}

TEST_F(TowerClimbGameTest, TheTowerPageShowsItsGaugeUntilAHuntIsDoneThenStartsAClimb) {
    OpenPage("Combat", "TowerScreen");
    // The packaged tower asks for one finished hunt and no renown: half the gauge.
    EXPECT_TRUE(driver->Read("TowerScreen/TowerGraphicRect/GaugeBackground").active);
    EXPECT_EQ(driver->Read("TowerScreen/TowerGraphicRect/GaugeBackground/TowerTextRect/TowerText").text, "50/100");
    EXPECT_FALSE(driver->Read("TowerScreen/TowerGraphicRect/TowerButtons").active);
    auto hunt = std::make_shared<InstancedHunt>();
    hunt->KeyId = "HT_RatCatcher";
    hunt->completed = true;
    party->huntsCompleted.push_back(hunt);
    // The hunt was added straight to the list, so the event has to tell the page to look again.
    Asset<GameEvent>("SE_CurrentHuntUpdated").Raise();
    driver->Frames(2);
    EXPECT_FALSE(driver->Read("TowerScreen/TowerGraphicRect/GaugeBackground").active);
    EXPECT_TRUE(party->towerStats.Unlocked);
    ASSERT_TRUE(driver->Tap("TowerScreen/TowerGraphicRect/TowerButtons/EnterTowerButton")) << driver->DumpTree();
    // The start's zoom and fade come first.
    driver->Wait(2.2);
    EXPECT_EQ(Mode(), CombatMode::Tower);
    EXPECT_EQ(party->towerStats.Attempts, 1);
    EXPECT_TRUE(driver->Read("TowerScreen/TowerCombatRect").active);
    EXPECT_FALSE(driver->Read("TowerScreen/TowerGraphicRect").active);
    // The climb's top buttons end left of the page's information button, none drawn under it.
    const auto info = driver->Read("TowerScreen/InfoButton");
    ASSERT_TRUE(info.active) << driver->DumpTree();
    for (const char* button : {"TributeButton", "StatsButton", "SettingsButton"}) {
        const auto rect = driver->Read(std::string("TowerScreen/TowerCombatRect/TowerFightView/") + button).rect;
        EXPECT_LE(rect.x + rect.w, info.rect.x) << button;
    }
}

TEST_F(TowerClimbGameTest, AClimbStartedAgainDuringAClimbIsFoughtFromItsStart) {
    auto hunt = std::make_shared<InstancedHunt>();
    hunt->KeyId = "HT_RatCatcher";
    hunt->completed = true;
    party->huntsCompleted.push_back(hunt);
    Asset<GameEventInt>("SE_BeginTowerCombat").Raise(0);
    Strengthen();
    ASSERT_TRUE(WaitFor([&] { return Encounter().EncounterNumber >= 3 && Encounter().BattleCommenced; }));
    Asset<GameEventInt>("SE_BeginTowerCombat").Raise(0);
    Strengthen();
    EXPECT_EQ(party->towerStats.Attempts, 2);
    // The number falls from at least 3 back to 1, which shows the old climb was replaced and not
    // carried on.
    ASSERT_TRUE(WaitFor([&] { return Encounter().EncounterNumber == 1 && Encounter().BattleCommenced; }));
    EXPECT_TRUE(WaitFor([&] { return Encounter().EncounterNumber >= 2; })) << "the new climb is fought";
}

}  // namespace
}  // namespace vr::testing
