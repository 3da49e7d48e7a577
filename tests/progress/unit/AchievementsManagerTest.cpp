/*
 * Drives the achievements manager through its request events and checks the records, the files and
 * the party it leaves behind. A kill raised by a test counts toward a daily and an achievement at
 * once; a threshold that is reached joins the record's rewards, from where a collect request pays
 * it into the party. Load() must come before such requests, because they do nothing without it.
 * Other tests move the clock, reload over unsaved changes, feed in extreme amounts, and announce
 * changes to counts derived from the dungeon records.
 */
#include "ProgressFixture.h"

#include "dungeons/records/Dungeon.h"
#include "messages/records/MessageCategorizer.h"

namespace vr::test {
namespace {

class AchievementsManagerTest : public ProgressFixture {
protected:
    // Thresholds are keyed by position, so DA_Kills_T1 asks for 5 kills and DA_Kills_T2 for 2. The
    // amounts are out of order, which makes the order of reaching differ from the order of
    // definition.
    AchievementsManagerTest() {
        AddMetric("HM_Kills", MetricCategory::EnemiesKilled);
        AddMetric("HM_Done", MetricCategory::DailyCompleted);
        kills = AddDaily("DA_Kills", DailyAchCat::Kills, {5, 2, 10});
        AddAchievement("AC_Slayer", MetricCategory::EnemiesKilled, {3, 30});
    }

    void CollectDaily(const std::shared_ptr<AchievementThreshold>& t) {
        Asset<GameEventOfAchievementThreshold>("SE_RequestCollectDailyAchievementThreshold").Raise(t);
    }
    void CollectAchievement(const std::shared_ptr<AchievementThreshold>& t) {
        Asset<GameEventOfAchievementThreshold>("SE_RequestCollectAchievementThreshold").Raise(t);
    }
    std::vector<std::string> ReachedKeys(const std::vector<std::shared_ptr<AchievementThreshold>>& list) {
        std::vector<std::string> keys;
        for (const auto& t : list) {
            keys.push_back(t->IdKey);
        }
        return keys;
    }

