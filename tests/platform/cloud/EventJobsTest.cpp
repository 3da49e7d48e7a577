/*
 * Checks the server-side event work of the local cloud: ranking players by runs, finalising ended
 * events, vetting event writes and placing the seeded event cycle in time. The fixtures lay down
 * their seed files in SetUp, before a test body uses the cloud. Tests then write records or
 * advance the server clock, pump frames so the jobs can run, and read the results from the
 * database. Expected totals and ranks follow from the seeded runs plus what the test writes
 * itself.
 */
#include "CloudTestSupport.h"

#include "platform/cloud/local/LocalEventJobs.h"

namespace vr::cloud::testing {
namespace {

using local::RankByRuns;

TEST(RankByRunsTest, EqualRunsShareARankAndPlayersWithoutARunAreLeftOut) {
    // A rank is one more than the number of players strictly ahead: b and f share 1, a and c have
    // two ahead and get 3, and e has four ahead and gets 5. Ranks 2 and 4 stay unused, and d is
    // dropped for having no runs.
    const auto ranks = RankByRuns({{"a", 3}, {"b", 5}, {"c", 3}, {"d", 0}, {"e", 1}, {"f", 5}});
    EXPECT_EQ(ranks, (std::vector<std::pair<std::string, int>>{{"b", 1}, {"f", 1}, {"a", 3}, {"c", 3}, {"e", 5}}));
    EXPECT_TRUE(RankByRuns({{"a", 0}}).empty());
}

// An event with two dungeons that ended a day ago, and three players' records besides the test's own.
class EventJobs : public LocalCloudTest {
protected:
    // Event e1 started ten days ago and has one day left, so it is still running, while e0 ended
    // long ago and has no players. The times are taken from the real clock so that e1 is open
    // whenever the test runs.
    void SetUp() override {
        LocalCloudTest::SetUp();
        const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        WriteFile(SeedFolder() / "EventData.json",
                  R"({"e1": {"StartSec": )" + std::to_string(now - 10 * 86400) + R"(, "EndSec": )" +
                      std::to_string(now + 86400) + R"(, "dungeons": {"d1": {"SortOrder": 1}, "d2": {"SortOrder": 2}}},
                      "e0": {"StartSec": 1000, "EndSec": 2000}})");
        // Across dungeons ua has 3 + 1 = 4 runs, ub has 4 and uc has 0. The tie between ua and ub
        // and the zero of uc are what the ranking tests rely on.
        WriteFile(SeedFolder() / "Events.json", R"({"e1": {"Players": {
            "ua": {"Pds": {"d1": {"DungeonId": "d1", "Runs": 3}, "d2": {"DungeonId": "d2", "Runs": 1}}},
            "ub": {"Pds": {"d1": {"DungeonId": "d1", "Runs": 4}}},
            "uc": {"Pds": {"d1": {"DungeonId": "d1", "Runs": 0}}}}}})");
    }

    // An absent node reads as 0 here, so tests that care about absence check Exists() instead.
    int64_t Int(const std::string& path) { return Read(path).Exists() ? Read(path).AsInt64() : 0; }
    void WriteJson(const std::string& path, const std::string& json) {
        auto task = Ref(path).SetRawJsonValueAsync(json);
        PumpFrames(Cloud());
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(task.IsCompletedSuccessfully()) << ErrorOf(task);
    }
};

TEST_F(EventJobs, AWriteOfAPlayersRunsRanksTheEventOnTheNextFrame) {
    const auto me = SignIn();
    WriteJson("Events/e1/Players/" + me + "/Pds/d1", R"({"DungeonId": "d1", "Runs": 2})");
    // The write has already landed inside WriteJson; these further frames let the ranking job run
    // and store its results.
    PumpFrames(Cloud(), 2);
    // 4 from ua, 4 from ub and 2 from this player. Overall the first two tie at rank 1, which puts
    // this player at 3, but in d1 alone the runs are 4, 3 and 2, so the ranks there are 1, 2 and
    // 3.
    EXPECT_EQ(Int("Events/e1/totalruns"), 10);
    EXPECT_EQ(Int("Events/e1/Rankings/overall/PlayerCount"), 3);
    EXPECT_EQ(Int("Events/e1/Rankings/overall/RankList/ua"), 1);
    EXPECT_EQ(Int("Events/e1/Rankings/overall/RankList/ub"), 1);
    EXPECT_EQ(Int("Events/e1/Rankings/overall/RankList/" + me), 3);
    EXPECT_FALSE(Read("Events/e1/Rankings/overall/RankList/uc").Exists());
    EXPECT_EQ(Int("Events/e1/Rankings/d1/PlayerCount"), 3);
    EXPECT_EQ(Int("Events/e1/Rankings/d1/RankList/ub"), 1);
    EXPECT_EQ(Int("Events/e1/Rankings/d1/RankList/ua"), 2);
    EXPECT_EQ(Int("Events/e1/Rankings/d1/RankList/" + me), 3);
    EXPECT_EQ(Int("Events/e1/Rankings/d2/PlayerCount"), 1);
    EXPECT_EQ(Int("Events/e1/Rankings/d2/RankList/ua"), 1);
}

