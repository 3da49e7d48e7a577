// The first quests' authored rewards in the real executable, from a fresh
// data folder: the second quest's gold and sword and the third quest's gold
// and enchants arrive through their notices, show on the header and the gear
// pages, are saved, and are still there after a restart. Two runs of one seed
// on fresh folders save the same hero.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vr::test {
namespace {

using nlohmann::json;
using vr::testing::ReadJson;
using vr::testing::ReadText;

class AuthoredRewardsRunTest : public vr::testing::GameRunFolder {
protected:
    AuthoredRewardsRunTest() : GameRunFolder("vr-authored-rewards") { Options = "--seed 3 --clock 1800000000"; }

    static bool Holds(const json& list, const std::string& key, const std::string& value) {
        return std::any_of(list.begin(), list.end(), [&](const json& entry) {
            return entry.is_object() ? entry.value(key, std::string()) == value : entry == value;
        });
    }

    // The authored rewards as the character file holds them.
    void ExpectAuthoredRewardsSaved(const std::string& when, const std::string& gold) {
        SCOPED_TRACE(when);
        const json pc = ReadJson(CharacterFile());
        EXPECT_TRUE(Holds(pc["earnedQuestingRewards"], "", "Q2_QL1_QLT1"));
        EXPECT_TRUE(Holds(pc["earnedQuestingRewards"], "", "Q3_QL1_QLT1"));
        EXPECT_TRUE(Holds(pc["inventory"], "IdKey", "GR_IronSword")) << pc["inventory"].dump();
        EXPECT_TRUE(Holds(pc["enchants"], "UniqueId", "AD_Q3_QL1_QLT1_E0")) << pc["enchants"].dump();
        EXPECT_TRUE(Holds(pc["enchants"], "UniqueId", "AD_Q3_QL1_QLT1_E1"));
        // The random drops of the first minute and a half paid 117, the two authored drops 100 and 200,
        // and the questing on the gear pages the rest.
        EXPECT_EQ(pc["goldEarned"]["ValueString"], gold);
    }
};

TEST_F(AuthoredRewardsRunTest, TheFirstQuestsGoldSwordAndEnchantsArriveAndStayOverARestart) {
    Run("quest-authored-rewards");
    ExpectAuthoredRewardsSaved("after the first run", "449");
    Run("quest-authored-restart");
    // The restart shows the 449 saved (its script checks the header), then quests on for 36 more.
    ExpectAuthoredRewardsSaved("after the restart", "485");
}

TEST_F(AuthoredRewardsRunTest, TwoRunsOfOneSeedSaveTheSameHero) {
    Run("quest-authored-rewards");
    const std::string first = ReadText(CharacterFile());
    std::filesystem::rename(data, root / "first-data");
    Run("quest-authored-rewards");
    EXPECT_EQ(ReadText(CharacterFile()), first) << "what a run saves depends on more than its seed";
}

}  // namespace
}  // namespace vr::test
