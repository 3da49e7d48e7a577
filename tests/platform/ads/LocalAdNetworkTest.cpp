/*
 * Runs the local ad network frame by frame and checks which callbacks a listener hears and in what
 * order. The recorder turns callbacks into one list of texts, and the fixture creates the network,
 * registers the recorder, calls Init and steps time through Update. A show call only starts
 * things: its answers, failures included, arrive during later updates, so a test shows, runs
 * frames and then compares the list. The last tests cover reading the settings and the outcome
 * names.
 */
#include "platform/ads/LocalAdNetwork.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr::ads {
namespace {

// All callbacks share one list, so a single comparison checks what arrived, how often and in which
// order. Rewards carry their placement and failures their code.
struct Recorder : IAdNetworkListener {
    std::vector<std::string> heard;
    // Not owned; Make points it at the fixture's network.
    LocalAdNetwork* network = nullptr;
    bool showAgainOnClose = false;
    void RewardedVideoAdOpenedEvent() override { heard.push_back("opened"); }
    void RewardedVideoAdClosedEvent() override {
        heard.push_back("closed");
        // Calls back into the network while it is still delivering "closed". The flag stays set,
        // so the close of B asks for yet another show as long as frames run.
        if (showAgainOnClose && network) {
            network->ShowRewardedVideo("B");
        }
    }
    void RewardedVideoAvailabilityChangedEvent(bool a) override { heard.push_back(a ? "available" : "unavailable"); }
    void RewardedVideoAdStartedEvent() override { heard.push_back("started"); }
    void RewardedVideoAdEndedEvent() override { heard.push_back("ended"); }
    void RewardedVideoAdRewardedEvent(const std::string& p) override { heard.push_back("rewarded " + p); }
    void RewardedVideoAdShowFailedEvent(int code) override { heard.push_back("failed " + std::to_string(code)); }
};

// A pays 500 and B pays 0. The video lasts one second, which is ten of Run's default frames.
AdNetworkSettings Settings(bool rewardAfterClose = false) {
    AdNetworkSettings s;
    s.appKey = "1a2b3c4d";
    s.placements = {{"A", "Gold", 500}, {"B", "Gold", 0}};
    s.videoSeconds = 1.0;
    s.rewardAfterClose = rewardAfterClose;
    return s;
}

class LocalAdNetworkTest : public ::testing::Test {
protected:
    void Make(AdNetworkSettings s = Settings()) {
        net = std::make_unique<LocalAdNetwork>(std::move(s));
        // Registered before Init, so callbacks raised from Init onwards would be recorded too.
        net->AddListener(&rec);
        rec.network = net.get();
        net->Init("1a2b3c4d", {"rewardedVideo"});
    }
    // Run(20) is 20 x 0.1 = 2 seconds, twice the video, which leaves frames over for the callbacks
    // after its end.
    void Run(int frames, double dt = 0.1) {
        for (int i = 0; i < frames; ++i) {
            net->Update(dt);
        }
    }
    // Declared before the network, so it is destroyed after it and the listener pointer stays
    // valid for the network's whole life.
    Recorder rec;
    std::unique_ptr<LocalAdNetwork> net;
};

TEST_F(LocalAdNetworkTest, CompletedVideoDeliversEveryCallbackOnLaterFramesInOrder) {
    Make();
    net->ShowRewardedVideo("A");
    EXPECT_TRUE(rec.heard.empty()) << "nothing may arrive inside the show call";
    Run(20);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"opened", "started", "ended", "rewarded A", "closed"}));
    EXPECT_FALSE(net->Showing());
    // The ledger counts by text, an action followed by its placement.
    EXPECT_EQ(net->LedgerCount("show A"), 1);
    EXPECT_EQ(net->LedgerCount("rewarded A"), 1);
}

TEST_F(LocalAdNetworkTest, RewardAfterCloseWhenConfigured) {
    Make(Settings(true));
    net->ShowRewardedVideo("A");
    Run(20);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"opened", "started", "ended", "closed", "rewarded A"}));
}

struct OutcomeCase {
    AdOutcome outcome;
    std::vector<std::string> heard;
};

class OutcomeTest : public LocalAdNetworkTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, ScriptedOutcomeOfTheNextShow) {
    Make();
    // 777 is the code the ShowFailed case must hear back as "failed 777", so the script decides it
    // and not the network.
    net->SetNextOutcome(GetParam().outcome, 777, 5);
    net->ShowRewardedVideo("A");
    Run(40);
    EXPECT_EQ(rec.heard, GetParam().heard);
    // Only the next show: the one after completes.
    rec.heard.clear();
    net->ShowRewardedVideo("A");
    Run(40);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"opened", "started", "ended", "rewarded A", "closed"}));
}

// The settings pay before the close. Delayed moves the single reward behind it, while
// DuplicateReward pays once on each side of it.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OutcomeTest,
    ::testing::Values(
        OutcomeCase{AdOutcome::ClosedWithoutReward, {"opened", "started", "closed"}},
        OutcomeCase{AdOutcome::ShowFailed, {"failed 777"}},
        OutcomeCase{AdOutcome::Delayed, {"opened", "started", "ended", "closed", "rewarded A"}},
        OutcomeCase{AdOutcome::DuplicateReward, {"opened", "started", "ended", "rewarded A", "closed", "rewarded A"}},
        OutcomeCase{AdOutcome::WrongPlacementReward,
                    {"opened", "started", "ended", "rewarded NotShownPlacement", "closed"}}));

