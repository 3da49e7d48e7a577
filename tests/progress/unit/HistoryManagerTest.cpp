/*
 * Drives the history counters through their event assets and reads back the stored totals, the
 * events that follow and the saved file. Metric, achievement and daily definitions are put in
 * place before Load. After that, increment requests add to a counter and set requests can raise
 * one. For a derived metric a set request recomputes it from the party's dungeon records.
 * Recorders that share one log show the order of events, and the save tests count frames of half a
 * second.
 */
#include "ProgressFixture.h"

#include "dungeons/records/Dungeon.h"

namespace vr::test {
namespace {

class HistoryManagerTest : public ProgressFixture {};

// Whether daily is null is all the test looks at. The text names the category for the reader and
// is not compared with what arrives.
struct CountedCase {
    MetricCategory category;
    const char* daily;  // the daily category it feeds, or none
};

TEST_F(HistoryManagerTest, EachCountedCategoryGrowsByItsAmountAndOnlyKillsChestsAndPrestigesFeedTheDailies) {
    const std::vector<CountedCase> cases = {
        {MetricCategory::EnemiesKilled, "Kills"},   {MetricCategory::XPAccrued, nullptr},
        {MetricCategory::GoldEarned, nullptr},      {MetricCategory::MoveLevels, nullptr},
        {MetricCategory::ChestsOpened, "ChestsOpen"}, {MetricCategory::TowerRuns, nullptr},
        {MetricCategory::EventDungeonRuns, nullptr}, {MetricCategory::PotionUsed, nullptr},
        {MetricCategory::DailyCompleted, nullptr},  {MetricCategory::EventsEntered, nullptr},
        {MetricCategory::Prestiges, "Prestige"},    {MetricCategory::RoyalChestOpened, nullptr},
    };
    for (const auto& c : cases) {
        // The key is made from the category's number, so each definition gets a counter of its
        // own.
        AddMetric("HM_" + std::to_string(static_cast<int>(c.category)), c.category);
    }
    Load();
    std::vector<DailyAchCat> dailies;
    ResponseList<DailyAchCat, std::int64_t> heard;
    heard.AddListener([&](DailyAchCat cat, std::int64_t) { dailies.push_back(cat); });
    BasicGameEventListener<DailyAchCat, std::int64_t> listener;
    auto& daily = Asset<GameEventOfDailyAchCatAndLong>("SE_RequestIncrementDaily");
    // The listener connects the event asset with the response list, and both ends are set before
    // it is registered.
    listener.GameEvent = &daily;
    listener.Event = &heard;
    daily.RegisterListener(listener);
    auto& increment = Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory");
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.category));
        // Cleared for each category, so the count below belongs to this category alone.
        dailies.clear();
        increment.Raise(c.category, 3);
        // A second request shows that amounts are added: 3 + 4 = 7, where overwriting would leave
        // 4. A daily is notified once per request and not once per unit, hence two.
        increment.Raise(c.category, 4);
        EXPECT_EQ(Counted("HM_" + std::to_string(static_cast<int>(c.category))), "7");
        EXPECT_EQ(dailies.size(), c.daily ? 2u : 0u);
    }
    // The listener and the vector it fills are locals, so the event asset must let go of the
    // listener before they end.
    daily.UnregisterListener(listener);
}

TEST_F(HistoryManagerTest, CountersGrowPastSixtyFourBitsButSuchAnAmountIsNotForwarded) {
    AddMetric("HM_Gold", MetricCategory::GoldEarned);
    Load();
    std::vector<std::string> log;
    Recorder<MetricCategory, std::int64_t> forwarded(
        &Asset<GameEventOfMetricCategoryAndLong>("SE_RequestIncrementAchievement"), log, "achievement");
    // Ten times the largest 64-bit number, so even a single request does not fit the achievement
    // event, which carries 64 bits.
    const BigInteger huge = BigInteger(kMaxInt64) * BigInteger(10);
    auto& big = Asset<GameEventOfMetricCategoryAndBigInt>("SE_RequestIncrementMetricCatBigInt");
    big.Raise(MetricCategory::GoldEarned, huge);
    big.Raise(MetricCategory::GoldEarned, huge);
    EXPECT_EQ(Counted("HM_Gold"), (huge + huge).ToString());
    EXPECT_EQ(forwarded.count, 0);
    // The counter is already far past 64 bits, yet this request is forwarded: the amount of the
    // request decides, not the total.
    big.Raise(MetricCategory::GoldEarned, BigInteger(5));
    EXPECT_EQ(forwarded.count, 1);
}

