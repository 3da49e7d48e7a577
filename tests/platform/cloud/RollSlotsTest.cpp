/*
 * Runs the daily roll slots of the local cloud against a seed that configures two slots, one hour
 * apart. A client spends a slot by removing its key under RollTimes; the server's side then counts
 * the roll, updates the streak and adds a replacement slot. Each test calls Player() first,
 * because it fills the uid_ from which At(), Slots() and Spend() build their paths. Writes come
 * back as tasks, so Settle() pumps frames before a result is checked. The refusal tests show which
 * of these nodes a client may not write itself.
 */
#include "CloudTestSupport.h"

#include "platform/cloud/local/LocalRollSlots.h"

#include <algorithm>
#include <chrono>
#include <map>

namespace vr::cloud::testing {
namespace {

using namespace std::chrono_literals;

// Slot times are in milliseconds, and this equals the 3600 seconds of DailyRollIntervalSeconds in
// the seed, so the expected gaps between slots are stated in it. The two have to change together.
constexpr std::int64_t kHourMs = 3600 * 1000LL;
constexpr std::int64_t kDayMs = 24 * kHourMs;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// A player with two slots an hour apart, from a seed that configures them.
class RollSlotsTest : public LocalCloudTest {
protected:
    // The seed is in place before a test body first asks for Cloud(). The value "v1" in
    // AppVersions.json matches the name of the CoreData file that holds the roll settings, so
    // renaming one means renaming the other.
    void SetUp() override {
        LocalCloudTest::SetUp();
        WriteFile(SeedFolder() / "AppVersions.json", R"({"Android": {"DefaultDataVersion": "v1"}})");
        WriteFile(SeedFolder() / "CoreData" / "v1.json",
                  R"({"Config": {"VersionConfig": {"DailyRollConfig":
                      {"DailyRollIntervalSeconds": 3600, "DefaultSlotCount": 2, "DefaultStoredRewards": 5}}}})");
    }

    // Signs in and makes a first write to the player's record; after this the tests expect the
    // configured slots to be there. uid_ is set before the write because the helpers below depend
    // on it.
    std::string Player() {
        uid_ = SignIn();
        Write("Players/" + uid_ + "/LastLogin", 1);
        return uid_;
    }

    std::string At(const std::string& tail) const { return "Players/" + uid_ + "/" + tail; }

    // Reads the slots as they are now, key to usable time in milliseconds. The map sorts by key
    // and not by time, so callers that need the earliest or latest slot sort the times or take
    // their maximum.
    std::map<std::string, std::int64_t> Slots() {
        std::map<std::string, std::int64_t> slots;
        for (const auto& child : Read(At("RollTimes")).Children()) {
            slots[child.Key()] = child.AsInt64();
        }
        return slots;
    }

    // Gives the lowest key, which need not be the slot with the earliest time, or an empty string
    // when the player has no slots.
    std::string FirstSlot() {
        const auto slots = Slots();
        return slots.empty() ? std::string() : slots.begin()->first;
    }

    // Only starts the removal. The caller has to settle the returned task before it looks at the
    // outcome.
    engine::Task<void> Spend(const std::string& key) { return Ref(At("RollTimes/" + key)).RemoveValueAsync(); }

    // Gives up after ten rounds without failing the test, so a task that never finishes shows up
    // in the caller's next check and does not hang the run.
    void Settle(const engine::Task<void>& task) {
        for (int i = 0; i < 10 && !task.IsCompleted(); ++i) {
            PumpFrames(Cloud());
        }
    }

    // Empty until Player() has run; At("X") would then give "Players//X".
    std::string uid_;
};

TEST_F(RollSlotsTest, FirstSignInMakesTheConfiguredSlotsTheFirstUsableNow) {
    // Taken before the player exists, so the first slot's time must lie between this moment and
    // the check below.
    const std::int64_t before = NowMs();
    Player();
    const auto slots = Slots();
    ASSERT_EQ(slots.size(), 2u);
    std::vector<std::int64_t> times;
    for (const auto& [key, at] : slots) {
        times.push_back(at);
    }
    std::sort(times.begin(), times.end());
    EXPECT_GE(times[0], before);
    EXPECT_LE(times[0], NowMs());
    EXPECT_EQ(times[1] - times[0], kHourMs);
    // A player who has not rolled has no TotalRolls node at all, rather than one holding 0.
    EXPECT_FALSE(Read(At("TotalRolls")).Exists());
}

