/*
 * Tests the ad manager against a local ad network and a pinned clock: when a watch is refused, how
 * far it moves the boost's end, what it pays, and that nothing is paid twice. A test raises a
 * request event, runs engine frames so that the network can play its video and send the reward,
 * then reads the shared ladder status, the party and the counters filled by the fixture's hooks.
 * Tests of the benefits alone set the watch count by hand and call the check directly. The
 * ladder's step and tier rules are tested first, as plain functions of times, without an engine.
 */
#include "store/AdManager.h"

#include "characters/records/CharacterParty.h"
#include "chests/records/PartyChests.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "dungeons/records/DungeonKey.h"
#include "framework/BasicGameEvent.h"
#include "platform/ads/LocalAdNetwork.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/WallClock.h"
#include "store/records/AdWatchReward.h"
#include "store/records/Products.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <functional>
#include <vector>

namespace vr {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;  // Unix seconds of the pinned clock
constexpr std::int64_t kHour = 3600;

// Makes one catalogue entry that falls due once the watch count reaches `at`. The reward id
// matters to the key benefits here, whose lookup hook receives an id; the other kinds leave it
// empty.
std::shared_ptr<AdPermBenefit> Benefit(const std::string& id, int at, RewardType type, float quantity,
                                       std::string rewardId = "") {
    auto b = std::make_shared<AdPermBenefit>();
    b->IdKey = id;
    b->MinAdWatches = at;
    b->RewardType = type;
    b->Quantity = quantity;
    b->RewardId = std::move(rewardId);
    b->DisplayNameKey = "ADS/" + id;
    return b;
}

// Hears the ad manager's answers to watch requests while it lives.
class AnswerListener {
public:
    // The listener points at this object's own response list, so the list is filled and linked
    // before registering.
    AnswerListener(GameEventPurchase& result, std::function<void(const std::shared_ptr<Purchase>&)> heard)
        : result_(result) {
        responses_.AddListener(std::move(heard));
        listener_.GameEvent = &result;
        listener_.Event = &responses_;
        result.RegisterListener(listener_);
    }
    // Unregisters before the members go, since the event asset outlives this object and would
    // otherwise keep a listener that no longer exists.
    ~AnswerListener() { result_.UnregisterListener(listener_); }
    // A copy would carry a listener still pointing at the first object's response list, so copying
    // is ruled out.
    AnswerListener(const AnswerListener&) = delete;
    AnswerListener& operator=(const AnswerListener&) = delete;

private:
    GameEventPurchase& result_;
    ResponseList<std::shared_ptr<Purchase>> responses_;
    BasicGameEventListener<std::shared_ptr<Purchase>> listener_;
};

// Builds a scene with one ad manager wired to a local network, and replaces its saving, alert and
// sound hooks with counters. A test may swap further hooks before it raises a request or starts a
// check.
class AdManagerTest : public ::testing::Test {
protected:
    AdManagerTest() : binder(engine.Assets(), aliases) {
        // The elapsed time is fixed at zero, so the clock stays at kNow however many frames run.
        // That lets the tests compare a boost's end exactly, such as kNow + 2 * kHour.
        engine::WallClock::Follow(kNow * 1000, [] { return 0.0; });
        engine.LoadScene();
        auto& time = Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
        time.Value();
        // Without a known server time the manager refuses ladder ads, so the fixture marks it as
        // known and one test takes it away again.
        time.ServerTimeOffsetSet = true;
        Asset<CharacterPartyVariable>("SO_CharacterParty").Value = party;
        ads::AdNetworkSettings settings;
        settings.appKey = "a1b2c3d4";
        settings.placements = {{"TemporaryBoosts", "Boost", 1}, {"WYWADoubleEarnings", "Double", 1},
                               {"CurrencyShortfall", "Gold", 500}};
        // Short enough for a few frames: the hook below moves the network on by 0.1 a frame, so
        // 0.2 seconds of video pass in about two frames, and the tests' ten leave room to spare.
        settings.videoSeconds = 0.2;
        network = std::make_unique<ads::LocalAdNetwork>(settings);
        // The network runs on its own step of 0.1, not on the 0.016 given to the engine's frame,
        // which keeps the number of frames a video needs small.
        engine.AddHook(engine::FramePhase::Platform, [this] { network->Update(0.1); });
        engine::Node& node = engine.GetScene().CreateRoot("AdManager");
        // The node stays inactive until the app key, the network, the hooks and the assets are
        // set, so that the component becomes active with all of them in place.
        node.SetActive(false);
        manager = &node.AddComponent<AdManager>();
        manager->appKey = "a1b2c3d4";
        manager->Network = network.get();
        manager->Hooks.SaveAdLadderStatus = [this] { ++saves; };
        manager->Hooks.ShowAdsUnavailableAlert = [this] { ++alerts; };
        manager->Hooks.PlayRewardAudio = [this] { ++sounds; };
        manager->Bind(binder);
        node.SetActive(true);
        engine.Frame(0.016f);
    }
    ~AdManagerTest() override {
        // The network is declared after the engine and so is destroyed before it. Clearing the
        // scene here takes the manager down while the network it points to still exists.
        engine.GetScene().Clear();
        // The clock is shared by the whole process, so it goes back to system time for the tests
        // that follow.
        engine::WallClock::UseSystem();
    }

