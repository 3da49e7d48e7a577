// Runs of the real executable, headless, on a fresh data folder: the
// developer panel grants XP for two level-ups, which reach the first hunt
// milestone; the hunt page offers three hunts, one is begun, quest drops and
// the developer's set command raise the found counts, and a restart on the
// same folder shows the same hunt state from the party file.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadJson;
using vr::testing::ReadText;

class HuntRunsTest : public vr::testing::GameRunFolder {
protected:
    HuntRunsTest() : GameRunFolder("vr-hunt-runs") { Options = "--seed 5"; }

    nlohmann::json Party() const { return ReadJson(data / "Character" / "PlayerCharacterParty.json"); }
};

TEST_F(HuntRunsTest, TheFirstMilestoneOffersHuntsAndTheBegunHuntSurvivesARestart) {
    const std::string log = Run("first-hunt");
    EXPECT_EQ(log.find("no text for the term"), std::string::npos);
    const auto party = Party();
    ASSERT_TRUE(party.contains("CurrentHunt")) << party.dump();
    const std::string hunt = party["CurrentHunt"]["KeyId"];
    EXPECT_FALSE(hunt.empty());
    EXPECT_EQ(party["CurrentHunt"]["AssociatedMilestoneId"], "MS_Level3");
    EXPECT_GT(party["CurrentHunt"]["StartedDateSeconds"].get<std::int64_t>(), 0);
    EXPECT_TRUE(party["huntChoiceOptions"].empty());
    // The set command found every oddity: the set is complete and each counter is above 0.
    EXPECT_NE(party["completedCollectibleSets"].dump().find("OddsAndEnds"), std::string::npos) << party.dump();
    int found = 0;
    for (const auto& counter : party["acquiredCollectibles"]) {
        found += counter["QuantityFound"].get<int>();
    }
    EXPECT_GE(found, 5);
    for (const char* shot : {"hunt-choice.png", "hunt-active.png", "hunt-collection.png", "hunt-history.png"}) {
        EXPECT_TRUE(fs::exists(root / shot)) << shot;
    }
    const fs::path reports = data / "cloud" / "crash-reports.jsonl";
    EXPECT_TRUE(!fs::exists(reports) || ReadText(reports).empty()) << ReadText(reports);

    Run("hunt-restart");
    const auto again = Party();
    EXPECT_EQ(again["CurrentHunt"]["KeyId"], hunt);
    EXPECT_EQ(again["acquiredCollectibles"], party["acquiredCollectibles"]);
    EXPECT_EQ(again["completedCollectibleSets"], party["completedCollectibleSets"]);
    EXPECT_TRUE(fs::exists(root / "hunt-after-restart.png"));
}

}  // namespace
}  // namespace vr::test