TEST_F(RollSlotsTest, SpendingASlotCountsTheRollAndAddsAReplacementInOneUpdate) {
    Player();
    const auto slots = Slots();
    std::int64_t latest = 0;
    for (const auto& [key, at] : slots) {
        latest = std::max(latest, at);
    }
    // Everything the spend changes arrives with one value event of the record.
    int events = 0;
    // The count starts after one round of frames, so events that come from adding the listener are
    // not mistaken for the spend's. More than one event afterwards would mean that listeners can
    // see a half-applied spend.
    Ref("Players/" + uid_).AddValueListener([&](const DatabaseEvent&) { ++events; });
    PumpFrames(Cloud());
    const int afterStart = events;
    auto spend = Spend(FirstSlot());
    Settle(spend);
    ASSERT_TRUE(spend.IsCompletedSuccessfully()) << ErrorOf(spend);
    EXPECT_EQ(events - afterStart, 1);
    EXPECT_EQ(Read(At("TotalRolls")).AsInt64(), 1);
    EXPECT_EQ(Read(At("CurrentRollStreak")).AsInt64(), 1);
    const auto now = Slots();
    ASSERT_EQ(now.size(), 2u);
    // The size alone would also be 2 if nothing had happened, so the spent key must be gone as
    // well.
    EXPECT_EQ(now.count(slots.begin()->first), 0u);
    std::int64_t newest = 0;
    for (const auto& [key, at] : now) {
        newest = std::max(newest, at);
    }
    // The replacement follows the latest slot, not the spent one: with slots at T and T+1h,
    // spending the first adds one at T+2h.
    EXPECT_EQ(newest, latest + kHourMs);
}

// One row of the streak table. Days are counted as UTC calendar days: 0 is today, 1 is yesterday.
struct StreakCase {
    const char* name;
    std::int64_t lastRollDaysAgo;  // -1: never rolled
    std::int32_t streakBefore;
    std::int64_t streakAfter;
};

class RollStreaks : public RollSlotsTest, public ::testing::WithParamInterface<StreakCase> {};

TEST_P(RollStreaks, FollowTheUtcDayOfTheLastRoll) {
    Player();
    // The streak is set through the server's hook, since a client's own write to CurrentRollStreak
    // is refused.
    auto setStreak = Cloud().RollSlots().SetStreak(uid_, GetParam().streakBefore);
    Settle(setStreak);
    if (GetParam().lastRollDaysAgo >= 0) {
        // The server's clock is at noon UTC of some day; the last roll was at
        // 23:59 of the day the case names, or at 00:01 of today.
        const std::int64_t now = NowMs();
        // The integer division drops the time of day, giving midnight UTC. At 15:00 the clock is
        // then moved by minus three hours, at 09:00 by plus three, so the result does not depend
        // on when the test runs.
        const std::int64_t noon = (now / kDayMs) * kDayMs + 12 * kHourMs;
        Cloud().AdvanceServerClock(std::chrono::milliseconds(noon - now));
        // For 1 this gives 23:59 yesterday, 12 hours and 1 minute before noon. For 2 it gives
        // 23:59 the day before, only 36 hours and 1 minute back, yet the streak must restart: the
        // calendar day decides, not the hours passed.
        const std::int64_t last = GetParam().lastRollDaysAgo == 0
                                      ? noon - 12 * kHourMs + 60'000
                                      : noon - 12 * kHourMs - (GetParam().lastRollDaysAgo - 1) * kDayMs - 60'000;
        Write(At("LastDateOfDailyRoll"), last);
    }
    auto spend = Spend(FirstSlot());
    Settle(spend);
    ASSERT_TRUE(spend.IsCompletedSuccessfully()) << ErrorOf(spend);
    EXPECT_EQ(Read(At("CurrentRollStreak")).AsInt64(), GetParam().streakAfter);
}