    template <class T>
    T& Asset(const std::string& name) {
        return engine.Assets().GetOrCreate<T>(name);
    }
    AdLadderStatus& Status() { return *Asset<AdLadderStatusVariable>("SO_AdLadderStatus").Value(); }
    void Catalogue(std::vector<std::shared_ptr<AdPermBenefit>> benefits) {
        Asset<AdPermBenefitListVariable>("SO_AdPermBenefits")
            .SetValues(std::make_shared<std::vector<std::shared_ptr<AdPermBenefit>>>(std::move(benefits)));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(0.016f);
        }
    }
    // The ids of the recorded benefits in the order they were recorded; the tests compare that
    // order as well as the content.
    std::vector<std::string> Awarded() {
        std::vector<std::string> ids;
        for (const auto& r : Status().Rewards()) {
            ids.push_back(r->IdKey);
        }
        return ids;
    }

    engine::Engine engine;
    engine::AssetAliases aliases;
    engine::AssetBinder binder;
    std::shared_ptr<CharacterParty> party = std::make_shared<CharacterParty>();
    std::unique_ptr<ads::LocalAdNetwork> network;
    // Owned by the scene's node, not by the fixture; the pointer is good until the destructor
    // clears the scene.
    AdManager* manager = nullptr;
    int saves = 0;
    int alerts = 0;
    int sounds = 0;
};

// One row of the step table. `left` is the number of seconds until the boost ends, negative when
// it ended in the past.
struct StepCase {
    std::int64_t left;
    std::int64_t newLeft;  // from now; -1: unchanged
    bool counts;
};

class LadderStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(LadderStepTest, RowByHoursLeft) {
    const auto& c = GetParam();
    const LadderStep step = LadderStepFor(kNow + c.left, kNow, false);
    EXPECT_EQ(step.counts, c.counts);
    // A refused step must hand back the old end: the row with 4 hours left expects kNow + 4 hours
    // again, not zero.
    EXPECT_EQ(step.newExpires, c.newLeft < 0 ? kNow + c.left : kNow + c.newLeft);
}

// Under 1 hour left leads to 2 hours, 90 minutes to 4, and 3:59 to 8, each counted from now and
// not added to what was left. Exactly 4 hours is already too much and counts nothing. A boost that
// ended 400 hours ago steps like one ending now.
INSTANTIATE_TEST_SUITE_P(Rows, LadderStepTest,
                         ::testing::Values(StepCase{59 * 60, 2 * kHour, true}, StepCase{90 * 60, 4 * kHour, true},
                                           StepCase{3 * kHour + 59 * 60, 8 * kHour, true},
                                           StepCase{-400 * kHour, 2 * kHour, true},
                                           StepCase{4 * kHour, -1, false}, StepCase{0, 2 * kHour, true}));