    std::shared_ptr<DailyAchievement> kills;
};

TEST_F(AchievementsManagerTest, ReachingTwoThresholdsAppendsBothInOrderCountsTwoDailiesAndPostsOneNotice) {
    Load();
    std::vector<std::string> log;
    Recorder<std::shared_ptr<MessageCategorizer>> notices(
        &Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification"), log, "notice");
    Kill(1);
    EXPECT_TRUE(DailyRecord("DA_Kills")->rewards.empty());
    EXPECT_EQ(notices.count, 0);
    // The total jumps from 1 to 6, past 2 and 5 but short of 10, so a single increment has to
    // append two thresholds, lowest amount first. AC_Slayer passes 3 in the same step, which gives
    // the second notice.
    Kill(5);
    EXPECT_EQ(ReachedKeys(DailyRecord("DA_Kills")->rewards), (std::vector<std::string>{"DA_Kills_T2", "DA_Kills_T1"}));
    EXPECT_EQ(Counted("HM_Done"), "2");
    EXPECT_EQ(notices.count, 2);  // one for the daily, one for the achievement's first threshold
    // The reached record is the definition's own threshold.
    EXPECT_EQ(DailyRecord("DA_Kills")->rewards[0].get(), &kills->Thresholds[1]);
}

TEST_F(AchievementsManagerTest, RequestsBeforeTheLoadAreIgnored) {
    // Six kills would cover DA_Kills at 2 and 5 and AC_Slayer at 3, but before the load no record
    // may be created for them.
    Kill(6);
    EXPECT_TRUE(Dailies().dailies.empty());
    EXPECT_TRUE(Achievements().achieves.empty());
}

TEST_F(AchievementsManagerTest, ADistinctDungeonCountsOnceADay) {
    AddDaily("DA_Distinct", DailyAchCat::DistinctDungeonsRun, {2});
    Load();
    auto& withId = Asset<GameEventOfDailyAchCatAndLongAndString>("SE_RequestIncrementDailyWithIdKey");
    // The repeat of DG_A adds nothing because its id is already in distinctIds; DG_B then brings
    // the count to 2.
    withId.Raise(DailyAchCat::DistinctDungeonsRun, 1, "DG_A");
    withId.Raise(DailyAchCat::DistinctDungeonsRun, 1, "DG_A");
    withId.Raise(DailyAchCat::Kills, 1, "DG_A");  // only the distinct daily takes an id
    EXPECT_EQ(DailyRecord("DA_Distinct")->Quantity, 1);
    EXPECT_EQ(DailyRecord("DA_Kills")->Quantity, 0);
    withId.Raise(DailyAchCat::DistinctDungeonsRun, 1, "DG_B");
    EXPECT_EQ(DailyRecord("DA_Distinct")->Quantity, 2);
    EXPECT_EQ(DailyRecord("DA_Distinct")->distinctIds, (std::vector<std::string>{"DG_A", "DG_B"}));
}

TEST_F(AchievementsManagerTest, TheDayStartsAtTwoOnTheServerClockNotTheDeviceClock) {
    // The manager reads the player record's server-corrected clock, which
    // runs hours away from the device's.
    achievements->Now = nullptr;
    auto& player = Asset<FirebasePlayerDataVariable>("SO_FirebasePlayerData");
    player.Value();
    player.ServerTimeOffsetSet = true;
    // The offset is the wanted server time minus the device's time, in whole seconds. Real time
    // runs on between this and the load, so the times used stay ten seconds clear of the two
    // o'clock boundary.
    const auto skewTo = [&](int y, unsigned m, unsigned d, int hh, int mm, int ss) {
        SetNow(y, m, d, hh, mm, ss);
        player.DeviceTimeServerTimeOffset = now.ToUnixTimeSeconds() - DateTimeOffset::UtcNow().ToUnixTimeSeconds();
    };
    skewTo(2026, 6, 11, 1, 59, 50);
    Load();
    Kill(3);
    achievements->LoadPlayerAchievements();
    EXPECT_EQ(DailyRecord("DA_Kills")->Quantity, 3) << "still the day of 10 June";
    EXPECT_EQ(Dailies().CurrentDayOfYear, 161);
    // Twenty seconds later on the server clock the boundary has passed: the day turns from 161 (10
    // June) to 162 and the daily starts from 0.
    skewTo(2026, 6, 11, 2, 0, 10);
    achievements->LoadPlayerAchievements();
    EXPECT_EQ(DailyRecord("DA_Kills")->Quantity, 0);
    EXPECT_EQ(Dailies().CurrentDayOfYear, 162);
    EXPECT_EQ(AchievementRecord("AC_Slayer")->Quantity, 3) << "achievements never reset";
}

TEST_F(AchievementsManagerTest, ANewDayInTheSameSessionMakesCollectedDailiesCollectableAgain) {
    Load();
    Kill(2);
    // Holds the pointer over the day change. The record refers to the definition's own threshold,
    // so the same object comes back, and the new day has to clear its Collected flag or the second
    // collect would pay nothing.
    const auto reached = DailyRecord("DA_Kills")->rewards.at(0);
    CollectDaily(reached);
    ASSERT_TRUE(reached->Collected);
    SetNow(2026, 6, 11, 3, 0, 0);
    Asset<GameEvent>("SE_RequestReloadAchievements").Raise();
    Kill(2);
    const auto again = DailyRecord("DA_Kills")->rewards.at(0);
    EXPECT_EQ(again.get(), reached.get());
    EXPECT_FALSE(again->Collected);
    const auto before = party->elementEarned.Value();
    CollectDaily(again);
    EXPECT_EQ(party->elementEarned.Value(), before + BigInteger(5));
}

TEST_F(AchievementsManagerTest, AClockMovedBackToAnEarlierDayKeepsTheDailiesAndPaysThemOnce) {
    Load();
    SetNow(2026, 6, 11, 3, 0, 0);
    Asset<GameEvent>("SE_RequestReloadAchievements").Raise();
    Kill(2);
    const auto reached = DailyRecord("DA_Kills")->rewards.at(0);
    CollectDaily(reached);
    ASSERT_TRUE(reached->Collected);
    const auto paid = party->elementEarned.Value();
    // Back a day: the day of the goals does not go back with the clock.
    SetNow(2026, 6, 10, 12, 0, 0);
    Asset<GameEvent>("SE_RequestReloadAchievements").Raise();
    // If the earlier date counted as a new day, these kills would start from 0 and the same
    // threshold could be collected twice. Instead 2 + 2 gives 4.
    Kill(2);
    EXPECT_EQ(DailyRecord("DA_Kills")->Quantity, 4) << "the later day's count goes on";
    EXPECT_TRUE(DailyRecord("DA_Kills")->rewards.at(0)->Collected);
    CollectDaily(DailyRecord("DA_Kills")->rewards.at(0));
    EXPECT_EQ(party->elementEarned.Value(), paid) << "a collected daily is not paid again";
}

TEST_F(AchievementsManagerTest, ChangesNotWrittenYetSurviveAReload) {
    Load();
    Kill(2);
    achievements->SaveIfChanged();  // both files hold 2
    // Memory now holds 3 while the files hold 2. Taking the files' counts would lose this kill,
    // and with it AC_Slayer's threshold at 3.
    Kill(1);
    ASSERT_TRUE(achievements->DailiesDirty());
    Asset<GameEvent>("SE_RequestReloadAchievements").Raise();  // within the 4 s
    EXPECT_EQ(DailyRecord("DA_Kills")->Quantity, 3);
    EXPECT_EQ(AchievementRecord("AC_Slayer")->Quantity, 3);
    EXPECT_EQ(AchievementRecord("AC_Slayer")->rewards.size(), 1u);
}

TEST_F(AchievementsManagerTest, TheLoadWaitsForTheServerTimeAndRunsAgainWhenItComes) {
    // The minimum date stands for a server time that is not known yet. The load then creates no
    // dailies and notes that it is waiting; the time event runs it again.
    now = DateTimeOffset::MinValue();
    Load();
    EXPECT_TRUE(achievements->WaitingForServerTime());
    EXPECT_TRUE(Dailies().dailies.empty());
    SetNow(2026, 6, 10, 12, 0, 0);
    Asset<GameEvent>("SE_ServerTimeOffsetUpdated").Raise();
    EXPECT_FALSE(achievements->WaitingForServerTime());
    EXPECT_EQ(Dailies().dailies.size(), 1u);
}

TEST_F(AchievementsManagerTest, ACollectedRewardIsWrittenWithThePartyAtOnce) {
    Load();
    Kill(3);
    const auto reached = AchievementRecord("AC_Slayer")->rewards.at(0);
    // The write comes with the collect, without frames or SaveIfChanged. If only the goal or only
    // the party reached the disk, a restart could lose the reward or pay it again.
    CollectAchievement(reached);
    EXPECT_FALSE(achievements->AchievementsDirty());
    const auto saved = ReadFile("GlblAch.json");
    ASSERT_FALSE(saved.is_null());
    EXPECT_TRUE(saved["achieves"][0]["rewards"][0]["Collected"].get<bool>()) << saved.dump();
    const auto savedParty = ReadFile("PlayerCharacterParty.json");
    ASSERT_FALSE(savedParty.is_null());
    EXPECT_EQ(savedParty["elementEarned"].dump().find('5') != std::string::npos, true) << savedParty.dump();
    // Collected once only.
    CollectAchievement(reached);
    EXPECT_EQ(party->elementEarned.Value(), BigInteger(5));
}

TEST_F(AchievementsManagerTest, ACollectNeedsAReachedUncollectedThreshold) {
    Load();
    // This shared_ptr shares ownership with the daily but points at its 5-kill threshold. The
    // threshold is a real one, yet with no kills it is in no record's rewards, so the request must
    // change nothing.
    const auto notReached = std::shared_ptr<AchievementThreshold>(kills, &kills->Thresholds[0]);
    CollectDaily(notReached);
    EXPECT_FALSE(notReached->Collected);
    EXPECT_EQ(party->elementEarned.Value(), BigInteger(0));
}

TEST_F(AchievementsManagerTest, RewardsAreWholeAndADailyPartyBoostPaysNothing) {
    auto boost = AddDaily("DA_Chests", DailyAchCat::ChestsOpen, {1});
    // A daily and an achievement get the same boost: collecting the daily's marks it collected but
    // leaves achBoosts empty, while the achievement's adds one entry.
    boost->Thresholds[0].Reward = {AchievementRewardType::PartyBoost, 0.05f, BoostType::Attack};
    auto achievement = Asset<AchievementListVariable>("SO_Achievements").Values()->at(0);
    // Element rewards drop the fraction, so 2.9 pays 2 and not 3.
    achievement->Thresholds[0].Reward = {AchievementRewardType::Element, 2.9f, BoostType::NotSet};
    achievement->Thresholds[1].Reward = {AchievementRewardType::PartyBoost, 0.05f, BoostType::Attack};
    Load();
    Asset<GameEventOfDailyAchCatAndLong>("SE_RequestIncrementDaily").Raise(DailyAchCat::ChestsOpen, 1);
    CollectDaily(DailyRecord("DA_Chests")->rewards.at(0));
    EXPECT_TRUE(DailyRecord("DA_Chests")->rewards.at(0)->Collected);
    EXPECT_TRUE(party->achBoosts.empty());
    Kill(30);
    CollectAchievement(AchievementRecord("AC_Slayer")->rewards.at(0));
    CollectAchievement(AchievementRecord("AC_Slayer")->rewards.at(1));
    EXPECT_EQ(party->elementEarned.Value(), BigInteger(2));
    ASSERT_EQ(party->achBoosts.size(), 1u);
    EXPECT_FLOAT_EQ(party->achBoosts[0].Amount, 0.05f);
    EXPECT_EQ(AchievementRecord("AC_Slayer")->LastThresholdRewarded, 30);
}

TEST_F(AchievementsManagerTest, AmountsSaturateAtTheirMaximum) {
    auto& thresholds = Asset<AchievementListVariable>("SO_Achievements").Values()->at(0)->Thresholds;
    thresholds[0].Reward = {AchievementRewardType::DragonRuby, 100.0f, BoostType::NotSet};
    // 1e30 is far beyond a 64-bit integer, and converting such a float directly is undefined in
    // C++, so the amount has to be limited first. The ruby reward would pass its 32-bit maximum by
    // 90.
    thresholds[1].Reward = {AchievementRewardType::Everlerium, 1e30f, BoostType::NotSet};
    party->DragonRubyBalance = kMaxInt32 - 10;
    party->EverleriumEarned = kMaxInt64 - 10;
    Load();
    auto& toAchievement = Asset<GameEventOfMetricCategoryAndLong>("SE_RequestIncrementAchievement");
    toAchievement.Raise(MetricCategory::EnemiesKilled, kMaxInt64 - 1);
    // A plain signed addition would overflow here; the count has to stop at the maximum.
    toAchievement.Raise(MetricCategory::EnemiesKilled, kMaxInt64 - 1);
    EXPECT_EQ(AchievementRecord("AC_Slayer")->Quantity, kMaxInt64);
    CollectAchievement(AchievementRecord("AC_Slayer")->rewards.at(0));
    CollectAchievement(AchievementRecord("AC_Slayer")->rewards.at(1));
    EXPECT_EQ(party->DragonRubyBalance, kMaxInt32);
    EXPECT_EQ(party->EverleriumEarned, kMaxInt64);
    auto& toDaily = Asset<GameEventOfDailyAchCatAndLong>("SE_RequestIncrementDaily");
    toDaily.Raise(DailyAchCat::Kills, kMaxInt64);
    toDaily.Raise(DailyAchCat::Kills, kMaxInt64);
    EXPECT_EQ(DailyRecord("DA_Kills")->Quantity, kMaxInt64);
}

TEST_F(AchievementsManagerTest, TheSameDayOfTheYearAYearLaterIsANewDay) {
    Load();
    Kill(3);
    achievements->SaveIfChanged();
    // The saved day number matches, so the load has to go by more than CurrentDayOfYear to drop
    // the saved 3.
    SetNow(2027, 6, 10, 12, 0, 0);  // day 161 in both years
    achievements->LoadPlayerAchievements();
    EXPECT_EQ(DailyRecord("DA_Kills")->Quantity, 0);
}

TEST_F(AchievementsManagerTest, ACoveredThresholdFoundAtLoadIsAppendedSilentlyAndBlankDailyKeysDropped) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Load reads it. The save holds 6 kills and one reward with a blank key: that reward goes, and
    // the thresholds at 2 and 5 are appended.
    std::ofstream(folder / "Character" / "DailyAch.json")
        << R"({"CurrentDayOfYear":161,"dailies":[{"IdKey":"DA_Kills","StartTime":0,"Quantity":6,)"
           R"("LastThresholdRewarded":0,"distinctIds":[],"rewards":[{"IdKey":" ","MinAmount":1,)"
           R"("Reward":{"RewardType":1,"Amount":1,"BoostType":0},"Collected":false}]}]})";
    std::vector<std::string> log;
    Recorder<std::shared_ptr<MessageCategorizer>> notices(
        &Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification"), log, "notice");
    Load();
    EXPECT_EQ(ReachedKeys(DailyRecord("DA_Kills")->rewards), (std::vector<std::string>{"DA_Kills_T2", "DA_Kills_T1"}));
    EXPECT_EQ(notices.count, 0);
    EXPECT_EQ(Counted("HM_Done"), "none");
    // A record of a save without a start time keeps its count on the next kill.
    Kill(1);
    EXPECT_EQ(DailyRecord("DA_Kills")->Quantity, 7);
}

TEST_F(AchievementsManagerTest, ADailiesChangedNoticeGetsTheDailiesWritten) {
    Load();
    Asset<GameEvent>("SE_PlayerDailiesChanged").Raise();
    EXPECT_TRUE(achievements->DailiesDirty());
    // Nothing calls SaveIfChanged here; the delayed write has to come from the frames alone.
    Frames(9);
    EXPECT_FALSE(achievements->DailiesDirty());
    EXPECT_FALSE(ReadFile("DailyAch.json").is_null());
}

TEST_F(AchievementsManagerTest, ADerivedAchievementIgnoresTheAmount) {
    // The last argument makes the count derived: it is read from the dungeon records instead of
    // summed from the events.
    AddAchievement("AC_Delver", MetricCategory::DungeonRuns, {5}, true);
    auto record = std::make_shared<PartyDungeonInfo>();
    record->DungeonIdKey = "DG_A";
    record->TimesCompleted = 6;
    Asset<PartyDungeonsVariable>("SO_PartyDungeons").Value()->dungeonInfo.push_back(record);
    Load();
    EXPECT_EQ(AchievementRecord("AC_Delver")->Quantity, 6);
    record->TimesCompleted = 7;
    // The event only prompts a new count, so an amount of 0 still moves 6 to 7. The threshold at 5
    // was passed at load and must not be appended again.
    Asset<GameEventOfMetricCategoryAndLong>("SE_RequestIncrementAchievement").Raise(MetricCategory::DungeonRuns, 0);
    EXPECT_EQ(AchievementRecord("AC_Delver")->Quantity, 7);
    EXPECT_EQ(AchievementRecord("AC_Delver")->rewards.size(), 1u);
}

// The chain goal is reached by winning every dungeon of a packaged chain, the last win announcing it.
TEST_F(AchievementsManagerTest, TheChainGoalIsReachedWhenTheChainsLastDungeonIsWon) {
    AddAchievement("AC_Pathfinder", MetricCategory::DungeonChainsComplete, {1}, true);
    auto chain = std::make_shared<DungeonChain>();
    chain->dungeonIds = {"DG_A", "DG_B"};
    Asset<DungeonChainListVariable>("SO_DungeonChains").Values()->push_back(chain);
    auto& dungeons = Asset<PartyDungeonsVariable>("SO_PartyDungeons").Value()->dungeonInfo;
    for (const char* id : {"DG_A", "DG_B"}) {
        dungeons.push_back(std::make_shared<PartyDungeonInfo>());
        dungeons.back()->DungeonIdKey = id;
        dungeons.back()->TimesCompleted = 1;
    }
    // Leaves DG_B unwon, so the load finds no complete chain although DG_A is won.
    dungeons.back()->TimesCompleted = 0;
    Load();
    EXPECT_EQ(AchievementRecord("AC_Pathfinder")->Quantity, 0);
    dungeons.back()->TimesCompleted = 1;
    // The record changes first and the event follows, because the chains are counted anew when it
    // arrives. One complete chain meets the threshold of 1.
    Asset<GameEventOfMetricCategoryAndLong>("SE_RequestIncrementAchievement")
        .Raise(MetricCategory::DungeonChainsComplete, 0);
    EXPECT_EQ(AchievementRecord("AC_Pathfinder")->Quantity, 1);
    EXPECT_EQ(AchievementRecord("AC_Pathfinder")->rewards.size(), 1u);
}

}  // namespace
}  // namespace vr::test
