// The event views one by one: the key countdown and its one request, the
// time left in the event, the leaderboard modal's tiers, the collectible
// view's found-in line, the chat link, and the ended event's result.

#include "EventScreensFixture.h"

#include "app/QM_TMP_Dropdown.h"
#include "events/screens/UpcomingEventScript.h"
#include "platform/engine/MainThread.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr::test {
namespace {

// Returns a marker text instead of failing when the component or the key is missing, so that a
// failed comparison prints which of the two it was. The first parameter with the name is the one
// returned.
std::string Param(const ui::LocalizedText* text, const std::string& name) {
    if (!text) {
        return "<no text>";
    }
    for (const auto& [key, value] : text->Parameters()) {
        if (key == name) {
            return value;
        }
    }
    return "<unset>";
}

class EventViewsTest : public EventScreensTest {
protected:
    // Builds the countdown by hand: a helper on one node and its text on a child. The node stays
    // inactive until the text handle is set and the assets are bound, so that activating it is the
    // last step and the helper never becomes active half wired.
    EventKeyHelperScript& KeyHelper() {
        engine::Node& node = canvas->AddChild("Keys");
        node.AddComponent<ui::RectTransform>();
        node.SetActive(false);
        auto& helper = node.AddComponent<EventKeyHelperScript>();
        engine::Node& line = node.AddChild("Countdown");
        line.AddComponent<ui::RectTransform>();
        line.AddComponent<ui::Text>();
        helper.TimeLeftParams = engine::Handle<ui::LocalizedText>(&line.AddComponent<ui::LocalizedText>());
        // The binder is narrowed to the component's type name, so the helper resolves its assets
        // as that component.
        engine::AssetBinder own = binder.ForComponent(helper.TypeName());
        helper.Bind(own);
        node.SetActive(true);
        return helper;
    }
};

// The remaining field is the number of seconds until the next key, and text is what the x
// parameter must then read.
struct KeyCountdownCase {
    std::int64_t remaining;
    const char* text;
};

class KeyCountdownTest : public EventViewsTest, public ::testing::WithParamInterface<KeyCountdownCase> {};

// Runs one step for each example and reads the result from the text's parameters, not from a
// rendered string. As time is still left in each case, no request may have been started.
TEST_P(KeyCountdownTest, ShowsTheTimeToTheNextFreeKey) {
    config->EventConfig.FreeKeyInterval = 3 * 86400;
    // The start is set back by the interval less the wanted remainder. For 30 s left that is
    // 259200 - 30 = 259170 s ago, so the helper has to derive the 30 s itself.
    Participate(now - (3 * 86400 - GetParam().remaining), 2.5f);
    EventKeyHelperScript& helper = KeyHelper();
    helper.Step(0.0f);
    EXPECT_EQ(Param(helper.TimeLeftParams.Get(), "x"), GetParam().text);
    // The balance handed to Participate is 2.5, and y is expected to read 2, without a fraction.
    EXPECT_EQ(Param(helper.TimeLeftParams.Get(), "y"), "2");
    EXPECT_TRUE(helper.TimeLeftParams->GetNode().activeSelf());
    EXPECT_FALSE(helper.RequestInFlight());
}

// Only the two largest units are shown, and the second is padded to two digits. 86400 + 5 * 3600
// gives 1d:05h, while a day and 30 minutes gives 1d:00h: the minutes are dropped and the zero
// hours stay. Below a minute the seconds stand alone.
INSTANTIATE_TEST_SUITE_P(Examples, KeyCountdownTest,
                         ::testing::Values(KeyCountdownCase{86400 + 5 * 3600, "1d:05h"},
                                           KeyCountdownCase{5 * 3600 + 30 * 60, "05h:30m"},
                                           KeyCountdownCase{45 * 60 + 7, "45m:07s"}, KeyCountdownCase{30, "30s"},
                                           KeyCountdownCase{86400 + 30 * 60, "1d:00h"}));

// Covers the whole course of one request: the countdown has run out, one request is raised, it
// stays in flight while the write is held, and it ends when the answer changes the balance.
TEST_F(EventViewsTest, ARunOutCountdownAsksForTheKeysOnceUntilTheBalanceChanges) {
    EventRecorder<> requests(Asset<GameEvent>("SE_RequestRewardEventKeys"));
    // Holding the write keeps the request open through all the steps below. If it were answered at
    // once, the loop could not show that an open request blocks further ones.
    gateway.holdKeyWrites = true;
    Participate(now - 3600 - 5);
    EventKeyHelperScript& helper = KeyHelper();
    // The countdown stays run out for all 120 steps, so a helper that did not remember its open
    // request would raise one on each of them.
    for (int frame = 0; frame < 120; ++frame) {
        helper.Step(1.0f);
    }
    EXPECT_EQ(requests.raises.size(), 1u);
    EXPECT_TRUE(helper.RequestInFlight());
    // The award is written: the balance grows and the countdown goes on.
    gateway.AnswerKeyWrite();
    EXPECT_FALSE(helper.RequestInFlight());
    helper.Step(1.0f);
    // 59m:55s is 3595 s, which is two hours less the 3605 s since the start. The award thus moves
    // the start on by one hourly interval and keeps the 5 s already used. A start set to the
    // present would show a full hour.
    EXPECT_EQ(Param(helper.TimeLeftParams.Get(), "x"), "59m:55s");
    EXPECT_EQ(requests.raises.size(), 1u);
}

// The counterpart of the test above: here the balance never changes, so its change cannot be what
// ends the request. The helper must also notice a request that finished without paying, or it
// would wait for ever.
TEST_F(EventViewsTest, AKeyRequestThatPaysNothingDoesNotStopTheCountdownForGood) {
    EventRecorder<> requests(Asset<GameEvent>("SE_RequestRewardEventKeys"));
    Participate(now - 3600 - 5);
    SetBalance(4);
    EventKeyHelperScript& helper = KeyHelper();
    helper.OnFirebasePlayerDataUpdated();
    // The manager sees no interval to pay for: the request ends with the balance unchanged.
    config->EventConfig.FreeKeyInterval = 0;
    // With an interval of 0 there is no time left to show, so this step raises the request.
    helper.Step(1.0f);
    ASSERT_EQ(requests.raises.size(), 1u);
    // Runs the work queued for the main thread, so that the request has come to its end before the
    // balance and the flag are checked.
    engine::MainThread::Get().Drain();
    EXPECT_EQ(Balance(), 4);
    EXPECT_FALSE(helper.RequestInFlight());
    // Once the interval is known again the countdown shows it.
    config->EventConfig.FreeKeyInterval = 7200;
    helper.Step(1.0f);
    // 7200 - 3605 = 3595 s, shown as 59m:55s. The helper works from the interval set now and not
    // from one it kept.
    EXPECT_EQ(Param(helper.TimeLeftParams.Get(), "x"), "59m:55s");
}

// The timer may report an end only for an event it has seen running. Otherwise the time before the
// schedule is read would look just like an event that is over.
TEST_F(EventViewsTest, TheTimeLeftReportsOnlyAnEndItWatched) {
    EventRecorder<> ended(Asset<GameEvent>("SE_EventEnded"));
    engine::Node& node = canvas->AddChild("TimeLeft");
    node.AddComponent<ui::RectTransform>();
    auto& timer = node.AddComponent<TimeLeftHelperScript>();
    engine::AssetBinder own = binder.ForComponent(timer.TypeName());
    timer.Bind(own);
    // No event runs (the schedule is not read yet): nothing ended.
    for (int frame = 0; frame < 5; ++frame) {
        timer.Step(1.0f);
    }
    EXPECT_TRUE(ended.raises.empty());
    EXPECT_FALSE(timer.EventEnded());
    // An event that runs, then ends while watched: one report.
    auto event = AddEvent("EV_Now", now - 100, now + 100000);
    // This step is needed: it lets the timer see the event while it still runs, which is what
    // makes the later end a watched one.
    timer.Step(1.0f);
    EXPECT_TRUE(ended.raises.empty());
    // The end is moved into the past on the shared event object itself. The schedule is then told
    // to forget its current event, so that the next step looks again and does not go on with the
    // one it found before.
    event->EndSec = now - 1;
    schedule->ForgetCurrentEvent();
    timer.Step(31.0f);
    // The second step after the end checks that the report is not repeated.
    timer.Step(31.0f);
    EXPECT_EQ(ended.raises.size(), 1u);
    EXPECT_TRUE(timer.EventEnded());
}

// The highlighted field is the zero-based index of the tile that must be lit, or -1 if none may
// be.
struct TierCase {
    std::int32_t rank;
    int highlighted;
};

class LeaderboardTiersTest : public EventViewsTest, public ::testing::WithParamInterface<TierCase> {};

// Draws the modal for a standing among 30 players and collects the index of each lit tile.
// Comparing the whole list also catches a second tile lit by mistake.
TEST_P(LeaderboardTiersTest, TheTierTheStandingReachesIsHighlighted) {
    Participate(now - 10);
    // A bound of 0 leaves that way of qualifying unused, so each tier made here is either a rank
    // tier or a percentile tier.
    const auto tier = [](std::int32_t rank, float percentile) {
        auto t = std::make_shared<EventReward>();
        t->MaxRank = rank;
        t->MaxPercentile = percentile;
        return t;
    };
    // With 30 players the tiers reach down to rank 1, to rank 10 and, at 0.5, to rank 15.
    current->overallRewards = {tier(1, 0.0f), tier(10, 0.0f), tier(0, 0.5f)};
    auto& standing = status->PlayerLeaderboardStatus()->Entry("overall");
    standing.Rank = GetParam().rank;
    standing.PlayerCount = 30;
    auto made = MakeEventLeaderboardModalTemplate(engine.GetScene(), binder);
    EventLeaderboardModal* modal = made.Instantiate();
    ASSERT_NE(modal, nullptr);
    modal->UpdateVisual();
    std::vector<int> highlighted;
    int index = 0;
    for (const auto& row : modal->RewardsVert->Children()) {
        // Rows waiting to be destroyed can still be among the children. Counting them would shift
        // the indexes and spoil the count of three.
        if (auto* tile = row->GetComponent<EventRewardWidget>(); tile && !row->IsDestroyPending()) {
            if (tile->DoHighlight) {
                highlighted.push_back(index);
            }
            // The sprite is checked on unlit tiles too, so a tile that keeps the highlight sprite
            // without its flag fails.
            EXPECT_EQ(tile->HightlightImage->sprite().address,
                      tile->DoHighlight ? EventRewardWidget::kHighlightSprite : EventRewardWidget::kNormalSprite);
            ++index;
        }
    }
    EXPECT_EQ(index, 3);
    // The -1 of a case becomes an empty list here, which is what the loop collects when nothing is
    // lit.
    const std::vector<int> expected =
        GetParam().highlighted < 0 ? std::vector<int>{} : std::vector<int>{GetParam().highlighted};
    EXPECT_EQ(highlighted, expected);
}

// Rank 7 misses the first tier and meets the second. Rank 20 is 0.67 of 30 and meets none, while
// rank 12 is 0.4 and meets only the 0.5 tier. Rank 1 meets all three and the first wins. Rank 0
// stands for no standing and lights nothing, though 0 is below each bound.
INSTANTIATE_TEST_SUITE_P(Standings, LeaderboardTiersTest,
                         ::testing::Values(TierCase{7, 1}, TierCase{20, -1}, TierCase{12, 2}, TierCase{1, 0},
                                           TierCase{0, -1}));

// Walks the dropdown through its entries. Entry 0 is the overall board and entries 1 to 3 are the
// event's dungeons in their order; each choice must change both the run count and the reward
// tiles.
TEST_F(EventViewsTest, ChoosingADungeonShowsItsTiersAndThePlayersRunsInIt) {
    auto record = Participate(now - 10);
    TwoDungeons();
    auto tier = std::make_shared<EventReward>();
    tier->MaxRank = 3;
    current->dungeons[0]->SetEventRewards({tier, std::make_shared<EventReward>()});
    auto runs = std::make_shared<PlayerEventDungeon>();
    // The only run record belongs to the first dungeon, so the 4 runs are at once that dungeon's
    // count and the total of the event.
    runs->DungeonId = "EVD_Field1";
    runs->Runs = 4;
    record->dungeons = {runs};
    status->PlayerLeaderboardStatus()->Entry("overall").Rank = 2;
    auto& standing = status->PlayerLeaderboardStatus()->Entry("EVD_Field1");
    standing.Rank = 1;
    standing.PlayerCount = 5;
    auto made = MakeEventLeaderboardModalTemplate(engine.GetScene(), binder);
    EventLeaderboardModal* modal = made.Instantiate();
    modal->UpdateVisual();
    ASSERT_EQ(modal->LeaderboardDropDown->options.size(), 4u);
    EXPECT_EQ(modal->LeaderboardDropDown->options[1].text, "Haunted Fields");
    // Two dungeons of one name: both entries choose the later one.
    EXPECT_EQ(modal->dropDownValues().at("Haunted Fields")->IdKey, "EVD_Field3");
    // Nothing has been chosen yet, so this is the overall count, the sum over the player's
    // dungeons.
    EXPECT_EQ(modal->RankText->text(), "Runs:4");
    // A dungeon never run, with a standing, counts 0 runs.
    status->PlayerLeaderboardStatus()->Entry("EVD_Field2").Rank = 1;
    modal->OnLeaderboardChanged(2);
    EXPECT_EQ(modal->RankText->text(), "Runs:0");
    modal->OnLeaderboardChanged(0);
    EXPECT_EQ(modal->RankText->text(), "Runs:4");
    // The tiers go on the third dungeon because entries 1 and 3 share a name, and that name leads
    // to EVD_Field3.
    current->dungeons[2]->SetEventRewards({tier, std::make_shared<EventReward>()});
    status->PlayerLeaderboardStatus()->Entry("EVD_Field3").Rank = 1;
    modal->OnLeaderboardChanged(3);
    int tiles = 0;
    bool firstHighlighted = false;
    for (const auto& row : modal->RewardsVert->Children()) {
        if (auto* tile = row->GetComponent<EventRewardWidget>(); tile && !row->IsDestroyPending()) {
            // Only the tile at index 0 can set the flag, so a highlight on the second, boundless
            // tier would not pass for the first one's.
            firstHighlighted = firstHighlighted || (tiles == 0 && tile->DoHighlight);
            ++tiles;
        }
    }
    // Both tiers of the chosen dungeon are drawn, and rank 1 lies within the first one's limit of
    // 3. Rows left from earlier choices are not counted.
    EXPECT_EQ(tiles, 2);
    EXPECT_TRUE(firstHighlighted);
}

// Presses the chat button once for each address and records what reaches the opener. The list
// holds the same host under http and https, so the scheme alone decides there.
TEST_F(EventViewsTest, TheChatLinkOpensOnlyAnHttpsAddress) {
    Participate(now - 10);
    std::vector<std::string> opened;
    auto& links = Asset<ExternalLinksAsset>("ExternalLinks");
    // Replaces the real opener, so no browser is started. The list is captured by reference and
    // must outlive each call of the opener.
    links.Links.Opener = [&opened](const std::string& url) { opened.push_back(url); };
    auto made = MakeEventLeaderboardModalTemplate(engine.GetScene(), binder);
    EventLeaderboardModal* modal = made.Instantiate();
    for (const char* url : {"javascript:alert(1)", "http://chat.example.org", "file:///etc/passwd", "",
                            "https://chat.example.org/vaultreach"}) {
        links.Links.ChatUrl = url;
        modal->OnChatButtonSelected();
    }
    EXPECT_EQ(opened, std::vector<std::string>{"https://chat.example.org/vaultreach"});
}

// The popup finds the event through the set: the collectible's SetId equals the ColSetId of the
// running event. Without that match there would be no event name to show.
TEST_F(EventViewsTest, TheFoundInLineNamesTheEventOfTheCollectible) {
    Participate(now - 10);
    current->ColSetId = "ECS_Now";
    current->DisplayNameKey = "EVT/EVT_Harvest_Name";
    auto pumpkin = std::make_shared<EventCollectible>();
    pumpkin->SetId = "ECS_Now";
    pumpkin->keyId = "EVC_Pumpkin";
    pumpkin->displayNameKey = "EVT/EVC_Pumpkin";
    auto made = MakeEventCollectiblePopupTemplate(engine.GetScene(), binder);
    EventCollectiblePopupScript* popup = made.Instantiate();
    popup->SetItem(pumpkin);
    popup->UpdateVisual();
    // The Loc parameter holds two lines, a general label and then the translated name of the
    // event.
    EXPECT_EQ(Param(popup->FoundInParams.Get(), "Loc"), "Events\nHarvest Moon");
    // The popup writes this key into the very item it was given, which the test still shares; the
    // test itself never set it.
    EXPECT_EQ(pumpkin->RestrictionDisplayNameKey, "EVT/EVT_Events");
    EXPECT_EQ(popup->TitleLocalize->Term(), "EVT/EVC_Pumpkin");
    // Never found: no count, no Collect.
    EXPECT_FALSE(popup->FoundNumRect->activeSelf());
    EXPECT_FALSE(popup->CollectRect->activeSelf());
}

// One standing and the title it must lead to. Each pair in tiers is a rank bound and a percentile
// bound, with 0 for an unused one. An empty x means that the title's parameter is not checked.
struct ResultCase {
    const char* name;
    std::int32_t rank;
    std::int32_t players;
    std::vector<std::pair<std::int32_t, float>> tiers;
    const char* title;
    const char* x;
};

class EndedResultTest : public EventViewsTest, public ::testing::WithParamInterface<ResultCase> {};

// Builds an ended event with a final leaderboard and one dungeon run, then the page. All the state
// is set before BuildPage, so the title is the result of the first drawing.
TEST_P(EndedResultTest, TheTitleNamesTheTierTheClaimPays) {
    const ResultCase& c = GetParam();
    auto previous = AddEvent("EV_Last", now - 5000, now - 4000);
    previous->LeaderboardFinalized = true;
    for (const auto& [rank, percentile] : c.tiers) {
        auto tier = std::make_shared<EventReward>();
        tier->MaxRank = rank;
        tier->MaxPercentile = percentile;
        previous->overallRewards.push_back(tier);
    }
    auto record = std::make_shared<PlayerEvent>();
    record->EventId = "EV_Last";
    auto runs = std::make_shared<PlayerEventDungeon>();
    runs->DungeonId = "EVD_A";
    runs->Runs = 3;
    record->dungeons = {runs};
    status->PlayerEvent = record;
    status->Status = EventStatus::Ended;
    auto& standing = status->PlayerLeaderboardStatus()->Entry("overall");
    standing.Rank = c.rank;
    standing.PlayerCount = c.players;
    mode->SetValue(CombatMode::Questing);
    BuildPage();
    auto* title = driver.FindNode("UpcomingEndedRect/Title/Text")->GetComponent<ui::LocalizedText>();
    EXPECT_EQ(title->Term(), c.title);
    // Tests the first character, so a case with an empty x skips the check.
    if (*c.x) {
        EXPECT_EQ(Param(title, "x"), c.x);
    }
    // This holds for the unranked case as well: the button follows whether a claim is open, not
    // whether a tier is reached.
    EXPECT_EQ(TextOf("UpcomingEndedRect/LeaderboardButton/Label"), "Claim rewards");
}

// Rank 4 misses the tier for rank 1 and meets the one for 10, so x is 10. Rank 40 of 200 is 0.2,
// within 0.25, so x is 25: the tier's bound as a percentage, not the player's own. Rank 0 names no
// tier, even beside a percentile bound of 1.0. The last argument gives each case its name in the
// test's output.
INSTANTIATE_TEST_SUITE_P(
    Standings, EndedResultTest,
    ::testing::Values(ResultCase{"Winner", 1, 10, {{1, 0.0f}}, "EVT/EVT_FinishedEventOverallWInner", ""},
                      ResultCase{"TopTen", 4, 10, {{1, 0.0f}, {10, 0.0f}}, "EVT/EVT_FinishedEventOveralTopX", "10"},
                      ResultCase{"Percent", 40, 200, {{0, 0.25f}}, "EVT/EVT_FinishedEventOverallRanking", "25"},
                      ResultCase{"NotRanked", 0, 200, {{0, 1.0f}}, "EVT/EVT_NewUpcomingEvent", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Takes one page through three states without rebuilding it: result not final, final and
// claimable, collected. Each flag is changed before its event is raised, because the page reads
// the flags when the event arrives.
TEST_F(EventViewsTest, TheResultWaitsForTheFinalFlagAndTheClaimTurnsTheButtonBack) {
    auto previous = AddEvent("EV_Last", now - 5000, now - 4000);
    auto tier = std::make_shared<EventReward>();
    tier->MaxRank = 1;
    previous->overallRewards = {tier};
    auto record = std::make_shared<PlayerEvent>();
    record->EventId = "EV_Last";
    auto runs = std::make_shared<PlayerEventDungeon>();
    runs->DungeonId = "EVD_A";
    runs->Runs = 1;
    record->dungeons = {runs};
    status->PlayerEvent = record;
    status->Status = EventStatus::Ended;
    status->PlayerLeaderboardStatus()->Entry("overall").Rank = 1;
    mode->SetValue(CombatMode::Questing);
    BuildPage();
    EXPECT_EQ(TextOf("UpcomingEndedRect/LeaderboardButton/Label"), "Leaderboards");
    previous->LeaderboardFinalized = true;
    Raise("SE_EventFinalizedUpdated");
    EXPECT_EQ(TextOf("UpcomingEndedRect/Title/Text"), "You won the event!");
    EXPECT_EQ(TextOf("UpcomingEndedRect/LeaderboardButton/Label"), "Claim rewards");
    // The mark is set by hand, so this covers only the page's reaction and not the claim itself.
    record->EventRewardsCollected = true;
    Raise("SE_EventRewardsCollected");
    EXPECT_EQ(TextOf("UpcomingEndedRect/LeaderboardButton/Label"), "Leaderboards");
}

}  // namespace
}  // namespace vr::test