// A tier needs strictly more than its limit: 2 hours and 1 second left lights the second tier,
// exactly 2 hours does not, and the third behaves the same at 4 hours. The minimum date stands for
// an unknown server time and must light nothing, although the boost's end lies far after it.
TEST(AdLadderTiersTest, StrictTiersAndNoneWithoutServerTime) {
    AdLadderStatus s;
    const DateTimeOffset now = DateTimeOffset::FromUnixTimeMilliseconds(kNow * 1000);
    EXPECT_FALSE(s.HasBoostOne(now));
    s.BoostExpires = kNow + 2 * kHour + 1;
    EXPECT_TRUE(s.HasBoostOne(now));
    EXPECT_TRUE(s.HasBoostTwo(now));
    EXPECT_FALSE(s.HasBoostThree(now));
    s.BoostExpires = kNow + 2 * kHour;
    EXPECT_FALSE(s.HasBoostTwo(now));
    s.BoostExpires = kNow + 4 * kHour;
    EXPECT_FALSE(s.HasBoostThree(now));
    s.BoostExpires = kNow + 4 * kHour + 1;
    EXPECT_TRUE(s.HasBoostThree(now));
    EXPECT_FALSE(s.HasBoostOne(DateTimeOffset::MinValue()));
}

TEST_F(AdManagerTest, LadderAdIsShownAndCountedWhenItsRewardArrives) {
    Asset<GameEvent>("SE_RequestAdLadderAd").Raise();
    // Raising the request starts the video at once, but the watch must not count yet: only the
    // reward, which arrives in a later frame, moves the total and the boost.
    EXPECT_EQ(Status().TotalAdsWatched, 0);
    EXPECT_EQ(network->LedgerCount("show TemporaryBoosts"), 1);
    Frames(10);
    EXPECT_EQ(Status().TotalAdsWatched, 1);
    EXPECT_EQ(Status().BoostExpires, kNow + 2 * kHour);
    EXPECT_GE(saves, 1);
    EXPECT_EQ(network->LedgerCount("init a1b2c3d4 rewardedVideo"), 1);
}

TEST_F(AdManagerTest, LadderAdIsRefusedWithMoreThanFourHoursLeftOrWithoutServerTime) {
    // One minute above the 4-hour limit. The second request below has no boost left, so its
    // refusal can only come from the missing server time.
    Status().BoostExpires = kNow + 4 * kHour + 60;
    Asset<GameEvent>("SE_RequestAdLadderAd").Raise();
    EXPECT_EQ(alerts, 1);
    Status().BoostExpires = 0;
    Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").ServerTimeOffsetSet = false;
    Asset<GameEvent>("SE_RequestAdLadderAd").Raise();
    EXPECT_EQ(alerts, 2);
    // Gives a wrongly started video time to show and pay before the zeros are checked.
    Frames(10);
    EXPECT_EQ(network->LedgerCount("show TemporaryBoosts"), 0);
    EXPECT_EQ(Status().TotalAdsWatched, 0);
}

