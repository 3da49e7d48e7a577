// Runs of the real executable, headless, on a fresh data folder: the
// developer panel raises the inventory's equip and sale requests for the
// first character's class gear, and the saved character shows both, also
// after a restart.

#include "support/ScriptedRun.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

class GearRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = vr::testing::TestFolderPath("vr-gear-runs");
        fs::remove_all(root);
        fs::create_directories(root);
        data = root / "data";
    }
    void TearDown() override {
        if (!HasFailure()) {
            fs::remove_all(root);
        }
    }

    // Runs the game once with a script from this folder; the log of the run.
    std::string Run(const std::string& script) {
        return vr::testing::RunScripted(VR_EXECUTABLE, VR_ASSETS_DIR, root, data,
                                        fs::path(VR_SCRIPTS_DIR) / (script + ".json"),
                                        root / (script + ".log"));
    }

    nlohmann::json Character() const {
        return nlohmann::json::parse(vr::testing::ReadTextFile(data / "Character" / "PlayerCharacter1.json"));
    }

    fs::path root;
    fs::path data;
};

TEST_F(GearRunsTest, TheChestPieceIsEquippedAndTheSwordSoldOnceAndBothAreSaved) {
    const std::string log = Run("equip-and-sell");
    EXPECT_EQ(log.find("SellItemGameEvent is not answered"), std::string::npos);
    EXPECT_NE(log.find("Loading step: Loadout Loaded"), std::string::npos);

    const nlohmann::json pc = Character();
    EXPECT_TRUE(pc["inventory"].empty()) << pc["inventory"].dump();
    ASSERT_EQ(pc["gearLoadout"].size(), 1u) << pc["gearLoadout"].dump();
    EXPECT_EQ(pc["gearLoadout"][0]["IdKey"], "GR_LeatherVest");
    EXPECT_EQ(pc["gearLoadout"][0]["Slot"], 3);
    // A Common level-1 sword sold by a level-1 character: 1 x 1 x 1.
    EXPECT_EQ(pc["goldEarned"]["ValueString"], "1");
    const auto& steps = pc["tutorialStatus"]["completedSteps"];
    EXPECT_NE(std::find(steps.begin(), steps.end(), 2), steps.end()) << "the equip-gear step";
    EXPECT_TRUE(fs::exists(data / "Character" / "PlayerCharacterParty.json"));

    Run("restart");
    const nlohmann::json again = Character();
    EXPECT_EQ(again["gearLoadout"], pc["gearLoadout"]);
    EXPECT_EQ(again["inventory"], pc["inventory"]);
    EXPECT_EQ(again["goldEarned"]["ValueString"], "1");
}

}  // namespace
}  // namespace vr::test
