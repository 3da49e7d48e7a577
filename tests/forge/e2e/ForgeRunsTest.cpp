// Runs of the real executable, headless, on a fresh data folder: the special
// powers built for the first character at start, and a forge feed asked for
// from the developer panel, read back from the saved character and the
// analytics the run recorded.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadText;

class ForgeRunsTest : public vr::testing::GameRunFolder {
protected:
    ForgeRunsTest() : GameRunFolder("vr-forge-runs") {}

    // The analytics events of that name the runs recorded, in order.
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(data / "cloud" / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
            if (!event.is_discarded() && event.value("name", "") == name) {
                found.push_back(event["parameters"]);
            }
        }
        return found;
    }
};

TEST_F(ForgeRunsTest, TheFirstCharactersPowersAreBuiltFromItsClassRaceAndMoves) {
    const std::string log = Run("first-run");
    // Warrior's innate power, the Human's innate power, and a move's power
    // that no move level has raised yet.
    EXPECT_NE(log.find("Special powers of PlayerCharacter1: SP_Crit 1, SP_Vigor 1, SP_Harden 0"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("SpecialsConfig."), std::string::npos) << "the packaged rates are all usable";
    EXPECT_FALSE(nlohmann::json::parse(ReadText(CharacterFile())).contains("specialPowers")) << "never saved";
}

TEST_F(ForgeRunsTest, FeedingTheInventoryFromTheDeveloperPanelRaisesTheFirstItemOneRarity) {
    Run("first-run");
    // Four more of the class's chest piece wait in the inventory.
    nlohmann::json pc = nlohmann::json::parse(ReadText(CharacterFile()));
    ASSERT_EQ(pc["inventory"].size(), 1u);
    const nlohmann::json vest = pc["inventory"][0];
    ASSERT_EQ(vest["Rarity"], 0);
    for (int i = 0; i < 4; ++i) {
        nlohmann::json copy = vest;
        copy["UniqueId"] = "forge-food-" + std::to_string(i);
        pc["inventory"].push_back(copy);
    }
    std::ofstream(CharacterFile()) << pc.dump();

    Run("forge-inventory");

    const nlohmann::json after = nlohmann::json::parse(ReadText(CharacterFile()));
    ASSERT_EQ(after["inventory"].size(), 1u) << "the four fed items are gone";
    EXPECT_EQ(after["inventory"][0]["UniqueId"], vest["UniqueId"]);
    EXPECT_EQ(after["inventory"][0]["Rarity"], 1) << "Common to Uncommon at a progress of 5";
    EXPECT_EQ(after["inventory"][0]["rarityUpgradeProgress"], 1);
    EXPECT_EQ(after["gearLoadout"].size(), 1u) << "equipped gear is never fed";
    EXPECT_EQ(Events("ForgeAddItem").size(), 1u);
    EXPECT_EQ(Events("ForgeConsumeItem").size(), 4u);
    const auto upgrades = Events("ForgeRarityUpgrade");
    ASSERT_EQ(upgrades.size(), 1u);
    EXPECT_EQ(upgrades[0]["Rarity"], "Uncommon");
}

}  // namespace
}  // namespace vr::test
