/*
 * Checks how a standing picks a reward tier, how the tiers of several leaderboards add up to one
 * claim, and how that claim and the finds of event collectibles are paid and saved. The tier tests
 * call plain functions on hand-built ladders. The claim tests start from one ended event and steer
 * the gateway's write, which can succeed, fail or be held open, because payment must follow it.
 * The collectible tests pass in finds one after another; the counts build up in a shared asset
 * within a test, so the order of the finds matters.
 */
#include "EventFixture.h"

#include "events/EventClaim.h"

namespace vr::test {
namespace {

using vr::testing::EventRecorder;

// The quantity lives on the row and not on the reward, so a reward built here is complete only
// once its row has both kind and quantity.
std::shared_ptr<DungeonReward> Row(DungeonRewardItemType kind, int quantity) {
    auto reward = std::make_shared<DungeonReward>();
    reward->Item.Row = MakeDungeonRewardRow(kind);
    reward->Item.Row->SetRewardItemType(kind);
    reward->Item.Row->SetQuantity(quantity);
    return reward;
}

// A bound of 0 is one that nobody can meet, so Tier(10, 0) pays by rank only and Tier(0, 0.25f) by
// percentile only.
std::shared_ptr<EventReward> Tier(int maxRank, float maxPercentile,
                                  std::vector<std::shared_ptr<DungeonReward>> rewards = {}) {
    auto tier = std::make_shared<EventReward>();
    tier->MaxRank = maxRank;
    tier->MaxPercentile = maxPercentile;
    tier->rewards = std::move(rewards);
    return tier;
}

// Returned by value with the overall board's id. Assigning it to a group's entry replaces the
// whole entry, the id included.
PlayerLeaderboardStatus Standing(int rank, int count) {
    PlayerLeaderboardStatus s;
    s.LeaderboardId = "overall";
    s.Rank = rank;
    s.PlayerCount = count;
    return s;
}

// ---- Tiers as the client reads the rankings ------------------------------------

TEST(RewardTierTest, TheFirstTierTheStandingMeetsPays) {
    // Ordered from the best tier to the widest, since the choice goes by position in the list.
    const std::vector<std::shared_ptr<EventReward>> ladder{Tier(1, 0), Tier(10, 0), Tier(0, 0.25f), Tier(0, 0.5f)};
    struct Case {
        int rank, count;
        int tier;  // -1: none
    };
    // Both bounds are inclusive: rank 10 still meets the second tier, and 11 of 44 is exactly 0.25
    // and meets the third. 12 of 40 is 0.3, so it falls through to 0.5, while 30 of 40 is 0.75 and
    // gets nothing. With a player count of 0 a rank tier can still pay, as 3 shows, but a
    // percentile cannot be formed, so 12 gets nothing.
    for (const Case& c : std::vector<Case>{{1, 40, 0}, {7, 40, 1}, {10, 40, 1}, {12, 40, 3}, {10, 41, 1},
                                           {11, 44, 2}, {0, 40, -1}, {30, 40, -1}, {3, 0, 1}, {12, 0, -1}}) {
        const auto standing = Standing(c.rank, c.count);
        const EventReward* chosen = ChooseRewardTier(ladder, &standing);
        // Pointers are compared, so the choice must be the ladder's own tier and not an equal one.
        // The text after it tells which case failed.
        EXPECT_EQ(chosen, c.tier < 0 ? nullptr : ladder[c.tier].get()) << c.rank << " of " << c.count;
    }
    // A missing standing is allowed as input and selects no tier.
    EXPECT_EQ(ChooseRewardTier(ladder, nullptr), nullptr);
}

// Three ladders outside the usual order. Rank 2 fits both tiers of the first, and the wider one
// wins because it is listed first. Rank 8 of 200 misses the rank bound 5 but is 0.04, within 0.1,
// so one bound is enough. A tier with both bounds at 0 pays nobody, not even rank 1 of 1.
TEST(RewardTierTest, OverlapsGoToTheFirstListedAndBothBoundsAreTried) {
    const std::vector<std::shared_ptr<EventReward>> wide{Tier(10, 0), Tier(3, 0)};
    auto second = Standing(2, 100);
    EXPECT_EQ(ChooseRewardTier(wide, &second), wide[0].get());
    const std::vector<std::shared_ptr<EventReward>> both{Tier(5, 0.1f)};
    auto eighth = Standing(8, 200);
    EXPECT_EQ(ChooseRewardTier(both, &eighth), both[0].get());
    const std::vector<std::shared_ptr<EventReward>> none{Tier(0, 0)};
    auto first = Standing(1, 1);
    EXPECT_EQ(ChooseRewardTier(none, &first), nullptr);
}

// Checks that each leaderboard chooses its own tier and that equal kinds are then added into one
// total.
TEST(RewardTierTest, RenownAndChestsAreSummedOverTheLeaderboards) {
    DungeonEvent event;
    event.overallRewards = {Tier(10, 0, {Row(DungeonRewardItemType::Renown, 100), Row(DungeonRewardItemType::GachaChest, 2)})};
    for (const char* id : {"D1", "D2", "D3"}) {
        auto dungeon = std::make_shared<EventDungeon>();
        dungeon->IdKey = id;
        dungeon->eventRewards = {Tier(5, 0, {Row(DungeonRewardItemType::Renown, 50), Row(DungeonRewardItemType::Gold, 900)})};
        event.dungeons.push_back(dungeon);
    }
    // Only the first dungeon pays a chest, so the total of 3 shows that the overall board's 2 and
    // a dungeon's 1 are added up.
    event.dungeons[0]->eventRewards[0]->rewards.push_back(Row(DungeonRewardItemType::GachaChest, 1));
    LeaderboardGroup standings;
    standings.Entry("overall") = Standing(4, 50);
    standings.Entry("overall").LeaderboardId = "overall";
    standings.Entry("D1").Rank = 1;
    standings.Entry("D2").Rank = 2;
    // D3: no standing, so it pays nothing.
    const ClaimRewards rewards = ConsolidateEventRewards(event, standings);
    // Renown is 100 from the overall board and 50 each from D1 and D2. Gold is 900 from each of
    // the two, which makes 1800; a third dungeon paid by mistake would give 250 and 2700.
    EXPECT_EQ(rewards.Of(DungeonRewardItemType::Renown), 200);
    EXPECT_EQ(rewards.Of(DungeonRewardItemType::GachaChest), 3);
    EXPECT_EQ(rewards.Of(DungeonRewardItemType::Gold), 1800);
    // One total for each kind, not one for each row, with Renown first as the first kind met.
    ASSERT_EQ(rewards.totals.size(), 3u);
    EXPECT_EQ(rewards.totals[0].first, DungeonRewardItemType::Renown);
    EXPECT_EQ(BoostedChestCount(3, 2.0f), 6);
    // Three chests at 1.5 would be 4.5, yet 3 are expected: a boost below 2 adds nothing. A boost
    // of 0 means no boost and must not wipe out the chests.
    EXPECT_EQ(BoostedChestCount(3, 1.5f), 3);
    EXPECT_EQ(BoostedChestCount(3, 0.0f), 3);
}

// ---- The claim ------------------------------------------------------------------

class ClaimTest : public EventFixture {
protected:
    // An ended, finalised event the player ran once and ranked first in.
    std::shared_ptr<PlayerEvent> Ended(float chestBoost = 0.0f) {
        // The event and the player's record carry the same id, which ties the claim to this event.
        // A claim also needs the final flag and at least one run, so all three are set here and
        // the tests take them away again.
        previous = AddEvent("EV_Done", now - 5000, now - 1000);
        previous->LeaderboardFinalized = true;
        // The only tier is for rank 1, and the standing below is rank 1 of 1, so the claim has one
        // known payment: 500 Renown, 2 chests and 1000 Gold.
        previous->overallRewards = {
            Tier(1, 0, {Row(DungeonRewardItemType::Renown, 500), Row(DungeonRewardItemType::GachaChest, 2),
                        Row(DungeonRewardItemType::Gold, 1000)})};
        auto record = std::make_shared<PlayerEvent>();
        record->EventId = "EV_Done";
        // The default of 0 leaves the chests at 2; a boost of 2.0 makes them 4.
        record->EventChestBoost = chestBoost;
        auto runs = std::make_shared<PlayerEventDungeon>();
        runs->DungeonId = "D1";
        runs->Runs = 1;
        record->dungeons.push_back(runs);
        status->PlayerEvent = record;
        status->Status = EventStatus::Ended;
        auto& overall = status->PlayerLeaderboardStatus()->Entry("overall");
        overall.Rank = 1;
        overall.PlayerCount = 1;
        return record;
    }
    // Counts the chests in the player's asset, where a payment has to arrive, and not what the
    // claim reports.
    int Chests() { return static_cast<int>(Asset<GachaChestsVariable>("SO_GachaChests").Value()->gachaChests.size()); }