TEST_F(AdManagerTest, EachBenefitKindIsGrantedOnceAtItsThreshold) {
    // One ad makes the total 1, so each entry with threshold 1 falls due in the same check, while
    // "Later" needs a second watch. Two fractions test rounding up: 9.2 element pays 10 and 2.2
    // chests pay 3.
    Catalogue({Benefit("E", 1, RewardType::Element, 9.2f), Benefit("V", 1, RewardType::Everlerium, 3.0f),
               Benefit("P", 1, RewardType::PPBonus, 0.05f), Benefit("R", 1, RewardType::Renown, 4.0f),
               Benefit("W", 1, RewardType::WYWAExtension, 600.0f), Benefit("S", 1, RewardType::GameSpeed, 0.1f),
               Benefit("L", 1, RewardType::LoadoutSlot, 1.0f), Benefit("T", 1, RewardType::TreasureChest, 2.2f),
               Benefit("G", 1, RewardType::Gold, 100.0f), Benefit("Later", 2, RewardType::Element, 1.0f)});
    Asset<GameEvent>("SE_RequestAdLadderAd").Raise();
    Frames(10);
    EXPECT_EQ(Awarded(), (std::vector<std::string>{"E", "V", "P", "R", "W", "S", "L", "T"}));
    EXPECT_EQ(party->ElementBalance().ToString(), "10");
    EXPECT_EQ(party->EverleriumBalance(), 3);
    EXPECT_FLOAT_EQ(party->PPBoostFactor, 0.05f);
    EXPECT_EQ(party->Renown, 4);
    EXPECT_EQ(party->WYWABuff, 600);
    EXPECT_FLOAT_EQ(party->GameSpeedBuff, 0.1f);
    EXPECT_EQ(party->BonusLoadoutSlots, 1);
    EXPECT_EQ(Asset<PartyChestsVariable>("SO_PartyChests").Value()->RoyalChests().size(), 3u);
    // Eight benefits were granted, but the reward sound plays once for the whole batch.
    EXPECT_EQ(sounds, 1);
    for (const auto& r : Status().Rewards()) {
        ASSERT_TRUE(r->Reward.RewardItem());
        EXPECT_TRUE(r->Reward.RewardItem()->IsRedeemed());
    }
    // A second check grants nothing again; the gold benefit stays due and ungranted.
    manager->CheckForAdLadderRewards();
    Frames(2);
    EXPECT_EQ(Awarded().size(), 8u);
    EXPECT_EQ(party->ElementBalance().ToString(), "10");
    ASSERT_EQ(manager->DueBenefits().size(), 1u);
    EXPECT_EQ(manager->DueBenefits()[0]->IdKey, "G");
}

TEST_F(AdManagerTest, OverlappingChecksGrantAWaitingBenefitOnce) {
    // The key lookup waits, so a second watch's check starts while the first grants.
    engine::TaskCompletionSource<std::shared_ptr<DungeonKey>> lookup;
    // Counts the lookups, to show that the second check does not even ask for a key whose grant is
    // still waiting.
    int lookups = 0;
    manager->Hooks.GetDungeonKeyById = [&](std::string) {
        ++lookups;
        return lookup.GetTask();
    };
    Catalogue({Benefit("K", 1, RewardType::AccessKey, 1.0f, "Key1"), Benefit("E", 1, RewardType::Element, 5.0f)});
    Status().TotalAdsWatched = 1;
    // This check stops inside the key's lookup, before anything is recorded, so at the next call
    // both benefits still look due.
    manager->CheckForAdLadderRewards();
    manager->CheckForAdLadderRewards();
    Frames(2);
    auto key = std::make_shared<DungeonKey>();
    key->DungeonId = "DG_Cellar";
    // Lets the waiting grant go on. The key is recorded first and the element after it, each once:
    // a second pass would leave 10 element instead of 5 and two owned keys.
    lookup.SetResult(key);
    Frames(3);
    EXPECT_EQ(Awarded(), (std::vector<std::string>{"K", "E"}));
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(party->ElementBalance().ToString(), "5");
    ASSERT_EQ(party->ownedKeys.size(), 1u);
}

TEST_F(AdManagerTest, AGrantThatThrowsKeepsEarlierGrantsRecordedAndSaved) {
    manager->Hooks.AddToRollBank = [](std::int32_t) {};
    // The co_return after the throw is not reached, but it makes the lambda a coroutine, so the
    // error arises inside the awaited task as a failed cloud write would.
    manager->Hooks.UpdateRollBankBonus = []() -> engine::Task<bool> {
        throw std::runtime_error("offline");
        co_return false;
    };
    Catalogue({Benefit("E", 1, RewardType::Element, 5.0f), Benefit("B", 1, RewardType::BankRoll, 1.0f),
               Benefit("L", 1, RewardType::LoadoutSlot, 1.0f)});
    Status().TotalAdsWatched = 1;
    manager->CheckForAdLadderRewards();
    Frames(2);
    // The benefit whose write failed is recorded too, and the one after it is still granted. The
    // second check therefore finds nothing due, and the balances stay at 5 element and one slot.
    EXPECT_EQ(Awarded(), (std::vector<std::string>{"E", "B", "L"}));
    manager->CheckForAdLadderRewards();
    Frames(2);
    EXPECT_EQ(party->ElementBalance().ToString(), "5");
    EXPECT_EQ(party->BonusLoadoutSlots, 1);
    EXPECT_GE(saves, 3);
}

