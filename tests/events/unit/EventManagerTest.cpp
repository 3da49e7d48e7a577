/*
 * Drives the event schedule, the event manager and the key awards through the fixture's shared
 * assets, with a gateway whose answers the tests control. A test sets up an event, a status or a
 * cloud record, calls the code, and then checks the status asset, the key balance, the writes the
 * gateway received and the raises caught by recorders. Calls that finish later return tasks, which
 * Await resolves. Where a write is held back, the order is fixed: start the calls, drain the main
 * thread, answer the write, then await the tasks.
 */
#include "EventFixture.h"

#include "messages/MessagesInstaller.h"
#include "messages/MessagesManager.h"
#include "messages/records/MessageCategorizer.h"
#include "messages/records/MessageHistory.h"
#include "messages/records/MessageKeys.h"
#include "progress/records/MetricCategory.h"

#include <algorithm>

namespace vr::test {
namespace {

using vr::testing::EventRecorder;

// ---- Schedule ---------------------------------------------------------------

TEST_F(EventFixture, TheScheduleFlipsAtEachBoundary) {
    // The first two events touch at 2000, while a gap from 3000 to 3500 separates the last two, so
    // the rows cover both a direct handover and a time when nothing runs.
    const auto past = AddEvent("EV_Past", 1000, 2000);
    const auto running = AddEvent("EV_Run", 2000, 3000);
    const auto later = AddEvent("EV_Later", 3500, 4000);
    struct Case {
        std::int64_t at;
        std::shared_ptr<DungeonEvent> current, next, previous;
    };
    // Starts are inclusive and ends exclusive. At 2000 the first event has already become the
    // previous one and the second is current. At 3000 nothing is current, the second event is
    // previous and the third is next. An event stops being next at the very second it starts.
    for (const Case& c : std::vector<Case>{{999, nullptr, past, nullptr},
                                           {1000, past, running, nullptr},
                                           {1999, past, running, nullptr},
                                           {2000, running, later, past},
                                           {2999, running, later, past},
                                           {3000, nullptr, later, running},
                                           {3500, later, nullptr, running},
                                           {4000, nullptr, nullptr, later}}) {
        // The rows share one schedule, so the remembered event is dropped first and no row is
        // answered from the row before it.
        schedule->ForgetCurrentEvent();
        EXPECT_EQ(schedule->CurrentEventAt(c.at), c.current) << c.at;
        EXPECT_EQ(schedule->NextEventAt(c.at), c.next) << c.at;
        EXPECT_EQ(schedule->PreviousEventAt(c.at), c.previous) << c.at;
    }
    // Without a server time nothing runs or has ended, and everything is still to come.
    EXPECT_EQ(schedule->CurrentEventAt(std::nullopt), nullptr);
    EXPECT_EQ(schedule->PreviousEventAt(std::nullopt), nullptr);
    // With no time to compare against, the next event is the one with the earliest start, here the
    // one at 1000.
    EXPECT_EQ(schedule->NextEventAt(std::nullopt), past);
}

// ---- Status and record --------------------------------------------------------

TEST_F(EventFixture, TheStatusFollowsTheRecordOfTheCurrentOrPreviousEvent) {
    current = AddEvent("EV_Now", now - 10, now + 1000);
    Await(events->GetPlayerEventStatus());
    EXPECT_EQ(status->Status, EventStatus::Avaialable);
    // Until now the gateway had no record, which reads as an event open to join. A record carrying
    // the running event's id turns the same read into participation.
    gateway.cloudRecord = std::make_shared<PlayerEvent>();
    gateway.cloudRecord->EventId = "EV_Now";
    Await(events->GetPlayerEventStatus());
    EXPECT_EQ(status->Status, EventStatus::Participating);
    EXPECT_EQ(status->PlayerEvent, gateway.cloudRecord);
    // Moves the same event wholly into the past while its cloud record stays. The status must then
    // come from the previous event, and the schedule has to forget the event it held as current
    // before it can see that.
    current->StartSec = now - 2000;
    current->EndSec = now - 1000;
    schedule->ForgetCurrentEvent();
    Await(events->GetPlayerEventStatus());
    EXPECT_EQ(status->Status, EventStatus::Ended);
}

TEST_F(EventFixture, ARecordLeftFromAnotherEventIsDroppedWhenTheStatusDoesNotConfirmIt) {
    current = AddEvent("EV_Now", now - 10, now + 1000);
    // The stale record sits in the status asset, not in the gateway, so the read finds nothing in
    // the cloud to back it up and has to clear it. Its boost of 3 would show if it were still in
    // use.
    auto old = std::make_shared<PlayerEvent>();
    old->EventId = "EV_Before";
    old->EventKeyBoost = 3.0f;
    status->PlayerEvent = old;
    Await(events->GetPlayerEventStatus());
    EXPECT_EQ(status->Status, EventStatus::Avaialable);
    EXPECT_EQ(status->PlayerEvent, nullptr);
    // Nothing of the old record can act: no boosts for a player who has not joined.
    EXPECT_FALSE(keys->AddEventBoosts(1.0f, 1.0f));
}

TEST_F(EventFixture, BoostsAreAddedOnlyWhileParticipating) {
    // The returned record is the one the boosts are written to, so the test can read the sums from
    // it directly.
    const auto record = Participate(now);
    EXPECT_TRUE(keys->AddEventBoosts(2.0f, 1.0f));
    EXPECT_FLOAT_EQ(record->EventKeyBoost, 2.0f);
    EXPECT_FLOAT_EQ(record->EventChestBoost, 1.0f);
    status->Status = EventStatus::Ended;
    EXPECT_FALSE(keys->AddEventBoosts(2.0f, 1.0f));
    // Still 2 and not 4: a refused call leaves the record untouched.
    EXPECT_FLOAT_EQ(record->EventKeyBoost, 2.0f);
}

// ---- Join and free keys -----------------------------------------------------------

// "An event has begun" invites a player who has not joined yet; once joined,
// no later status read posts it again, whenever the join happened.
TEST_F(EventFixture, TheEventHasBegunNoticeIsPostedOnlyToAPlayerNotYetTakingPart) {
    current = AddEvent("EV_Now", now - 10, now + 1000);
    using Notices = EventRecorder<std::shared_ptr<MessageCategorizer>>;
    Notices posted(Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification"));
    Notices removed(Asset<GameEventOfMessageCategorizer>("SE_RequestRemoveMessageByCategorizer"));
    // Counts just the raises with the started trigger, so other notices on the same channel do not
    // disturb the numbers.
    const auto started = [](const Notices& n) {
        return std::count_if(n.raises.begin(), n.raises.end(), [](const auto& raise) {
            return std::get<0>(raise)->Trigger == MessageTrigger::EventStarted;
        });
    };
    Await(events->GetPlayerEventStatus());
    EXPECT_EQ(started(posted), 1);
    gateway.cloudRecord = std::make_shared<PlayerEvent>();
    gateway.cloudRecord->EventId = "EV_Now";
    Await(events->GetPlayerEventStatus());
    // The start handler is run as well as the status read, because both paths must hold back the
    // invitation once the player has joined.
    Await(events->OnEventStarted());
    EXPECT_EQ(started(posted), 1) << "a player taking part is invited again";
    // Both calls made after the join must ask for the invitation's removal. The bound is a
    // minimum, so further removal requests do no harm.
    EXPECT_GE(started(removed), 2);
}

// The event manager next to the real message engine, over one template of
// each event notice, so a notice is seen going up and coming down.
class EventNoticesTest : public EventFixture {
protected:
    // The templates are put in the list before the message engine is installed and the history
    // loaded. Each takes category, subcategory and trigger from its key, the same three parts
    // Shown compares, and its id from the trigger's number.
    EventNoticesTest() {
        AddMessagesAliases(aliases);
        for (const MessageKey& key : {message_keys::EventStarted, message_keys::EventEnding, message_keys::EventEnded}) {
            auto item = std::make_shared<VrcMessage2>();
            item->IdKey = "MSG_" + std::to_string(static_cast<int>(key.Trigger));
            item->Version = 1;
            item->Category = key.Category;
            item->SubCategory = key.SubCategory;
            item->Trigger = key.Trigger;
            item->MessageType = VrcMessage2Type::Permanent;
            Asset<VrcMessageListVariable>("SO_VrcMessages").Values()->push_back(item);
        }
        messages = &InstallMessages(engine, binder, nullptr);
        messages->LoadMessageHistory();
    }
    // A notice counts as shown while the history holds an undismissed message whose category,
    // subcategory and trigger all match. Removal from the history and a dismissed mark therefore
    // both read as taken down. Entries without a message or item are skipped.
    bool Shown(const MessageKey& key) {
        const auto& held = Asset<MessageHistoryVariable>("SO_MessageHistory").Value()->Messages();
        return std::any_of(held.begin(), held.end(), [&key](const auto& m) {
            return m && m->Item && !m->Dismissed && m->Item->Category == key.Category &&
                   m->Item->SubCategory == key.SubCategory && m->Item->Trigger == key.Trigger;
        });
    }
    MessagesManager* messages = nullptr;
};

TEST_F(EventNoticesTest, EachEventNoticeIsTakenDownUnderTheKeyItWentUpUnder) {
    current = AddEvent("EV_Now", now - 10, now + 1000);
    Await(events->GetPlayerEventStatus());
    // Asserted rather than expected: if the notice never went up, the later check that it is gone
    // would pass without proving anything.
    ASSERT_TRUE(Shown(message_keys::EventStarted));
    gateway.cloudRecord = std::make_shared<PlayerEvent>();
    gateway.cloudRecord->EventId = "EV_Now";
    EXPECT_TRUE(Await(events->JoinCurrentEvent()));
    EXPECT_FALSE(Shown(message_keys::EventStarted)) << "the invitation stays after the join";
    // What the event's timer posts near its end.
    Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification").Raise(message_keys::EventEnding.Categorizer());
    // The raise is followed by a drain so that work queued for the main thread has run before the
    // history is read.
    engine::MainThread::Get().Drain();
    ASSERT_TRUE(Shown(message_keys::EventEnding));
    Asset<GameEvent>("SE_EventEnded").Raise();
    engine::MainThread::Get().Drain();
    EXPECT_FALSE(Shown(message_keys::EventEnding)) << "the ending notice stays after the end";
    EXPECT_TRUE(Shown(message_keys::EventEnded));
}

TEST_F(EventFixture, JoiningAddsTheFreeKeysOnceAndWritesTheJoinTime) {
    current = AddEvent("EV_Now", now - 10, now + 1000);
    status->Status = EventStatus::Avaialable;
    SetBalance(2);
    EventRecorder<MetricCategory, int> metric(Asset<GameEventOfMetricCategoryAndInt>("SE_RequestIncrementMetricCategory"));
    gateway.cloudRecord = std::make_shared<PlayerEvent>();  // what the reload then finds
    gateway.cloudRecord->EventId = "EV_Now";
    EXPECT_TRUE(Await(events->JoinCurrentEvent()));
    // Two keys held plus three free ones for joining.
    EXPECT_EQ(Balance(), 5);
    ASSERT_EQ(gateway.keyWrites.size(), 1u);
    // The write carries the whole new balance of 5, not the 3 keys that were added.
    EXPECT_EQ(gateway.keyWrites[0].balance, 5);
    EXPECT_EQ(gateway.keyWrites[0].awardTime, 0);  // the gateway stores the server's now
    EXPECT_TRUE(gateway.keyWrites[0].updateTime);
    ASSERT_EQ(metric.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(metric.raises[0]), MetricCategory::EventsEntered);
    EXPECT_EQ(status->Status, EventStatus::Participating);
    // A second join adds no keys.
    EXPECT_FALSE(Await(events->JoinCurrentEvent()));
    EXPECT_EQ(Balance(), 5);
    EXPECT_EQ(gateway.keyWrites.size(), 1u);
    EXPECT_EQ(metric.raises.size(), 1u);
}

TEST_F(EventFixture, AJoinWhileOneIsInFlightAddsNoKeys) {
    current = AddEvent("EV_Now", now - 10, now + 1000);
    status->Status = EventStatus::Avaialable;
    gateway.holdKeyWrites = true;
    auto first = events->JoinCurrentEvent();
    auto second = events->JoinCurrentEvent();
    engine::MainThread::Get().Drain();
    // The three keys are already in the balance while the write is still unanswered, and the
    // second join has not added three more.
    EXPECT_EQ(Balance(), 3);
    // The second join must be finished while the first is still held, so it is turned away at once
    // instead of waiting its turn.
    ASSERT_TRUE(second.IsCompleted());
    EXPECT_FALSE(second.Result());
    gateway.AnswerKeyWrite();
    EXPECT_TRUE(Await(std::move(first)));
    EXPECT_EQ(Balance(), 3);
}

TEST_F(EventFixture, AFailedJoinTakesItsKeysBackSoARetryIsNotPaidTwice) {
    current = AddEvent("EV_Now", now - 10, now + 1000);
    status->Status = EventStatus::Avaialable;
    SetBalance(1);
    gateway.failKeyWrites = true;
    EXPECT_FALSE(Await(events->JoinCurrentEvent()));
    // The balance is back at 1 after the failed write. The retry below then ends at 1 + 3 = 4,
    // where keys left over from the failure would make it 7.
    EXPECT_EQ(Balance(), 1);
    EXPECT_NE(status->Status, EventStatus::Participating);
    gateway.failKeyWrites = false;
    EXPECT_TRUE(Await(events->JoinCurrentEvent()));
    EXPECT_EQ(Balance(), 4);
}

TEST_F(EventFixture, FreeKeysFollowTheTimeSinceTheLastAward) {
    struct Case {
        const char* name;
        std::int64_t sinceLast;  // -1: never awarded
        float boost;
        int keys;
        std::int64_t carried;  // seconds of an interval that carry over
    };
    // An interval is 3600 seconds and only whole ones pay. After 5400 seconds one key is due and
    // 1800 seconds carry over. The boost loses its fraction before it multiplies: three intervals
    // at 2.7 give 3 * 2 = 6, not 8. A boost of 0 still pays one key per interval, and a first
    // award counts as one interval.
    for (const Case& c : std::vector<Case>{{"never awarded", -1, 0.0f, 1, 0},
                                           {"never awarded, boosted", -1, 2.0f, 2, 0},
                                           {"one and a half intervals", 5400, 0.0f, 1, 1800},
                                           {"just short of one", 3590, 0.0f, 0, 0},
                                           {"three intervals boosted 2.7", 3 * 3600 + 5, 2.7f, 6, 5},
                                           {"three intervals boost 1", 3 * 3600 + 5, 1.0f, 3, 5},
                                           {"award time in the future", -7200, 0.0f, 0, 0}}) {
        SCOPED_TRACE(c.name);
        // The rows share one gateway, so what earlier rows left is cleared; otherwise the count of
        // exactly one write below would include theirs.
        gateway.events.clear();
        gateway.keyWrites.clear();
        // A last award time of 0 in the record means never awarded, which the table spells as -1.
        const std::int64_t last = c.sinceLast == -1 ? 0 : now - c.sinceLast;
        const auto record = Participate(last, c.boost);
        SetBalance(10);
        const int paid = Await(keys->AwardPendingKeys());
        EXPECT_EQ(paid, c.keys);
        EXPECT_EQ(Balance(), 10 + c.keys);
        if (c.keys == 0) {
            EXPECT_TRUE(gateway.keyWrites.empty());
            // When nothing is paid the award time must not move, or the seconds gathered so far
            // would be lost. At 3590 seconds the next key is 10 seconds away, not a full interval.
            EXPECT_EQ(record->LastKeyAwardedTime, last);
            continue;
        }
        ASSERT_EQ(gateway.keyWrites.size(), 1u);
        // The award time moves to now less the carried seconds, so a part interval counts towards
        // the next key. For 5400 seconds that is now - 1800, with two seconds of tolerance.
        EXPECT_NEAR(static_cast<double>(record->LastKeyAwardedTime), static_cast<double>(now - c.carried), 2.0);
        EXPECT_EQ(gateway.keyWrites[0].awardTime, record->LastKeyAwardedTime);
    }
}

TEST_F(EventFixture, NoKeysForAnotherEventsRecordAStatusOtherThanParticipatingOrNoInterval) {
    // Two intervals are due throughout, so each zero below comes from the condition under test and
    // not from a lack of elapsed time.
    auto record = Participate(now - 7200);
    record->EventId = "EV_Other";
    EXPECT_EQ(Await(keys->AwardPendingKeys()), 0);
    record->EventId = "EV_Now";
    status->Status = EventStatus::Ended;
    EXPECT_EQ(Await(keys->AwardPendingKeys()), 0);
    status->Status = EventStatus::Participating;
    // Elapsed time cannot be divided by an interval of zero, and a negative one has no meaning, so
    // both must pay nothing.
    for (int interval : {0, -5}) {
        config->EventConfig.FreeKeyInterval = interval;
        EXPECT_EQ(Await(keys->AwardPendingKeys()), 0);
    }
    EXPECT_TRUE(gateway.keyWrites.empty());
    EXPECT_EQ(Balance(), 0);
}

TEST_F(EventFixture, TwoAwardsAtOnceNeverPayTheSameIntervalTwice) {
    Participate(now - 7200);
    gateway.holdKeyWrites = true;
    auto first = keys->AwardPendingKeys();
    auto second = keys->AwardPendingKeys();
    engine::MainThread::Get().Drain();
    gateway.AnswerKeyWrite();
    // Two intervals are due, so the two calls together may pay 2; a sum of 4 would mean both paid
    // for the same time. Which call does the paying is left open.
    EXPECT_EQ(Await(std::move(first)) + Await(std::move(second)), 2);
    EXPECT_EQ(Balance(), 2);
}

TEST_F(EventFixture, KeyBalanceWritesGoOneAtATimeAndTheLastCarriesTheLatestBalance) {
    Participate(now);
    gateway.holdKeyWrites = true;
    SetBalance(4);
    auto first = keys->WriteKeyBalance(0, false);
    SetBalance(7);
    auto second = keys->WriteKeyBalance(0, false);
    engine::MainThread::Get().Drain();
    // Both writes were requested, but the second is kept back until the first is answered.
    EXPECT_EQ(gateway.keyWrites.size(), 1u);
    gateway.AnswerKeyWrite();
    // Answering the first write is what sends the second.
    ASSERT_EQ(gateway.keyWrites.size(), 2u);
    gateway.AnswerKeyWrite();
    EXPECT_TRUE(Await(std::move(first)));
    EXPECT_TRUE(Await(std::move(second)));
    EXPECT_EQ(gateway.mostKeyWritesInFlight, 1);
    // The last write to arrive must hold the newest balance, 7, or the store would be left with an
    // outdated number.
    EXPECT_EQ(gateway.keyWrites.back().balance, 7);
}

// ---- Boundaries and names ----------------------------------------------------------

TEST_F(EventFixture, TheEndOfAnEventTurnsParticipationIntoEnded) {
    Participate(now);
    EventRecorder<std::shared_ptr<MessageCategorizer>> notices(
        Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification"));
    Asset<GameEvent>("SE_EventEnded").Raise();
    engine::MainThread::Get().Drain();
    EXPECT_EQ(status->Status, EventStatus::Ended);
    // Exactly one notice, so the end of the event is announced without repeats.
    ASSERT_EQ(notices.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(notices.raises[0])->Trigger, MessageTrigger::EventEnded);
}

TEST_F(EventFixture, ADisplayNameIsAnsweredForAKnownEventOnly) {
    AddEvent("EV_Now", now - 10, now + 10);
    auto& response = Asset<GameEventOfT<std::string>>("SE_DungeonEventDisplayNameResponse");
    EventRecorder<std::string> names(response);
    Asset<GameEventOfT<std::string>>("SE_RequestDungeonEventDisplayName").Raise("EV_Now");
    Asset<GameEventOfT<std::string>>("SE_RequestDungeonEventDisplayName").Raise("EV_None");
    engine::MainThread::Get().Drain();
    // Two requests and one response: an unknown id is met with silence, not with an empty name.
    ASSERT_EQ(names.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(names.raises[0]), "EVT/EV_Now");
}

}  // namespace
}  // namespace vr::test