    // Kept so that a test can change the event after Ended has built it. It is null until then.
    std::shared_ptr<DungeonEvent> previous;
};

// Follows a claim that succeeds and then claims again. The second try must leave the Renown and
// the number of writes as they were.
TEST_F(ClaimTest, TheClaimPaysRenownAndBoostedChestsOnceAfterItsWrite) {
    const auto record = Ended(2.0f);
    EventRecorder<> collected(Asset<GameEvent>("SE_EventRewardsCollected"));
    ASSERT_TRUE(claim->ClaimOffered());
    EXPECT_EQ(Await(claim->CollectEventRewards()), ClaimResult::Paid);
    EXPECT_EQ(party->Renown, 500);
    // The tier's 2 chests times the boost of 2.0.
    EXPECT_EQ(Chests(), 4);
    const auto& chests = Asset<GachaChestsVariable>("SO_GachaChests").Value();
    EXPECT_EQ(chests->gachaChests[0]->DropTableId, "GachaDrop");
    EXPECT_EQ(chests->gachaChests[0]->Category, ChestCategory::Gacha);
    // Beside the chests themselves the asset keeps one entry for the event, with the boosted
    // number and not the tier's 2.
    ASSERT_EQ(chests->eventEarnedChests.size(), 1u);
    EXPECT_EQ(chests->eventEarnedChests[0].EventId, "EV_Done");
    EXPECT_EQ(chests->eventEarnedChests[0].NumChests, 4);
    EXPECT_TRUE(record->EventRewardsCollected);
    EXPECT_EQ(collected.raises.size(), 1u);
    EXPECT_FALSE(claim->ClaimOffered());
    // The mark on the record is what refuses the second claim, and it does so before the gateway
    // is asked: claimWrites stays at 1.
    EXPECT_EQ(Await(claim->CollectEventRewards()), ClaimResult::AlreadyCollected);
    EXPECT_EQ(party->Renown, 500);
    EXPECT_EQ(gateway.claimWrites, 1);
}

// The mark that the claim was made and the saves of what it paid must belong to one group of
// writes. Saved apart, one could be stored without the other, and the player would lose the
// payment or could claim it twice.
TEST_F(ClaimTest, TheClaimsCloudMarkAndItsPaymentAreSavedInOneGroup) {
    Ended();
    std::vector<int> groups;
    // Notes how many groups are open at the moment of each of the two saves. Other calls to the
    // gateway are ignored.
    gateway.onCall = [&](const std::string& call) {
        if (call == "SaveCharacterParty" || call == "SaveGachaChests") {
            groups.push_back(gateway.openGroups);
        }
    };
    EXPECT_EQ(Await(claim->CollectEventRewards()), ClaimResult::Paid);
    EXPECT_EQ(gateway.groupsAtClaimWrite, 1) << "the mark goes with the group that saves the payment";
    // Needed because an empty list would equal the empty list expected on the next line, and the
    // test would pass without a single save.
    ASSERT_FALSE(groups.empty());
    // Each save must have happened with exactly one group open: not outside a group, and not in a
    // nested one.
    EXPECT_EQ(groups, std::vector<int>(groups.size(), 1));
    // The group has to be closed again when the claim is done.
    EXPECT_EQ(gateway.openGroups, 0);
}

// Nothing may be paid before the write has succeeded. After a failure both the collected mark and
// the in-flight flag must be clear, since either of them would block the second try, which here
// pays in full.
TEST_F(ClaimTest, AFailedWritePaysNothingAndLeavesTheClaimForTheNextTap) {
    const auto record = Ended();
    gateway.failClaim = true;
    EXPECT_EQ(Await(claim->CollectEventRewards()), ClaimResult::Failed);
    EXPECT_EQ(party->Renown, 0);
    EXPECT_EQ(Chests(), 0);
    EXPECT_FALSE(record->EventRewardsCollected);
    EXPECT_FALSE(claim->ClaimInFlight());
    gateway.failClaim = false;
    EXPECT_EQ(Await(claim->CollectEventRewards()), ClaimResult::Paid);
    EXPECT_EQ(party->Renown, 500);
    EXPECT_EQ(Chests(), 2);
}

// The collected mark is set only after the write, so it cannot stop a second tap in the meantime.
// The in-flight flag has to do that.
TEST_F(ClaimTest, ASecondTapWhileTheWriteIsInFlightIsRefused) {
    Ended();
    gateway.holdClaim = true;
    auto first = claim->CollectEventRewards();
    // Lets the first claim run up to its held write. The second tap then meets a claim that is
    // really under way.
    engine::MainThread::Get().Drain();
    EXPECT_TRUE(claim->ClaimInFlight());
    EXPECT_EQ(Await(claim->CollectEventRewards()), ClaimResult::Busy);
    EXPECT_EQ(party->Renown, 0);
    gateway.AnswerClaim();
    // The first task is still valid after the refused one and is finished by the gateway's answer.
    // One payment and one write are the result of two taps.
    EXPECT_EQ(Await(std::move(first)), ClaimResult::Paid);
    EXPECT_EQ(party->Renown, 500);
    EXPECT_EQ(gateway.claimWrites, 1);
}

// Takes away one condition after the other and restores it before the next, so each refusal has a
// single cause. The last one stays in place to show that a direct call is refused too, without a
// write.
TEST_F(ClaimTest, NoClaimWithoutARunAFinalisedBoardOrTheEventsOwnRecord) {
    auto record = Ended();
    record->dungeons[0]->Runs = 0;
    EXPECT_FALSE(claim->ClaimOffered());
    record->dungeons[0]->Runs = 1;
    previous->LeaderboardFinalized = false;
    EXPECT_FALSE(claim->ClaimOffered());
    previous->LeaderboardFinalized = true;
    // The record now belongs to another event than the ended one, so its runs do not count for
    // this claim.
    record->EventId = "EV_Other";
    EXPECT_FALSE(claim->ClaimOffered());
    EXPECT_EQ(Await(claim->CollectEventRewards()), ClaimResult::NotOffered);
    EXPECT_EQ(gateway.claimWrites, 0);
}

// ---- Event collectibles ------------------------------------------------------------

class EventCollectiblesTest : public EventFixture {
protected:
    // Sets up a running event whose set has two collectibles. Each has a threshold at 1 and at 3
    // finds, with ids made from its own, such as EVC_A_1 and EVC_A_3, so that a test can tell
    // exactly which were paid.
    EventCollectiblesTest() {
        auto event = AddEvent("EV_Now", now - 10, now + 1000);
        event->ColSetId = "ECS_Now";
        set = std::make_shared<EventCollectibleSet>();
        set->IdKey = "ECS_Now";
        set->DisplayNameKey = "EVT/Set";
        CollectibleSetCompleteReward done;
        done.RewardType = CollectibleSetRewardType::Element;
        done.RewardQuantity = 100;
        set->rewards = {done};
        for (const char* id : {"EVC_A", "EVC_B"}) {
            auto c = std::make_shared<EventCollectible>();
            c->keyId = id;
            c->SetId = "ECS_Now";
            // Names the event, and through the event's ColSetId this leads to the set when a find
            // carries no set id of its own.
            c->RestrictionIdKey = "EV_Now";
            c->rewards = {Threshold(1, std::string(id) + "_1"), Threshold(3, std::string(id) + "_3")};
            set->values.push_back(c);
        }
        gateway.sets["ECS_Now"] = set;
    }
    // Quantity is the number of finds at which the reward falls due, while RewardQuantity is how
    // much it then pays.
    static CollectibleQuantityReward Threshold(int at, std::string id) {
        CollectibleQuantityReward r;
        r.RewardType = CollectibleRewardType::Element;
        r.IdKey = std::move(id);
        r.Quantity = at;
        r.RewardQuantity = 5;
        return r;
    }
    // Makes a find of the set's collectible at the given index. The item is a copy, so clearing or
    // changing its set id leaves the set's own definition untouched.
    std::shared_ptr<EventCollectibleReward> Find(int which, int quantity, bool withSet = true) {
        auto reward = std::make_shared<EventCollectibleReward>();
        reward->Item = std::make_shared<EventCollectible>(*set->values[which]);
        if (!withSet) {
            reward->Item->SetId.clear();
        }
        reward->quantity = quantity;
        return reward;
    }
    // Looks the collectible up in the stored finds of all sets and returns null if it was never
    // recorded. The pointer is the stored item and not a copy.
    std::shared_ptr<InstancedEventCollectible> Found(const std::string& id) {
        for (const auto& s : *Asset<InstancedEventCollectiblesVariable>("SO_InstancedEventCollectibles").Values()) {
            for (const auto& item : s->items) {
                if (item->KeyId == id) {
                    return item;
                }
            }
        }
        return nullptr;
    }
    // Starts the task and runs the main thread's queue once. The task must be complete after that,
    // so one left waiting fails here and not in a later, less clear check.
    void Process(const std::shared_ptr<EventCollectibleReward>& reward) {
        engine::Task<void> task = collectibles->ProcessCollectibleReward(reward, reward->Quantity());
        engine::MainThread::Get().Drain();
        EXPECT_TRUE(task.IsCompleted());
    }

