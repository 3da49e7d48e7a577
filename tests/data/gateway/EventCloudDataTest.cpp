/*
 * Runs the player data gateway against a seeded fake cloud and checks how event data gets from
 * JSON into the shared holders and back. Most tests start a signed-in launch, load the schedule
 * with GetDungeonEvents, call a gateway operation, then compare the in-memory holders with a
 * direct read of the cloud node. The order matters: the status, key, boost and run calls act on
 * whichever event the loaded schedule picks by server time. Failures are armed on the fake cloud
 * just before the call they should hit, so a test can show what stays unchanged. The percentile
 * test stands apart and needs no launch.
 */
#include "GatewayTestSupport.h"

#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/VaultreachFileManager.h"
#include "events/records/EventHolders.h"
#include "events/records/InstancedEventDungeon.h"
#include "platform/engine/Log.h"
#include "platform/engine/Task.h"

#include <gtest/gtest.h>

namespace vr::testing {
namespace {

// Two events around the real date: "evt_now" runs 2026-01-01 .. 2030-01-01,
// "evt_past" ran in 2025. "evt_new" needs a newer build than the packaged 15,
// and "evt_bad" is not a record at all.
constexpr const char* kEventData = R"({
  "evt_now": {"IdKey": "other", "DisplayNameKey": "EVT/Now", "MinBuildNumber": 15,
              "StartSec": 1767225600, "EndSec": 1893456000, "RunCost": 0, "ColSetId": "",
              "overallRewards": {"t1": {"DisplayNameKey": "EVT/Top", "MaxRank": 10,
                                        "rewards": {"a": {"RewardType": 1, "DungeonDropTableId": "dt1",
                                                          "Item": {"rewardItemType": 13, "quantity": 5}}}}},
              "dungeons": {"ed1": {"DisplayNameKey": "EVT/D1", "RoomCount": 3, "NpcCategoryIdKeys": ["c1", "c2"],
                                   "Reward1": {"RewardType": 1, "DungeonDropTableId": "dt1",
                                               "Item": {"rewardItemType": 13, "quantity": 5}},
                                   "Reward2": {"RewardType": 0, "Item": {"rewardItemType": 13, "quantity": 7}}},
                           "ed2": {"DisplayNameKey": "EVT/D2", "PrereqId": "ed1", "SortOrder": 2}}},
  "evt_past": {"MinBuildNumber": 1, "StartSec": 1735689600, "EndSec": 1751328000, "RunCost": 2},
  "evt_bad": 42,
  "evt_new": {"MinBuildNumber": 16, "StartSec": 1767225600, "EndSec": 1893456000}
})";

class EventCloudDataTest : public GatewayTest {
protected:
    // The base SetUp comes first, since the seed files are written under root_. Both files must be
    // in place before a test starts its launch, which is why they are written here and not in the
    // tests.
    void SetUp() override {
        GatewayTest::SetUp();
        WriteText(root_ / "seed" / "EventData.json", kEventData);
        WriteText(root_ / "seed" / "Events.json",
                  R"({"evt_now": {"totalruns": 41, "Rankings": {"overall": {"PlayerCount": 200}}}})");
    }

    // Returns a signed-in launch whose server time offset is known. Current, previous and next
    // events are chosen by server time, and without a time no event is current, so a test that
    // skipped this wait could see an empty choice. evt_now is the current event only while that
    // clock is inside its window.
    Launch& Ready() {
        Launch& launch = SignedIn();
        auto& time = launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
        EXPECT_TRUE(launch.RunUntil([&] { return time.ServerTimeOffsetSet; }));
        return launch;
    }