TEST_F(EventJobs, TheClientHearsItsRankThroughAValueListener) {
    const auto me = SignIn();
    std::vector<std::string> heard;
    Ref("Events/e1/Rankings/overall/RankList/" + me).AddValueListener([&](const DatabaseEvent& e) {
        heard.push_back(e.Snapshot.RawJson());
    });
    // Delivers the listener's first event, null for a rank that doesn't exist yet, before the
    // write can change it.
    PumpFrames(Cloud());
    WriteJson("Events/e1/Players/" + me + "/Pds/d1", R"({"DungeonId": "d1", "Runs": 9})");
    PumpFrames(Cloud(), 2);
    // Nine runs beat the seeded fours, hence rank 1. The exact list also rules out repeated events
    // for an unchanged rank.
    EXPECT_EQ(heard, (std::vector<std::string>{"null", "1"}));
}

TEST_F(EventJobs, AnEventIsFinalisedOnceAfterItsGraceAndNeverRankedAgain) {
    const auto me = SignIn();
    // The request alone isn't enough: e1 has a day left and must stay open, whereas e0 is long
    // past its end and grace.
    Cloud().FinalizeEventsNow();
    PumpFrames(Cloud());
    EXPECT_FALSE(Read("Events/e1/finalized").Exists()) << "still running";
    EXPECT_TRUE(Read("Events/e0/finalized").AsBool());
    // One day reaches the end of e1, kGraceSec covers the grace, and two minutes carry the clock
    // beyond it. No FinalizeEventsNow follows, so the job has to notice the time by itself.
    Cloud().AdvanceServerClock(std::chrono::hours(24) + std::chrono::seconds(local::LocalEventJobs::kGraceSec) +
                               std::chrono::minutes(2));
    PumpFrames(Cloud(), 2);
    EXPECT_TRUE(Read("Events/e1/finalized").AsBool());
    EXPECT_EQ(Int("Events/e1/totalruns"), 8);
    EXPECT_EQ(Int("Events/e1/Rankings/overall/PlayerCount"), 2);
    // A late write is kept, but the final rankings stand.
    WriteJson("Events/e1/Players/" + me + "/Pds/d1", R"({"DungeonId": "d1", "Runs": 50})");
    // Ranking again would give 8 + 50 = 58 runs and put this player first, so the unchanged total
    // shows that a finalised event is passed over even on request.
    Cloud().RunEventRankingsNow();
    PumpFrames(Cloud(), 2);
    EXPECT_EQ(Int("Events/e1/totalruns"), 8);
    EXPECT_FALSE(Read("Events/e1/Rankings/overall/RankList/" + me).Exists());
}

struct WriteCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    const char* path;  // below Events/e1/Players/{uid}/ unless it starts with "/"
    const char* json;
    bool accepted;
};

class EventWrites : public EventJobs, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(EventWrites, TheServerAcceptsOnlyTheRecordsTheClientWrites) {
    const auto me = SignIn();
    std::string path = GetParam().path;
    // The user id is known only after sign-in, so a case leaves it out or writes {uid}. "Pds/d2"
    // lands below the player's record in e1, while "/Players/{uid}/EventKeyBalance" loses its
    // slash and has the five characters of {uid} replaced.
    path = path[0] == '/' ? path.substr(1) : "Events/e1/Players/" + me + "/" + path;
    const auto at = path.find("{uid}");
    if (at != std::string::npos) {
        path.replace(at, 5, me);
    }
    auto write = Ref(path).SetRawJsonValueAsync(GetParam().json);
    PumpFrames(Cloud());
    if (GetParam().accepted) {
        EXPECT_TRUE(write.IsCompletedSuccessfully()) << ErrorOf(write);
    } else {
        EXPECT_EQ(FaultCode(write), CloudErrorCode::InvalidArgument);
        // Refused paths hold nothing in the seed, so a node found here could only come from the
        // refused write.
        EXPECT_FALSE(Read(path).Exists());
    }
}

