// Runs of the real executable, headless, on a fresh data folder: gear granted
// into a full inventory waits unredeemed in "Rewards.json", and once a slot
// is free it moves into the inventory and its saved record reads redeemed.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vr::test {
namespace {

namespace fs = std::filesystem;

using vr::testing::ReadJson;

class PendingGearRunsTest : public vr::testing::GameRunFolder {
protected:
    PendingGearRunsTest() : GameRunFolder("vr-pending-gear-runs") {}

    std::string Play(const std::string& script) {
        const std::string text = Run(script);
        EXPECT_EQ(text.find("no text for the term"), std::string::npos) << script;
        return text;
    }

    // The typed reward of a saved record.
    static nlohmann::json Reward(const nlohmann::json& record) {
        return nlohmann::json::parse(record["RewardJson"].get<std::string>());
    }

    fs::path Character() const { return data / "Character" / "PlayerCharacter1.json"; }
    fs::path Rewards() const { return data / "Character" / "RewardHistory" / "Rewards.json"; }
};

TEST_F(PendingGearRunsTest, GearGrantedIntoAFullInventoryWaitsInTheHistoryAndMovesInOnceASlotIsFree) {
    Play("grant-gear-until-full");
    const nlohmann::json pc = ReadJson(Character());
    ASSERT_EQ(pc["inventory"].size(), 30u) << "the class's chest piece and 29 granted items fill it";
    ASSERT_TRUE(fs::exists(Rewards()));
    const nlohmann::json history = ReadJson(Rewards())["historyItems"];
    ASSERT_EQ(history.size(), 30u);
    // Newest first: the last grant found no room.
    ASSERT_EQ(history[0]["RewardType"], 2) << history[0].dump();
    const nlohmann::json waiting = Reward(history[0]);
    EXPECT_EQ(waiting["isRedeemed"], false);
    const std::string waitingId = waiting["Item"]["UniqueId"];
    for (std::size_t i = 1; i < history.size(); ++i) {
        EXPECT_EQ(Reward(history[i])["isRedeemed"], true) << i;
    }
    for (const auto& item : pc["inventory"]) {
        EXPECT_NE(item["UniqueId"], waitingId);
    }

    // The player parts with the class's chest piece: one slot is free.
    nlohmann::json fewer = pc;
    fewer["inventory"].erase(0);
    std::ofstream(Character()) << fewer.dump();

    Play("collect-pending");
    const nlohmann::json after = ReadJson(Character());
    ASSERT_EQ(after["inventory"].size(), 30u);
    EXPECT_EQ(after["inventory"].back()["UniqueId"], waitingId);
    // Questing is paused in both runs, so the grants are the only records.
    const nlohmann::json saved = ReadJson(Rewards())["historyItems"];
    ASSERT_EQ(saved.size(), 30u);
    bool found = false;
    for (const auto& record : saved) {
        ASSERT_EQ(record["RewardType"], 2) << record.dump();
        const nlohmann::json reward = Reward(record);
        EXPECT_EQ(reward["isRedeemed"], true);
        found = found || reward["Item"]["UniqueId"] == waitingId;
    }
    EXPECT_TRUE(found) << "the record stays in the history, redeemed";
}

}  // namespace
}  // namespace vr::test