TEST_F(HistoryManagerTest, AKillCountsTheCounterThenTheDailyThenTheAchievement) {
    AddMetric("HM_Kills", MetricCategory::EnemiesKilled);
    AddAchievement("AC_Slayer", MetricCategory::EnemiesKilled, {100});
    AddDaily("DA_Kills", DailyAchCat::Kills, {50});
    Load();
    // All three recorders write to this one log, which makes the order across different events
    // visible.
    std::vector<std::string> log;
    Recorder<MetricCategory> counter(&Asset<GameEventOfMetricCategory>("SE_MetricCategoryUpdated"), log, "counter");
    Recorder<std::shared_ptr<PlayerDaily>> daily(
        &Asset<GameEventOfPlayerDailyAchievement>("SE_PlayerDailyAchievementUpdated"), log, "daily");
    Recorder<std::shared_ptr<PlayerAchievement>> achievement(
        &Asset<GameEventOfPlayerAchievement>("SE_PlayerAchievementUpdated"), log, "achievement");
    Kill();
    // The counter's own update event comes last, after the daily and the achievement have
    // announced their new quantities.
    EXPECT_EQ(log, (std::vector<std::string>{"daily", "achievement", "counter"}));
    EXPECT_EQ(Counted("HM_Kills"), "1");
    EXPECT_EQ(DailyRecord("DA_Kills")->Quantity, 1);
    EXPECT_EQ(AchievementRecord("AC_Slayer")->Quantity, 1);
}

TEST_F(HistoryManagerTest, ASetRequestOnlyRaisesACountedCounterButAlwaysForwards) {
    AddMetric("HM_Tier", MetricCategory::QuestTier);
    Load();
    std::vector<std::string> log;
    Recorder<MetricCategory> updated(&Asset<GameEventOfMetricCategory>("SE_MetricCategoryUpdated"), log, "updated");
    Recorder<MetricCategory, std::int64_t> forwarded(
        &Asset<GameEventOfMetricCategoryAndLong>("SE_RequestIncrementAchievement"), log, "forwarded");
    auto& set = Asset<GameEventOfMetricCategoryAndInt>("SE_RequestSetHistoryMetric");
    set.Raise(MetricCategory::QuestTier, 4);
    // Lower than the held 4, so the counter stays and no update is raised. The request is still
    // passed on to the achievements, which gives two forwards against one update.
    set.Raise(MetricCategory::QuestTier, 3);
    EXPECT_EQ(Counted("HM_Tier"), "4");
    EXPECT_EQ(updated.count, 1);
    EXPECT_EQ(forwarded.count, 2);
    set.Raise(MetricCategory::Prestiges, 9);  // no definition: nothing at all
    EXPECT_EQ(forwarded.count, 2);
}

TEST_F(HistoryManagerTest, DerivedCountersFollowThePartyWithTheirTotals) {
    // The third argument marks a metric as derived: its value is worked out from the party's
    // records and not counted from requests.
    AddMetric("HM_Runs", MetricCategory::DungeonRuns, true);
    AddMetric("HM_Done", MetricCategory::DungeonsComplete, true);
    AddMetric("HM_Potions", MetricCategory::PotionUsed, true);
    for (const char* id : {"DG_A", "DG_B", "DG_C"}) {
        auto info = std::make_shared<DungeonSimpleInfo>();
        info->DungeonIdKey = id;
        Asset<DungeonSimpleInfoListVariable>("SO_DungeonSimpleInfo").Values()->push_back(info);
    }
    auto& dungeons = *Asset<PartyDungeonsVariable>("SO_PartyDungeons").Value();
    for (int times : {2, 0}) {
        auto record = std::make_shared<PartyDungeonInfo>();
        // These keys, DG_2 and DG_0, are not among the three listed dungeons. The totals below
        // therefore come from the party's records without matching them to that list.
        record->DungeonIdKey = "DG_" + std::to_string(times);
        record->TimesCompleted = times;
        dungeons.dungeonInfo.push_back(record);
    }
    Load();
    // Runs add up the completions, 2 + 0 = 2. Completed dungeons count the records with at least
    // one, which is 1.
    EXPECT_EQ(Counted("HM_Runs"), "2");
    EXPECT_EQ(Counted("HM_Done"), "1");
    // The maximum is the number of dungeons listed, three, and not the two the party has records
    // for. The index follows the order in which the metrics were added.
    EXPECT_EQ(History().derivedMetrics[1]->MaxQuantity.Value(), BigInteger(3));
    dungeons.dungeonInfo[1]->TimesCompleted = 1;
    std::vector<std::string> log;
    Recorder<MetricCategory> updated(&Asset<GameEventOfMetricCategory>("SE_MetricCategoryUpdated"), log, "updated");
    // For a derived metric the request means "work it out again", and its amount of 0 is not
    // stored. The changed record now gives 2 + 1 = 3.
    Asset<GameEventOfMetricCategoryAndInt>("SE_RequestSetHistoryMetric").Raise(MetricCategory::DungeonRuns, 0);
    EXPECT_EQ(Counted("HM_Runs"), "3");
    // A derived category without a rule stays 0 and announces nothing.
    Asset<GameEventOfMetricCategoryAndInt>("SE_RequestSetHistoryMetric").Raise(MetricCategory::PotionUsed, 0);
    EXPECT_EQ(Counted("HM_Potions"), "0");
    EXPECT_EQ(updated.count, 1);
    // Derived metrics are kept in a list of their own, apart from the counted ones.
    EXPECT_TRUE(History().metrics.empty());
}