// A roll on the next day adds one (4 to 5), and another on the same day leaves 4 alone but lifts 0
// to 1. A skipped day starts again at 1.
INSTANTIATE_TEST_SUITE_P(Days, RollStreaks,
                         ::testing::Values(StreakCase{"FirstRollEver", -1, 0, 1},
                                           StreakCase{"PreviousDay", 1, 4, 5},
                                           StreakCase{"SameDay", 0, 4, 4},
                                           StreakCase{"SameDayAfterAReset", 0, 0, 1},
                                           StreakCase{"TwoDaysAgo", 2, 4, 1},
                                           StreakCase{"LongAgo", 30, 9, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RollSlotsTest, SpendingASlotThatDoesNotExistFailsAndChangesNothing) {
    Player();
    const auto slots = Slots();
    auto spend = Spend("no-such-slot");
    Settle(spend);
    EXPECT_EQ(FaultCode(spend), CloudErrorCode::NotFound);
    // Compares keys and times, so a replacement added for the failed spend would show here too.
    EXPECT_EQ(Slots(), slots);
    EXPECT_FALSE(Read(At("TotalRolls")).Exists());
}

TEST_F(RollSlotsTest, OneSlotSpentTwiceCountsOneRoll) {
    Player();
    const std::string key = FirstSlot();
    auto first = Spend(key);
    // Started before the first spend is settled, so both are issued while the slot still appears
    // to be there. Only one of them may count.
    auto second = Spend(key);
    Settle(second);
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_EQ(FaultCode(second), CloudErrorCode::NotFound);
    EXPECT_EQ(Read(At("TotalRolls")).AsInt64(), 1);
}

TEST_F(RollSlotsTest, BankedRollsBecomeSlotsUsableNow) {
    Player();
    const std::int64_t before = NowMs();
    Write(At("BonusRollBank"), 2);
    const auto slots = Slots();
    ASSERT_EQ(slots.size(), 4u);
    int usable = 0;
    for (const auto& [key, at] : slots) {
        // The second configured slot is still an hour ahead and is not counted. The lower limit
        // rejects times far in the past, with an hour of slack because the first slot was made
        // before the start time was taken.
        usable += at <= NowMs() && at >= before - kHourMs ? 1 : 0;
    }
    EXPECT_EQ(usable, 3);  // the first slot and the two banked
    EXPECT_EQ(Read(At("BonusRollBank")).AsInt64(), 0);
}

// One refused write: a removal if remove is set, otherwise setting the node to 99. "{slot}" in the
// tail stands for the key of an existing slot.
struct RefusedCase {
    const char* name;
    const char* tail;
    bool remove;
};

class ServerKeptNodes : public RollSlotsTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ServerKeptNodes, RefuseTheClientsWrites) {
    Player();
    std::string tail = GetParam().tail;
    // The key is known only once Player() has run, so it is filled in here and not in the table.
    // The 6 is the length of "{slot}".
    if (const auto at = tail.find("{slot}"); at != std::string::npos) {
        tail.replace(at, 6, FirstSlot());
    }
    const auto slots = Slots();
    auto task = GetParam().remove ? Ref(At(tail)).RemoveValueAsync() : Ref(At(tail)).SetValueAsync(99);
    Settle(task);
    EXPECT_EQ(FaultCode(task), CloudErrorCode::PermissionDenied);
    EXPECT_EQ(Slots(), slots);
    EXPECT_FALSE(Read(At("TotalRolls")).Exists());
    EXPECT_FALSE(Read(At("CurrentRollStreak")).Exists());
}

INSTANTIATE_TEST_SUITE_P(Writes, ServerKeptNodes,
                         ::testing::Values(RefusedCase{"Total", "TotalRolls", false},
                                           RefusedCase{"Streak", "CurrentRollStreak", false},
                                           RefusedCase{"NewSlot", "RollTimes/mine", false},
                                           RefusedCase{"MovedSlot", "RollTimes/{slot}", false},
                                           RefusedCase{"AllSlots", "RollTimes", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RollSlotsTest, AWholeRecordWithoutTheServersNodesIsRefused) {
    Player();
    // Setting a node replaces all that is below it, so this map would wipe out RollTimes.
    auto task = Ref("Players/" + uid_).SetValueAsync(CloudValue::Map{{"LastLogin", 2}});
    Settle(task);
    EXPECT_EQ(FaultCode(task), CloudErrorCode::PermissionDenied);
    EXPECT_EQ(Slots().size(), 2u);
}

TEST_F(RollSlotsTest, TheResetFunctionClearsTheCountsAndMakesFreshSlots) {
    Player();
    auto spend = Spend(FirstSlot());
    Settle(spend);
    auto reset = Cloud().GetFunctions().CallAsync("resetDailyRoll");
    // The same loop as Settle(), which takes a task without a result, while a function call's task
    // carries one.
    for (int i = 0; i < 10 && !reset.IsCompleted(); ++i) {
        PumpFrames(Cloud());
    }
    PumpFrames(Cloud(), 2);
    EXPECT_TRUE(reset.IsCompletedSuccessfully()) << ErrorOf(reset);
    EXPECT_FALSE(Read(At("TotalRolls")).Exists());
    EXPECT_FALSE(Read(At("CurrentRollStreak")).Exists());
    EXPECT_EQ(Slots().size(), 2u);
}

TEST_F(RollSlotsTest, HooksMakeTheNextSlotUsableAndMoveTheClock) {
    Player();
    auto usable = Cloud().RollSlots().MakeNextSlotUsableNow(uid_);
    Settle(usable);
    // The first slot was usable already; the second, an hour ahead until now, is the one the hook
    // moves.
    for (const auto& [key, at] : Slots()) {
        EXPECT_LE(at, NowMs());
    }
    Cloud().AdvanceServerClock(std::chrono::milliseconds(kDayMs));
    auto spend = Spend(FirstSlot());
    Settle(spend);
    std::int64_t newest = 0;
    for (const auto& [key, at] : Slots()) {
        newest = std::max(newest, at);
    }
    // All slots lie at or before the real time, so one hour after the latest would fall far short
    // of this. The replacement has to be reckoned from the moved server clock.
    EXPECT_GE(newest, NowMs() + kDayMs);
    auto total = Cloud().RollSlots().SetTotalRolls(uid_, 41);
    Settle(total);
    EXPECT_EQ(Read(At("TotalRolls")).AsInt64(), 41);
}

}  // namespace
}  // namespace vr::cloud::testing