    // Pumps the launch until the task completes, then hands out its result. EXPECT is used because
    // the ASSERT macros return without a value and so don't compile in a function that returns
    // one. A test that expects a faulted task runs the loop itself and looks at IsFaulted instead
    // of asking for the result here.
    template <class T>
    T Await(Launch& launch, engine::Task<T> task) {
        EXPECT_TRUE(launch.RunUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    void Await(Launch& launch, engine::Task<void> task) {
        EXPECT_TRUE(launch.RunUntil([&] { return task.IsCompleted(); }));
        task.Result();
    }

    DungeonEventListVariable& Schedule(Launch& launch) {
        return launch.Asset<DungeonEventListVariable>("SO_DungeonEvents");
    }
    // Gives a reference to the live player data, so assigning EventKeyBalance through it changes
    // what the gateway sees at its next call without writing anything to the cloud.
    FirebasePlayerData& Player(Launch& launch) {
        return *launch.Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData").Value();
    }
    // Asks the database directly instead of going through the gateway, so a check on the returned
    // snapshot is about what was stored and not about what the holders remember.
    cloud::DataSnapshot Read(Launch& launch, const std::string& path) {
        auto task = launch.cloud->GetDatabase().GetReference(path).GetValueAsync();
        EXPECT_TRUE(launch.RunUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
};

TEST_F(EventCloudDataTest, ScheduleKeepsReadableEventsOfThisBuildAndPicksTheCurrentByServerTime) {
    Launch& launch = Ready();
    // The recorder has to be attached before the load, or the notification the test counts would
    // already have passed.
    Recorder<> next(launch.Asset<GameEvent>("SE_NextEventUpdated"));
    Await(launch, launch.gateway->GetDungeonEvents());
    auto& schedule = Schedule(launch);
    // Four entries are seeded and two remain: evt_new asks for build 16 while the build is 15, and
    // evt_bad is a number instead of a record. evt_now asks for exactly 15 and stays, so the limit
    // is inclusive.
    ASSERT_EQ(schedule.Values()->size(), 2u);
    // One notification covers the whole load, not one per event kept.
    EXPECT_EQ(next.count, 1);
    auto current = schedule.CurrentEvent();
    ASSERT_TRUE(current);
    // The seeded record carries the IdKey "other", so this shows that the key of the node wins
    // over the field inside it.
    EXPECT_EQ(current->IdKey, "evt_now");
    ASSERT_TRUE(schedule.PreviousEvent());
    EXPECT_EQ(schedule.PreviousEvent()->IdKey, "evt_past");
    ASSERT_EQ(current->Dungeons().size(), 2u);
    const auto& d1 = *current->Dungeons()[0];
    EXPECT_EQ(d1.IdKey, "ed1");
    EXPECT_EQ(d1.Category, DungeonCategory::Event);
    // Reward1 and Reward2 both have an Item in the seed. The one with RewardType 1 and a drop
    // table ends up without a row, while the one with RewardType 0 gets a row with its quantity of
    // 7.
    EXPECT_FALSE(d1.Reward1.Item.Row) << "a table reward keeps no row";
    ASSERT_TRUE(d1.Reward2.Item.Row);
    EXPECT_EQ(d1.Reward2.Item.Row->Quantity(), 7);
    EXPECT_EQ(current->Dungeons()[1]->PrereqId, "ed1");
    ASSERT_EQ(current->OverallRewards().size(), 1u);
    ASSERT_EQ(current->OverallRewards()[0]->Rewards().size(), 1u);
    EXPECT_TRUE(current->OverallRewards()[0]->Rewards()[0]->Item.Row) << "a tier reward keeps its row";
}

TEST_F(EventCloudDataTest, ScheduleChoiceFollowsTheServerClock) {
    Launch& launch = Ready();
    Await(launch, launch.gateway->GetDungeonEvents());
    auto& schedule = Schedule(launch);
    // These are the StartSec and EndSec of evt_now in the seed and must change together with it.
    const std::int64_t start = 1767225600, end = 1893456000;
    // A fresh holder without a remembered event, to see the rule alone.
    DungeonEventListVariable fresh;
    *fresh.Values() = *schedule.Values();
    // Without a server time nothing is current or previous, and the next event is the one with the
    // earliest start, evt_past.
    EXPECT_FALSE(fresh.CurrentEventAt(std::nullopt));
    EXPECT_FALSE(fresh.PreviousEventAt(std::nullopt));
    EXPECT_EQ(fresh.NextEventAt(std::nullopt)->IdKey, "evt_past");
    // The window includes its start and excludes its end: at 1767225600 evt_now is current, at
    // 1893456000 it has already become the previous event. At its start the previous one is still
    // evt_past, which ended at 1751328000.
    EXPECT_EQ(fresh.CurrentEventAt(start)->IdKey, "evt_now");
    EXPECT_FALSE(fresh.CurrentEventAt(end));
    EXPECT_EQ(fresh.PreviousEventAt(end)->IdKey, "evt_now");
    EXPECT_EQ(fresh.PreviousEventAt(start)->IdKey, "evt_past");
}

TEST_F(EventCloudDataTest, LeaderboardsFollowTheCurrentEventAndPercentileWaitsForBothFigures) {
    Launch& launch = Ready();
    Recorder<> runs(launch.Asset<GameEvent>("SE_TotalEventRunsUpdated"));
    Await(launch, launch.gateway->GetDungeonEvents());
    // The test makes no leaderboard call of its own and has no task to await for these figures, so
    // the launch is run on to let them arrive.
    launch.Run(5);
    EXPECT_EQ(launch.Asset<LongVariable>("SO_TotalEventRuns").Value, 41);
    EXPECT_GE(runs.count, 1);
    auto& status = launch.Asset<PlayerEventStatusVariable>("SO_PlayerEventStatus");
    const auto* overall = status.PlayerLeaderboardStatus()->Find("overall");
    ASSERT_TRUE(overall);
    EXPECT_EQ(overall->PlayerCount, 200);
    // The seed gives 200 players but no rank for this player, so the rank stays 0 and there is no
    // percentile yet.
    EXPECT_EQ(overall->Rank, 0);
    EXPECT_FALSE(overall->Percentile());
    // The seeded rankings hold just "overall"; the entry for ed1 exists because the current event
    // has that dungeon.
    ASSERT_TRUE(status.PlayerLeaderboardStatus()->Find("ed1"));
    EXPECT_FALSE(status.PlayerLeaderboardStatus()->Find("ed1")->Percentile()) << "no players yet";
}

TEST(PlayerLeaderboardStatusTest, PercentileIsNoneUntilRankAndCountArePositive) {
    struct Case {
        int rank, count;
        std::optional<float> expected;
    };
    for (const Case c : {Case{0, 0, std::nullopt}, Case{5, 0, std::nullopt}, Case{0, 200, std::nullopt},
                         Case{-1, 10, std::nullopt}, Case{5, 200, 0.025f}}) {
        // The status takes the count before the rank, the reverse of Case. With rank 5 and count
        // 200 the result is 5 / 200 = 0.025, a fraction and not 2.5; swapped arguments would give
        // 40.
        PlayerLeaderboardStatus s{"overall", c.count, c.rank};
        EXPECT_EQ(s.Percentile(), c.expected) << c.rank << "/" << c.count;
    }
}

TEST_F(EventCloudDataTest, JoiningWritesBalanceAndServerTimeThenStatusIsParticipating) {
    Launch& launch = Ready();
    Await(launch, launch.gateway->GetDungeonEvents());
    auto& status = launch.Asset<PlayerEventStatusVariable>("SO_PlayerEventStatus");
    Await(launch, launch.gateway->GetPlayerEventStatus());
    EXPECT_EQ(status.Status, EventStatus::Avaialable);
    Player(launch).EventKeyBalance = 3;
    // A time of 0 is not stored as it stands: the value read back below lies after the start of
    // evt_now. The later call with 1800000000 stores exactly that number.
    EXPECT_TRUE(Await(launch, launch.gateway->UpdateEventKeyBalance(0, true)));
    EXPECT_EQ(Read(launch, "Players/" + launch.UserId() + "/EventKeyBalance").AsInt64(), 3);
    const auto awarded =
        Read(launch, "Events/evt_now/Players/" + launch.UserId() + "/LastKeyAwardedTime").AsInt64();
    EXPECT_GT(awarded, 1767225600);
    EXPECT_TRUE(Await(launch, launch.gateway->UpdateEventKeyBalance(1800000000, true)));
    EXPECT_EQ(Read(launch, "Events/evt_now/Players/" + launch.UserId() + "/LastKeyAwardedTime").AsInt64(),
              1800000000);
    // The status was available before the key updates and is read again here. Those updates put
    // LastKeyAwardedTime under the player's node of evt_now, and the status now counts the player
    // as participating.
    Await(launch, launch.gateway->GetPlayerEventStatus());
    EXPECT_EQ(status.Status, EventStatus::Participating);
    ASSERT_TRUE(status.PlayerEvent);
    EXPECT_EQ(status.PlayerEvent->EventId, "evt_now");
}

TEST_F(EventCloudDataTest, StartingADungeonPaysAtLeastOneKeyAndWritesBothInOneChange) {
    Launch& launch = Ready();
    Await(launch, launch.gateway->GetDungeonEvents());
    auto record = std::make_shared<PlayerEventDungeon>();
    record->DungeonId = "ed1";
    record->Attempts = 1;
    Player(launch).EventKeyBalance = 0;
    EXPECT_FALSE(Await(launch, launch.gateway->StartEventDungeon(record))) << "no keys";
    // The balance is set in memory alone, and the start goes by that figure. evt_now has a RunCost
    // of 0, yet one key is taken: 1 - 1 = 0, both in memory and in the cloud. With 0 keys the call
    // above returns false.
    Player(launch).EventKeyBalance = 1;
    EXPECT_TRUE(Await(launch, launch.gateway->StartEventDungeon(record))) << "RunCost 0 costs one key";
    EXPECT_EQ(Player(launch).EventKeyBalance, 0);
    EXPECT_EQ(Read(launch, "Players/" + launch.UserId() + "/EventKeyBalance").AsInt64(), 0);
    const std::string pds = "Events/evt_now/Players/" + launch.UserId() + "/Pds/ed1";
    EXPECT_EQ(Read(launch, pds + "/Attempts").AsInt64(), 1);
    record->Runs = 4;
    EXPECT_TRUE(Await(launch, launch.gateway->UpdateEventDungeon(record)));
    EXPECT_EQ(Read(launch, pds + "/Runs").AsInt64(), 4);
    // Reads the player's record back through the gateway, so the Runs value of 4 has made the full
    // trip from the record to the cloud and into the status holder.
    Await(launch, launch.gateway->GetPlayerEventStatus());
    auto& status = launch.Asset<PlayerEventStatusVariable>("SO_PlayerEventStatus");
    ASSERT_TRUE(status.PlayerEvent);
    ASSERT_EQ(status.PlayerEvent->Dungeons().size(), 1u);
    EXPECT_EQ(status.PlayerEvent->Dungeons()[0]->Runs, 4);
}

TEST_F(EventCloudDataTest, FailedStartChangesNothingInMemoryOrCloud) {
    Launch& launch = Ready();
    Await(launch, launch.gateway->GetDungeonEvents());
    Player(launch).EventKeyBalance = 5;
    // Stores the 5 in the cloud first, so that the read after the failed start has a known value
    // to compare with.
    EXPECT_TRUE(Await(launch, launch.gateway->UpdateEventKeyBalance(0, false)));
    auto record = std::make_shared<PlayerEventDungeon>();
    record->DungeonId = "ed1";
    // Armed after the balance write, so the one failure is left for the start. It is aimed at
    // Events, while the balance lies under Players: both staying as they were shows that the key
    // is not taken when the dungeon record can't be written.
    launch.cloud->FailNextWrites(1, "Events");
    EXPECT_FALSE(Await(launch, launch.gateway->StartEventDungeon(record)));
    EXPECT_EQ(Player(launch).EventKeyBalance, 5);
    EXPECT_EQ(Read(launch, "Players/" + launch.UserId() + "/EventKeyBalance").AsInt64(), 5);
    EXPECT_FALSE(Read(launch, "Events/evt_now/Players/" + launch.UserId() + "/Pds/ed1").Exists());
}

TEST_F(EventCloudDataTest, LeaderboardDataStaysReadOnlyToThePlayer) {
    Launch& launch = Ready();
    // Two of these paths have seeded values and finalized has none, so the refusal is checked for
    // overwriting as well as for creating a node.
    for (const char* path : {"Events/evt_now/totalruns", "Events/evt_now/finalized",
                             "Events/evt_now/Rankings/overall/PlayerCount"}) {
        auto write = launch.cloud->GetDatabase().GetReference(path).SetValueAsync(1);
        ASSERT_TRUE(launch.RunUntil([&] { return write.IsCompleted(); }));
        EXPECT_TRUE(write.IsFaulted()) << path;
    }
}

TEST_F(EventCloudDataTest, ClaimOnThePreviousEventSetsTheFlagOnlyAfterItsWrite) {
    Launch& launch = Ready();
    Await(launch, launch.gateway->GetDungeonEvents());
    // Only the past event is left: the claim and the status check run on it.
    auto past = Schedule(launch).PreviousEvent();
    ASSERT_TRUE(past);
    Schedule(launch).Values()->clear();
    // Clearing the list is not enough, because the holder also remembers the current event. With
    // both gone and the past event put back, there is no current event for the claim to land on.
    Schedule(launch).ForgetCurrentEvent();
    Schedule(launch).Values()->push_back(past);
    auto record = std::make_shared<PlayerEvent>();
    launch.cloud->FailNextWrites(1, "Events");
    // The task is kept instead of passed to Await, because the failed write is expected to show as
    // a fault on it.
    auto failed = launch.gateway->UpdatePlayerEventCollectRewards(record);
    ASSERT_TRUE(launch.RunUntil([&] { return failed.IsCompleted(); }));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_FALSE(record->EventRewardsCollected) << "a failed claim can be tried again";
    EXPECT_TRUE(Await(launch, launch.gateway->UpdatePlayerEventCollectRewards(record)));
    EXPECT_TRUE(record->EventRewardsCollected);
    EXPECT_TRUE(
        Read(launch, "Events/evt_past/Players/" + launch.UserId() + "/EventRewardsCollected").AsBool());
    // The same record is passed again. Its flag was set by the successful claim, so this call
    // returns false, whereas after the failed claim the flag was still unset and the retry went
    // through.
    EXPECT_FALSE(Await(launch, launch.gateway->UpdatePlayerEventCollectRewards(record))) << "only once";
    Await(launch, launch.gateway->GetPlayerEventStatus());
    auto& status = launch.Asset<PlayerEventStatusVariable>("SO_PlayerEventStatus");
    EXPECT_EQ(status.Status, EventStatus::Ended);
    ASSERT_TRUE(status.PlayerEvent);
    EXPECT_EQ(status.PlayerEvent->EventId, "evt_past") << "the previous event's record names that event";
}

TEST_F(EventCloudDataTest, BoostsAreWrittenAndAFailureIsReported) {
    Launch& launch = Ready();
    Await(launch, launch.gateway->GetDungeonEvents());
    auto record = std::make_shared<PlayerEvent>();
    record->EventKeyBoost = 2.0f;
    record->EventChestBoost = 3.0f;
    launch.gateway->UpdatePlayerEventBoosts(record);
    // UpdatePlayerEventBoosts gives the test nothing to await, so the launch is run on to let the
    // write finish before the node is read.
    launch.Run(5);
    const std::string node = "Events/evt_now/Players/" + launch.UserId();
    EXPECT_EQ(Read(launch, node + "/EventKeyBoost").AsDouble(), 2.0);
    EXPECT_EQ(Read(launch, node + "/EventChestBoost").AsDouble(), 3.0);
    launch.cloud->FailNextWrites(1, "Events");
    record->EventKeyBoost = 4.0f;
    launch.gateway->UpdatePlayerEventBoosts(record);
    launch.Run(5);
    // The failed write leaves the earlier 2 in the cloud, although the record in memory already
    // says 4.
    EXPECT_EQ(Read(launch, node + "/EventKeyBoost").AsDouble(), 2.0);
}

TEST_F(EventCloudDataTest, RunFilesRoundTripAndCollectiblesLinkToTheirSet) {
    Launch& launch = Ready();
    // A player with saved state has the character folder.
    std::filesystem::create_directories(VaultreachFileManager::Instance().CharacterFolder());
    auto& run = launch.Asset<InstancedEventDungeonVariable>("SO_CurrentEventDungeon");
    run.Value = std::make_shared<InstancedEventDungeon>();
    run.Value->EventDungeonIdKey = "ed1";
    launch.gateway->SaveCurrentEventDungeon(run.Value);
    // Drops the in-memory run, so what comes back from the load has to come from the saved file.
    run.Value = nullptr;
    auto loaded = launch.gateway->LoadCurrentEventDungeon(true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->EventDungeonIdKey, "ed1");
    launch.gateway->RemoveCurrentEventDungeon();
    EXPECT_FALSE(std::filesystem::exists(VaultreachFileManager::Instance().CharacterFolder() /
                                         "CurrentEventDungeon.json"));

    auto set = std::make_shared<EventCollectibleSet>();
    set->IdKey = "cs1";
    auto gem = std::make_shared<EventCollectible>();
    gem->keyId = "gem";
    set->values.push_back(gem);
    launch.Asset<EventCollectibleSetVariable>("SO_EventCollectibleSets").Values()->push_back(set);
    // Both owned sets hold an item with the key "gem", but just cs1 has a matching set in the
    // holder. The item in cs2 must stay unlinked, which shows that the set id decides and not the
    // item key alone.
    for (const char* id : {"cs1", "cs2"}) {
        auto owned = std::make_shared<InstancedEventCollectibles>();
        owned->SetIdKey = id;
        auto item = std::make_shared<InstancedEventCollectible>();
        item->KeyId = "gem";
        owned->items.push_back(item);
        launch.gateway->SavePlayerEventCollectibles(owned);
    }
    launch.gateway->GetPlayerEventCollectibles();
    launch.gateway->GetPlayerEventCollectibles();
    const auto& values =
        *launch.Asset<InstancedEventCollectiblesVariable>("SO_InstancedEventCollectibles").Values();
    ASSERT_EQ(values.size(), 2u) << "a reload replaces, never appends";
    for (const auto& owned : values) {
        // Compares two conditions, so it checks both directions: the item points to this very gem
        // object when the set is cs1, and does not when it is cs2.
        EXPECT_EQ(owned->items[0]->Collectible == gem, owned->SetIdKey == "cs1") << owned->SetIdKey;
    }
}

TEST_F(EventCloudDataTest, EventByIdLogsAFailedReadAsAnEventReadAndNeedsNoSetForABlankId) {
    Launch& launch = Ready();
    launch.cloud->SetOffline(true);
    {
        // The capture has its own scope, so the error expected while offline stays out of the
        // second capture, which must end without any "Error".
        engine::Log::Capture log;
        EXPECT_EQ(Await(launch, launch.gateway->GetDungeonEventById("evt_now")), nullptr);
        EXPECT_TRUE(log.Contains("Error reading the event evt_now from firebase."));
        EXPECT_FALSE(log.Contains("collectibles"));
    }
    launch.cloud->SetOffline(false);
    engine::Log::Capture log;
    const auto event = Await(launch, launch.gateway->GetDungeonEventById("evt_now"));
    ASSERT_TRUE(event);
    EXPECT_EQ(event->CollectibleSet, nullptr);
    // GetDungeonEvents is not called in this test, so the one entry is the event just fetched by
    // its id. The next call returns the same object from the schedule, and the size stays 1.
    EXPECT_EQ(Schedule(launch).Values()->size(), 1u);
    EXPECT_EQ(Await(launch, launch.gateway->GetDungeonEventById("evt_now")), event)
        << "found in the schedule";
    EXPECT_EQ(Await(launch, launch.gateway->GetDungeonEventById(" ")), nullptr);
    EXPECT_EQ(Schedule(launch).Values()->size(), 1u) << "a blank id reads nothing";
    EXPECT_FALSE(log.Contains("Error"));
}

TEST_F(EventCloudDataTest, LoadingTheRunsDungeonDataTwiceDoesNotDoubleItsCategories) {
    Launch& launch = Ready();
    Await(launch, launch.gateway->GetDungeonEvents());
    auto& run = launch.Asset<InstancedEventDungeonVariable>("SO_CurrentEventDungeon");
    run.Value = std::make_shared<InstancedEventDungeon>();
    // The run names its dungeon by key; ed1 is the first dungeon of the current event, whose
    // categories are counted below.
    run.Value->EventDungeonIdKey = "ed1";
    Await(launch, launch.gateway->GetCurrentEventDungeonData());
    // The count after the first load is the yardstick. The dungeon object stays in the schedule
    // between the calls, so a load that appended to its categories would show up as a larger
    // number the second time.
    const std::size_t once = Schedule(launch).CurrentEvent()->Dungeons()[0]->npcCategories.size();
    Await(launch, launch.gateway->GetCurrentEventDungeonData());
    EXPECT_EQ(Schedule(launch).CurrentEvent()->Dungeons()[0]->npcCategories.size(), once);
}

}  // namespace
}  // namespace vr::testing