// A record is checked against its surroundings as well as its type: the event and dungeon must
// exist, and DungeonId must match the key it is stored under. Numbers differ by field, as a boost
// may be 2.5 but a key balance must be whole and not negative.
INSTANTIATE_TEST_SUITE_P(
    Records, EventWrites,
    ::testing::Values(WriteCase{"AwardTime", "LastKeyAwardedTime", "1767225600", true},
                      WriteCase{"Boosts", "EventKeyBoost", "2.5", true},
                      WriteCase{"ClaimFlag", "EventRewardsCollected", "true", true},
                      WriteCase{"DungeonRecord", "Pds/d2",
                                R"({"DungeonId": "d2", "Runs": 1, "Attempts": 2, "PendingRewards": []})", true},
                      WriteCase{"PendingRewards", "Pds/d1/PendingRewards", R"([{"RewardType": 3}])", true},
                      WriteCase{"KeyBalance", "/Players/{uid}/EventKeyBalance", "7", true},
                      WriteCase{"UnknownEvent", "/Events/nope/Players/{uid}/LastKeyAwardedTime", "5", false},
                      WriteCase{"UnknownField", "Cheat", "1", false},
                      WriteCase{"UnknownDungeon", "Pds/d9", R"({"DungeonId": "d9", "Runs": 1})", false},
                      WriteCase{"MismatchedDungeonId", "Pds/d1", R"({"DungeonId": "d2", "Runs": 1})", false},
                      WriteCase{"NegativeRuns", "Pds/d1/Runs", "-3", false},
                      WriteCase{"ClaimFlagNotBool", "EventRewardsCollected", "\"yes\"", false},
                      WriteCase{"NegativeBalance", "/Players/{uid}/EventKeyBalance", "-1", false},
                      WriteCase{"FractionalBalance", "/Players/{uid}/EventKeyBalance", "1.5", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The seeded cycle of three events, placed around the first launch.
class EventSchedule : public LocalCloudTest {
protected:
    void SetUp() override {
        LocalCloudTest::SetUp();
        WriteFile(SeedFolder() / "EventData.json", R"({
            "a": {"StartSec": 0, "EndSec": 100}, "b": {"StartSec": 100, "EndSec": 300},
            "c": {"StartSec": 310, "EndSec": 400}})");
        // The anchor, 200, falls in the middle of b, and a PlacedAtSec of 0 means the cycle has
        // not been placed yet. Placing shifts each time by the launch time minus 200, so b, seeded
        // as 100 to 300, runs from 100 seconds before launch to 100 after.
        WriteFile(SeedFolder() / "EventSchedule.json",
                  R"({"SeedAnchorSec": 200, "PlacedAtSec": 0, "CycleGapSec": 50, "Cycle": ["a", "b", "c"]})");
    }
    std::int64_t Sec(const std::string& path) { return Read(path).AsInt64(); }
};

TEST_F(EventSchedule, ANewDatabasePlacesTheSeededEventsAroundItsFirstLaunchOnce) {
    Cloud();
    const std::int64_t placed = Sec("EventSchedule/PlacedAtSec");
    ASSERT_GT(placed, 0);
    EXPECT_EQ(Sec("EventData/b/StartSec"), placed - 100);
    EXPECT_EQ(Sec("EventData/b/EndSec"), placed + 100);
    EXPECT_EQ(Sec("EventData/a/EndSec"), placed - 100);
    // The stored PlacedAtSec is no longer 0, so a second start must leave the times alone; placing
    // again would shift them twice.
    Restart();
    EXPECT_EQ(Sec("EventSchedule/PlacedAtSec"), placed);
    EXPECT_EQ(Sec("EventData/b/StartSec"), placed - 100);
}

TEST_F(EventSchedule, TheCycleRepeatsSoAnEventAlwaysRunsOrIsToCome) {
    Cloud();
    const std::int64_t placed = Sec("EventSchedule/PlacedAtSec");
    // Last end minus first start plus CycleGapSec: 450 seconds from one round to the next.
    const std::int64_t period = 400 - 0 + 50;
    // Long after the seeded cycle: now lies in some later cycle.
    Cloud().AdvanceServerClock(std::chrono::seconds(period * 7 + 120));
    PumpFrames(Cloud());
    const auto data = Read("EventData");
    const std::int64_t nowSec = placed + period * 7 + 120;
    bool runningOrNext = false;
    for (const auto& event : data.Children()) {
        // An end still ahead covers both cases, an event now running and one yet to start.
        if (event.Child("EndSec").AsInt64() > nowSec) {
            runningOrNext = true;
        }
    }
    EXPECT_TRUE(runningOrNext) << data.RawJson();
}

}  // namespace
}  // namespace vr::cloud::testing