// The roll bank's cloud write and the ladder that records the benefit as
// reached go in one group of saves: written alone first, a kill before the
// ladder's save left the bank filled and the benefit due to be paid again.
TEST_F(AdManagerTest, ARollBankBenefitWritesItsBalanceInTheGroupThatRecordsIt) {
    int open = 0;
    int groups = 0;
    // The returned handle stands for an open group. Its deleter only lowers the counter and frees
    // nothing, since it points at a local variable; `open` is thus above zero exactly while some
    // handle is alive.
    manager->Hooks.GroupSaves = [&]() -> std::shared_ptr<void> {
        ++open;
        ++groups;
        return std::shared_ptr<void>(&open, [](int* depth) { --*depth; });
    };
    int bank = 0;
    manager->Hooks.AddToRollBank = [&](std::int32_t amount) { bank += amount; };
    std::vector<int> openAtWrite;
    manager->Hooks.UpdateRollBankBonus = [&]() -> engine::Task<bool> {
        openAtWrite.push_back(open);
        co_return true;
    };
    std::vector<int> openAtSave;
    manager->Hooks.SaveAdLadderStatus = [&] { openAtSave.push_back(open); };
    Catalogue({Benefit("B", 1, RewardType::BankRoll, 2.0f)});
    Status().TotalAdsWatched = 1;
    manager->CheckForAdLadderRewards();
    Frames(2);
    EXPECT_EQ(Awarded(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(bank, 2);
    ASSERT_EQ(openAtWrite.size(), 1u);
    EXPECT_GT(openAtWrite[0], 0) << "the bank is written inside a group";
    ASSERT_FALSE(openAtSave.empty());
    EXPECT_GT(openAtSave[0], 0) << "and the ladder recording the benefit is saved in it";
    // One group covers both writes. Two groups, one after the other, would also pass the depth
    // checks above, so the number opened is checked as well.
    EXPECT_EQ(groups, 1);
    EXPECT_EQ(open, 0);
}

TEST_F(AdManagerTest, MissingKeyLeavesTheBenefitDueAndUnrecorded) {
    // A lookup that ends without a key grants nothing, and the benefit must not be recorded: it
    // stays in the due list, where a later check can find it.
    manager->Hooks.GetDungeonKeyById = [](std::string) -> engine::Task<std::shared_ptr<DungeonKey>> {
        co_return nullptr;
    };
    Catalogue({Benefit("K", 1, RewardType::AccessKey, 1.0f, "Nope")});
    Status().TotalAdsWatched = 1;
    manager->CheckForAdLadderRewards();
    Frames(2);
    EXPECT_TRUE(Awarded().empty());
    EXPECT_EQ(manager->DueBenefits().size(), 1u);
}

TEST_F(AdManagerTest, RewardForAdPaysThePurchaseAndCountsTheWatch) {
    auto purchase = std::make_shared<Purchase>();
    auto request = std::make_shared<AdWatchReward>();
    request->Purchase = purchase;
    request->PlacementId = "CurrencyShortfall";
    std::vector<bool> answers;
    AnswerListener listener(Asset<GameEventPurchase>("SE_AdWatchPurchaseRequestSuccess"),
                            [&](const std::shared_ptr<Purchase>& p) {
                                if (p == purchase) {
                                    answers.push_back(p->PurchaseSuccess);
                                }
                            });
    Asset<GameEventAdWatchReward>("SE_RequestAdWatchForReward").Raise(request);
    EXPECT_TRUE(answers.empty());
    // The video is shown under WYWADoubleEarnings although the request names CurrencyShortfall:
    // the id in the request does not choose the placement here.
    EXPECT_EQ(network->LedgerCount("show WYWADoubleEarnings"), 1);
    Frames(10);
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_EQ(Status().TotalAdsWatched, 1);
    // A watch for a reward adds to the total that the ladder's benefits count, but does not move
    // the boost's end; only a ladder ad does that.
    EXPECT_EQ(Status().BoostExpires, 0);
}

// A kill must not find the watch counted and saved while what it paid (the
// doubled away gains, the shortfall's gold) is not: the payment is made first
// and saved with the count in one group.
TEST_F(AdManagerTest, AWatchedVideoPaysFirstAndIsSavedWithItsCountInOneGroup) {
    int open = 0;
    manager->Hooks.GroupSaves = [&]() -> std::shared_ptr<void> {
        ++open;
        return std::shared_ptr<void>(&open, [](int* depth) { --*depth; });
    };
    // A snapshot taken at the payment and at each save: the saves made before it, the groups open,
    // and the watch count at that moment.
    struct Seen {
        int saves;
        int open;
        std::int32_t watched;
    };
    std::vector<Seen> atPayment;
    std::vector<Seen> atSave;
    // Replaces the fixture's hook, so it raises `saves` itself. The old value goes into the
    // snapshot, so the first save is stored as 0.
    manager->Hooks.SaveAdLadderStatus = [&] { atSave.push_back({saves++, open, Status().TotalAdsWatched}); };
    auto purchase = std::make_shared<Purchase>();
    auto request = std::make_shared<AdWatchReward>();
    request->Purchase = purchase;
    request->PlacementId = "WYWADoubleEarnings";
    {
        AnswerListener listener(Asset<GameEventPurchase>("SE_AdWatchPurchaseRequestSuccess"),
                                [&](const std::shared_ptr<Purchase>& p) {
                                    if (p == purchase && p->PurchaseSuccess) {
                                        atPayment.push_back({saves, open, Status().TotalAdsWatched});
                                    }
                                });
        Asset<GameEventAdWatchReward>("SE_RequestAdWatchForReward").Raise(request);
        Frames(10);
    }
    ASSERT_EQ(atPayment.size(), 1u);
    EXPECT_EQ(atPayment[0].saves, 0) << "nothing of the watch is saved before it pays";
    // The count is still 0 when the purchase is answered and 1 at the first save, which fixes the
    // order: pay, count, save.
    EXPECT_EQ(atPayment[0].watched, 0);
    EXPECT_GT(atPayment[0].open, 0) << "the payment is made inside the group";
    ASSERT_FALSE(atSave.empty());
    EXPECT_EQ(atSave[0].watched, 1);
    EXPECT_GT(atSave[0].open, 0) << "and the count is saved in it";
    EXPECT_EQ(open, 0);
}

TEST_F(AdManagerTest, RequestsThatCannotBeShownAreAnsweredAsFailed) {
    auto check = [&](auto prepare, int wantAlerts) {
        auto purchase = std::make_shared<Purchase>();
        // Starts as true, so an answer heard as failed proves that the manager cleared the flag; a
        // purchase left as it was would not be counted.
        purchase->PurchaseSuccess = true;
        auto request = std::make_shared<AdWatchReward>();
        request->Purchase = purchase;
        int answered = 0;
        {
            AnswerListener listener(Asset<GameEventPurchase>("SE_AdWatchPurchaseRequestSuccess"),
                                    [&](const std::shared_ptr<Purchase>& p) {
                                        answered += (p == purchase && !p->PurchaseSuccess) ? 1 : 0;
                                    });
            prepare();
            Asset<GameEventAdWatchReward>("SE_RequestAdWatchForReward").Raise(request);
            Frames(10);
        }
        // Exactly one answer: none would leave the requester waiting, and two would report the
        // same failure twice.
        EXPECT_EQ(answered, 1);
        EXPECT_EQ(alerts, wantAlerts);
    };
    // The alert counter is not reset between the two cases, so the expected numbers are running
    // totals: 1, then 2.
    check([&] { network->SetAvailable(false); }, 1);
    network->SetAvailable(true);
    Frames(2);
    // Here the network is available and the video fails on being shown, so the failure comes after
    // the request was accepted.
    check([&] { network->SetNextOutcome(ads::AdOutcome::ShowFailed, 42); }, 2);
    EXPECT_EQ(Status().TotalAdsWatched, 0);
}

TEST_F(AdManagerTest, DuplicateAndWrongPlacementRewardsPayNothingMore) {
    network->SetNextOutcome(ads::AdOutcome::DuplicateReward);
    auto request = std::make_shared<AdWatchReward>();
    request->Purchase = std::make_shared<Purchase>();
    Asset<GameEventAdWatchReward>("SE_RequestAdWatchForReward").Raise(request);
    Frames(12);
    EXPECT_EQ(Status().TotalAdsWatched, 1);
    network->SetNextOutcome(ads::AdOutcome::DuplicateReward);
    Asset<GameEvent>("SE_RequestAdLadderAd").Raise();
    Frames(12);
    EXPECT_EQ(Status().TotalAdsWatched, 2);
    // The repeated reward must not take a second step on the ladder: the end stays 2 hours from
    // now and the total at 2, not 3.
    EXPECT_EQ(Status().BoostExpires, kNow + 2 * kHour);
    // Sets known values first, so that a reward for another placement would show up as a change in
    // either of them.
    Status().BoostExpires = 0;
    Status().TotalAdsWatched = 1;
    network->SetNextOutcome(ads::AdOutcome::WrongPlacementReward);
    Asset<GameEvent>("SE_RequestAdLadderAd").Raise();
    Frames(12);
    EXPECT_EQ(Status().TotalAdsWatched, 1);
    EXPECT_EQ(Status().BoostExpires, 0);
}

TEST_F(AdManagerTest, LoadLinksDefinitionsAndRebuildsALostPrestigeFactor) {
    // Only "P" is recorded as awarded; "P2" needs 9 watches and there are 4. The rebuilt factor
    // must be 0.05 and not 0.10, so it comes from the recorded benefits and not from the whole
    // catalogue.
    Catalogue({Benefit("P", 3, RewardType::PPBonus, 0.05f), Benefit("P2", 9, RewardType::PPBonus, 0.05f)});
    Status().TotalAdsWatched = 4;
    auto awarded = std::make_shared<InstancedAdPermBenefit>();
    // The record holds only its id at first; loading must find the catalogue entry with the same
    // id and link it as Item.
    awarded->IdKey = "P";
    Status().Rewards().push_back(awarded);
    int loaded = 0;
    ResponseList<> responses;
    responses.AddListener([&] { ++loaded; });
    BasicGameEventListener<> listener;
    listener.GameEvent = &Asset<GameEvent>("SE_AdLadderLoaded");
    listener.Event = &responses;
    listener.GameEvent->RegisterListener(listener);
    manager->LoadAdLadder();
    // The listener is a local object, so it is taken off the event before it goes. The count of 1
    // also shows that the event is raised within the load call itself, as no frame runs in
    // between.
    listener.GameEvent->UnregisterListener(listener);
    ASSERT_TRUE(awarded->Item);
    EXPECT_EQ(awarded->Item->IdKey, "P");
    EXPECT_FLOAT_EQ(party->PPBoostFactor, 0.05f);
    EXPECT_EQ(loaded, 1);
}

TEST_F(AdManagerTest, WatchCountSaturates) {
    // Starts at the largest 32-bit value, where a plain increment would overflow; the watch must
    // leave the total there.
    Status().TotalAdsWatched = std::numeric_limits<std::int32_t>::max();
    Asset<GameEvent>("SE_RequestAdLadderAd").Raise();
    Frames(10);
    EXPECT_EQ(Status().TotalAdsWatched, std::numeric_limits<std::int32_t>::max());
}

}  // namespace
}  // namespace vr