TEST_F(LocalAdNetworkTest, ShowsThatCannotStartFailWithTheirCode) {
    AdNetworkSettings s = Settings();
    // Built without Make, because the first show has to come before Init.
    net = std::make_unique<LocalAdNetwork>(s);
    net->AddListener(&rec);
    net->ShowRewardedVideo("A");  // before Init
    Run(2);
    net->Init("1a2b3c4d", {"rewardedVideo"});
    net->ShowRewardedVideo("Nope");
    // Frames between the steps keep each answer apart: 508 before Init, 511 for an unknown
    // placement, then the availability change ahead of 509.
    Run(2);
    net->SetAvailable(false);
    EXPECT_FALSE(net->IsRewardedVideoAvailable());
    net->ShowRewardedVideo("A");
    Run(2);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"failed 508", "failed 511", "unavailable", "failed 509"}));
}

TEST_F(LocalAdNetworkTest, SecondShowWhileOneRunsFailsAndTheFirstStillPays) {
    Make();
    net->ShowRewardedVideo("A");
    EXPECT_FALSE(net->IsRewardedVideoAvailable());
    // The refusal, 510, lands between the first show's "started" and "ended" and takes nothing
    // from it: one reward and one close still follow.
    net->ShowRewardedVideo("A");
    Run(20);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"opened", "started", "failed 510", "ended", "rewarded A", "closed"}));
}

TEST_F(LocalAdNetworkTest, PauseStopsTheCountdownAndEarlyCloseForfeitsTheReward) {
    Make();
    net->SetCloseWhenEnded(false);
    net->ShowRewardedVideo("A");
    net->OnApplicationPause(true);
    // Five seconds for a one-second video: opened and started still arrive while paused, but the
    // countdown does not move.
    Run(50);
    EXPECT_TRUE(net->Showing());
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"opened", "started"}));
    net->OnApplicationPause(false);
    // 0.3 of the 1.0 seconds have played at the close, so neither "ended" nor a reward may follow.
    Run(3);
    net->Close();
    Run(5);
    EXPECT_EQ(rec.heard, (std::vector<std::string>{"opened", "started", "closed"}));
}

TEST_F(LocalAdNetworkTest, WindowedVideoWaitsForTheCloseAfterItsReward) {
    Make();
    net->SetCloseWhenEnded(false);
    net->ShowRewardedVideo("A");
    // Past the end of the video. With closing left to the player, the reward is paid while the ad
    // is still showing.
    Run(20);
    EXPECT_TRUE(net->Showing());
    EXPECT_EQ(rec.heard.back(), "rewarded A");
    net->Close();
    Run(2);
    EXPECT_EQ(rec.heard.back(), "closed");
}

TEST_F(LocalAdNetworkTest, AShowFromInsideACallbackIsAnsweredOnALaterFrame) {
    Make();
    rec.showAgainOnClose = true;
    net->ShowRewardedVideo("A");
    // Stops at the first "closed"; running all 40 frames would mix in the callbacks of the show
    // made from inside it.
    for (int i = 0; i < 40 && (rec.heard.empty() || rec.heard.back() != "closed"); ++i) {
        Run(1);
    }
    ASSERT_EQ(rec.heard.back(), "closed");
    // The second show has been requested by now, yet "closed" is still the last entry, so whatever
    // comes after this count belongs to it.
    const auto count = rec.heard.size();
    Run(1);
    EXPECT_GT(rec.heard.size(), count);
    EXPECT_EQ(rec.heard[count], "opened");
}

TEST_F(LocalAdNetworkTest, PlacementRewardsConsentAndMetaData) {
    Make();
    ASSERT_TRUE(net->GetPlacementInfo("A"));
    EXPECT_EQ(net->GetPlacementInfo("A")->rewardAmount, 500);
    EXPECT_FALSE(net->GetPlacementInfo("Z"));
    net->SetConsent(true);
    net->SetMetaData("do_not_sell", "true");
    EXPECT_TRUE(net->Consent());
    EXPECT_EQ(net->MetaData("do_not_sell"), "true");
    // Metadata goes into the ledger as "meta", the key and the value, joined by spaces.
    EXPECT_EQ(net->LedgerCount("meta do_not_sell true"), 1);
}

TEST(AdNetworkSettingsTest, DamagedOrPartialFilesGiveDefaults) {
    EXPECT_TRUE(AdNetworkSettings::FromJson("not json", "t").placements.empty());
    const auto s = AdNetworkSettings::FromJson(
        R"({"appKey":"0f0f0f0f","videoSeconds":2,"placements":[{"name":"X","rewardAmount":-4},{"rewardAmount":3}]})", "t");
    EXPECT_EQ(s.appKey, "0f0f0f0f");
    EXPECT_DOUBLE_EQ(s.videoSeconds, 2.0);
    // The entry without a name is dropped, and X stays with its amount of -4 raised to 0.
    ASSERT_EQ(s.placements.size(), 1u);
    EXPECT_EQ(s.placements[0].rewardAmount, 0);
}

TEST(AdOutcomeTest, NamesParse) {
    EXPECT_EQ(AdOutcomeFromName("duplicateReward"), AdOutcome::DuplicateReward);
    EXPECT_FALSE(AdOutcomeFromName("nope"));
}

}  // namespace
}  // namespace vr::ads