    std::shared_ptr<EventCollectibleSet> set;
};

// Passes in 2, 1 and 5 finds. The count goes 2, 3, 8: the first passes the threshold at 1, the
// second reaches the one at 3, and the third passes no new one and so posts nothing.
TEST_F(EventCollectiblesTest, EachThresholdIsPaidOnceWithAMessageOfItsOwn) {
    auto& messages = Asset<GameEventOfMesageRewardList>("SE_RequestAddMessageForRewardList");
    EventRecorder<std::shared_ptr<MessageCategorizer>, std::string,
                  std::shared_ptr<std::vector<std::shared_ptr<RewardHistoryItem>>>>
        posted(messages);
    Process(Find(0, 2));
    ASSERT_NE(Found("EVC_A"), nullptr);
    EXPECT_EQ(Found("EVC_A")->QuantityFound, 2);
    // The awards already paid are remembered by id, which is what keeps a later find from paying
    // them again.
    EXPECT_EQ(Found("EVC_A")->awardsAchieved, std::vector<std::string>{"EVC_A_1"});
    ASSERT_EQ(posted.raises.size(), 1u);
    Process(Find(0, 1));
    EXPECT_EQ(Found("EVC_A")->QuantityFound, 3);
    EXPECT_EQ(Found("EVC_A")->awardsAchieved, (std::vector<std::string>{"EVC_A_1", "EVC_A_3"}));
    ASSERT_EQ(posted.raises.size(), 2u);
    // The second argument differs between the two messages, so the later one cannot be taken for
    // the earlier.
    EXPECT_NE(std::get<1>(posted.raises[0]), std::get<1>(posted.raises[1]));
    Process(Find(0, 5));
    EXPECT_EQ(posted.raises.size(), 2u);
    // Each find is saved, also the third, which paid nothing but still changed the count.
    EXPECT_EQ(gateway.savedSets, (std::vector<std::string>{"ECS_Now", "ECS_Now", "ECS_Now"}));
}

// A set is complete once each of its collectibles has been found at least once; the thresholds at
// 3 are not needed. One find of each is therefore enough, and the first alone must not trigger it.
TEST_F(EventCollectiblesTest, TheSetCompletesOnceWithRenownAndOneMessage) {
    EventRecorder<RenownEarningType> renown(Asset<GameEventOfRenownEarningType>("SE_EarnRenownRequest"));
    Process(Find(0, 1));
    EXPECT_TRUE(renown.raises.empty());
    Process(Find(1, 1, false));  // as restored from a saved reward: found through its event
    ASSERT_EQ(renown.raises.size(), 1u);
    // The completed set is noted on the party, and the further find below must not earn the Renown
    // again.
    EXPECT_EQ(party->completedEventCollectibleSets, std::vector<std::string>{"ECS_Now"});
    Process(Find(1, 1));
    EXPECT_EQ(renown.raises.size(), 1u);
}

// Starts with a stored count of 4. The first find must give 5 and not 1, so the stored finds have
// to be taken in before anything is counted.
TEST_F(EventCollectiblesTest, FindsAreCountedOnTopOfTheFilesAndNeverTakenBackByAReload) {
    auto file = std::make_shared<InstancedEventCollectibles>();
    file->SetIdKey = "ECS_Now";
    auto saved = std::make_shared<InstancedEventCollectible>();
    saved->KeyId = "EVC_A";
    saved->QuantityFound = 4;
    saved->awardsAchieved = {"EVC_A_1", "EVC_A_3"};
    file->items.push_back(saved);
    gateway.files = {file};
    Process(Find(0, 1));
    EXPECT_EQ(Found("EVC_A")->QuantityFound, 5);
    Process(Find(1, 2));
    // A reload of the older files (a write that did not reach them) keeps what memory holds.
    collectibles->LoadPlayerEventCollectibles();
    // The reload must not bring back the file's 4, and EVC_B, which the file does not contain,
    // must stay as well. Its 2 finds reach only the threshold at 1.
    EXPECT_EQ(Found("EVC_A")->QuantityFound, 5);
    ASSERT_NE(Found("EVC_B"), nullptr);
    EXPECT_EQ(Found("EVC_B")->QuantityFound, 2);
    EXPECT_EQ(Found("EVC_B")->awardsAchieved, std::vector<std::string>{"EVC_B_1"});
}

// The set id becomes part of a file's name, so an id that is empty or has a slash, a dot or a
// space must not reach the save. The finds themselves still count.
TEST_F(EventCollectiblesTest, ASetIdThatCannotNameAFileKeepsItsFindsInMemoryOnly) {
    for (const char* id : {"", "../party", "ECS.Now", "a b"}) {
        auto reward = Find(0, 1);
        reward->Item->SetId = id;
        // An unknown event closes the other way to the set. With the real one, a find without a
        // set id would be saved under ECS_Now.
        reward->Item->RestrictionIdKey = "EV_Unknown";
        Process(reward);
    }
    EXPECT_TRUE(gateway.savedSets.empty());
    // The four ids are kept as four separate sets in memory and are not merged into one for
    // unusable ids.
    EXPECT_EQ(Asset<InstancedEventCollectiblesVariable>("SO_InstancedEventCollectibles").Values()->size(), 4u);
}

}  // namespace
}  // namespace vr::test