// A chain or set is complete once every one of its dungeons is won; a run's end recomputes both.
TEST_F(HistoryManagerTest, ChainsAndSetsCountOnceEveryDungeonInThemIsWon) {
    AddMetric("HM_Chains", MetricCategory::DungeonChainsComplete, true);
    AddMetric("HM_Sets", MetricCategory::DungeonSetsComplete, true);
    // Takes a new chain or set and fills the two fields they share. The parameter is generic, so
    // one helper serves both types.
    const auto group = [](auto made, std::vector<std::string> ids) {
        made->idKey = "G";
        made->dungeonIds = std::move(ids);
        return made;
    };
    auto& chains = *Asset<DungeonChainListVariable>("SO_DungeonChains").Values();
    chains.push_back(group(std::make_shared<DungeonChain>(), {"DG_A", "DG_B"}));
    chains.push_back(group(std::make_shared<DungeonChain>(), {}));  // names nothing: never complete
    auto& sets = *Asset<DungeonSetListVariable>("SO_DungeonSets").Values();
    sets.push_back(group(std::make_shared<DungeonSet>(), {"DG_B"}));
    auto& dungeons = *Asset<PartyDungeonsVariable>("SO_PartyDungeons").Value();
    for (const char* id : {"DG_A", "DG_B"}) {
        auto record = std::make_shared<PartyDungeonInfo>();
        record->DungeonIdKey = id;
        dungeons.dungeonInfo.push_back(record);
    }
    // DG_A is won three times, which must not make up for DG_B: each dungeon has to be won at
    // least once.
    dungeons.dungeonInfo[0]->TimesCompleted = 3;
    Load();
    EXPECT_EQ(Counted("HM_Chains"), "0") << "DG_B is unlocked but not won";
    EXPECT_EQ(Counted("HM_Sets"), "0");
    // The maximum counts the chain without dungeons too, although that one can never be completed.
    EXPECT_EQ(History().derivedMetrics[0]->MaxQuantity.Value(), BigInteger(2));
    dungeons.dungeonInfo[1]->TimesCompleted = 1;
    auto& set = Asset<GameEventOfMetricCategoryAndInt>("SE_RequestSetHistoryMetric");
    // Each derived category has its own request, so chains and sets are asked for one after the
    // other.
    set.Raise(MetricCategory::DungeonChainsComplete, 0);
    set.Raise(MetricCategory::DungeonSetsComplete, 0);
    EXPECT_EQ(Counted("HM_Chains"), "1");
    EXPECT_EQ(Counted("HM_Sets"), "1");
}

TEST_F(HistoryManagerTest, ASavedRecordOfANowDerivedMetricIsDroppedAndTheFileRewrittenAtOnce) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before Load reads it. It holds one metric that is derived by now and one that is still
    // counted.
    std::ofstream(folder / "Character" / "HistMet.json")
        << R"({"metrics":[{"IdKey":"HM_Runs","Category":10,"Quantity":{"ValueString":"44"},)"
           R"("MaxQuantity":{"ValueString":"0"}},{"IdKey":"HM_Kills","Category":1,)"
           R"("Quantity":{"ValueString":"12"},"MaxQuantity":{"ValueString":"0"}}]})";
    AddMetric("HM_Runs", MetricCategory::DungeonRuns, true);
    AddMetric("HM_Kills", MetricCategory::EnemiesKilled);
    Load();
    // The saved 44 is not taken over. The party has no dungeon records here, so the derived value
    // is 0.
    EXPECT_EQ(Counted("HM_Runs"), "0");
    EXPECT_EQ(Counted("HM_Kills"), "12");
    // No frames are run after Load, so the rewrite cannot have waited for the five-second save.
    const auto saved = ReadFile("HistMet.json");
    ASSERT_EQ(saved["metrics"].size(), 1u) << saved.dump();
    EXPECT_EQ(saved["metrics"][0]["IdKey"], "HM_Kills");
}

TEST_F(HistoryManagerTest, ChangesAreWrittenEveryFiveSecondsOnlyOnceLoadedAndBeforeAnotherLoad) {
    AddMetric("HM_Kills", MetricCategory::EnemiesKilled);
    Kill();  // before the load: counted in memory, never written
    // Twelve frames are 6 seconds, longer than the save interval, so the file is missing because
    // nothing was loaded and not for lack of time.
    Frames(12);
    EXPECT_TRUE(ReadFile("HistMet.json").is_null());
    Load();
    Kill(2);
    Frames(9);  // 4.5 s
    EXPECT_TRUE(ReadFile("HistMet.json").is_null());
    // The tenth frame completes the 5 seconds. The written 3 is the kill from before the load plus
    // the 2 after it, so loading kept the earlier count.
    Frames(1);
    EXPECT_EQ(ReadFile("HistMet.json")["metrics"][0]["Quantity"]["ValueString"], "3");
    Kill(4);
    // The 4 new kills are not on disk yet. Loading writes them first, which gives 3 + 4 = 7.
    // Reading the old file straight away would bring the counter back to 3.
    history->LoadPlayerHistory();
    EXPECT_EQ(Counted("HM_Kills"), "7");
}

}  // namespace
}  // namespace vr::test
