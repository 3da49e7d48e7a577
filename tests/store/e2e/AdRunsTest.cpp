// Runs of the real executable, headless, on a fresh data folder: a shortfall
// at a potion is covered by an ad and by a conversion, a ladder ad lights the
// first tier and saves the boost's end, two overlapping watches cross a key
// benefit that is granted once, a merchant card pays its gold, and on the next
// start the away award is doubled by an ad and the ladder is as it was left;
// the ladder's notice, ten minutes after the first start, until the top tier.

#include "support/GameRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>

namespace vr::test {
namespace {

using vr::testing::ReadJson;

constexpr long long kClockStart = 1'800'000'000;

class AdRunsTest : public vr::testing::GameRunFolder {
protected:
    AdRunsTest() : GameRunFolder("vr-ad-runs") {
        Options = "--seed 5 --dt 0.05 --clock " + std::to_string(kClockStart);
    }
    nlohmann::json Status() const { return ReadJson(data / "Character" / "AdLadderStatus.json"); }
    static int Count(const std::string& text, const std::string& what) {
        int n = 0;
        for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
            ++n;
        }
        return n;
    }
};

TEST_F(AdRunsTest, LadderBenefitsShortfallsMerchantAndAwayDoublingPlayThroughTheNetworkStandIn) {
    const std::string first = Run("ads-first");
    EXPECT_EQ(first.find("no text for the term"), std::string::npos);
    const nlohmann::json status = Status();
    // A potion ad, two ladder ads and a merchant ad.
    EXPECT_EQ(status["TotalAdsWatched"], 4);
    // The second ladder ad had between 1 and 2 hours left: the boost runs 4 hours from then.
    const long long expires = status["BoostExpires"].get<long long>();
    EXPECT_GT(expires, kClockStart + 4 * 3600);
    EXPECT_LT(expires, kClockStart + 4 * 3600 + 600);
    std::vector<std::string> ids;
    for (const auto& r : status["rewards"]) {
        ids.push_back(r["IdKey"].get<std::string>());
    }
    EXPECT_EQ(ids, (std::vector<std::string>{"AP_Everlerium25", "AP_CellarKey"})) << status.dump();
    EXPECT_EQ(Count(first, "Ad network: show "), 4) << "each watch is one video";
    const nlohmann::json party = ReadJson(data / "Character" / "PlayerCharacterParty.json");
    EXPECT_EQ(std::count(party["ownedKeys"].begin(), party["ownedKeys"].end(), "DG_Cellar"), 1) << party.dump();
    EXPECT_GE(party["EverleriumEarned"].get<long long>(), 25);

    // The phone was put away two hours before the pause the game stored.
    const auto prefsFile = data / "preferences.json";
    nlohmann::json prefs = ReadJson(prefsFile);
    prefs["APP_PAUSE_TIME"] = std::to_string(std::stoll(prefs["APP_PAUSE_TIME"].get<std::string>()) - 7200);
    std::ofstream(prefsFile) << prefs.dump();
    const std::string second = Run("ads-away-return");
    EXPECT_NE(second.find("ADWATCH WYWA SUCCESS"), std::string::npos);
    EXPECT_EQ(Status()["TotalAdsWatched"], 5);
    EXPECT_EQ(Status()["rewards"].size(), 3u) << "the fifth watch reaches the element benefit";
}

// The ladder's notice waits ten minutes from the first start: a visit to the ladder then posts none. Later
// a usable ladder posts it (the home page shows it), and the top tier, which offers no video, removes it.
TEST_F(AdRunsTest, TheLadderNoticeWaitsTenMinutesShowsWhileAVideoIsOfferedAndGoesAtTheTopTier) {
    const auto messages = data / "Character" / "MessageHistory" / "Messages.json";
    const auto ladderNotice = [&]() -> nlohmann::json {
        if (!std::filesystem::exists(messages)) {
            return nullptr;
        }
        const nlohmann::json history = ReadJson(messages);
        for (const auto& m : history["messages"]) {
            if (m["IdKey"] == "AdLadderAvailable") {
                return m;
            }
        }
        return nullptr;
    };
    Run("ads-notice-early");
    EXPECT_TRUE(ladderNotice().is_null());
    Options = "--seed 5 --dt 0.05 --clock " + std::to_string(kClockStart + 700);
    const std::string shown = Run("ads-notice");
    EXPECT_EQ(shown.find("no text for the term"), std::string::npos);
    ASSERT_FALSE(ladderNotice().is_null());
    EXPECT_EQ(ladderNotice()["Dismissed"], false);
    EXPECT_NE(shown.find("message AdLadderAvailable"), std::string::npos);
    Options = "--seed 5 --dt 0.05 --clock " + std::to_string(kClockStart + 1000);
    Run("ads-notice-top");
    // The notice is transient, so that the next video offered posts it anew: going, it leaves the history.
    EXPECT_TRUE(ladderNotice().is_null()) << "the top tier offers no video: the notice goes";
    EXPECT_GT(Status()["BoostExpires"].get<long long>(), kClockStart + 1000 + 4 * 3600);
}

}  // namespace
}  // namespace vr::test
