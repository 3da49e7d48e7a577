/*
 * Drives the event dungeon runs through paid starts, restores, failures, flights and completions,
 * and checks what each leaves in memory and in the fake storage. The fixture sets up a joined
 * event, a party and a queue of rewards; each test then calls the runs job or raises a game event.
 * Results are read from the held run, the run file, the player's dungeon record and the current
 * combat mode. Work that is not awaited needs a drain of the main thread before its results are
 * checked, and the delayed return to questing also needs frames.
 */
#include "EventFixture.h"

#include "characters/records/PlayerCharacter.h"
#include "combat/DungeonCombatPolicy.h"
#include "dungeons/DungeonManager.h"
#include "events/EventDungeonRunDriver.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "events/records/DungeonEvent.h"
#include "framework/CombatModeVariable.h"
#include "gear/records/InstancedItem.h"
#include "loot/records/TypedRewards.h"
#include "progress/records/RenownConfig.h"

#include <deque>

namespace vr::test {
namespace {

using vr::testing::EventRecorder;

// A joined running event with one dungeon (and one behind it), a party of
// two living characters and the run's gateway; the completion's slots roll
// what the test queues.
class EventRunFixture : public EventFixture {
protected:
    EventRunFixture() {
        // Joining comes first because it creates the current event, which the run cost and
        // AddDungeon below both write to.
        record = Participate(now);
        current->RunCost = 1;
        dungeon = AddDungeon("EVD_A", "");
        second = AddDungeon("EVD_B", "EVD_A");
        // The leader has the later activation (1 against 0) and is also set as the active
        // character, so both values name PC1.
        leader = Character("PC1", 1);
        other = Character("PC2", 0);
        party->members = {leader, other};
        Asset<ValueVariable<std::shared_ptr<PlayerCharacter>>>("SO_ActivePlayerCharacter").Value = leader;
        mode = &Asset<CombatModeVariable>("SO_CurrentCombatMode");
        mode->SetValue(CombatMode::Questing);
        // Replaces the real roll with a scripted one. Each call logs its inputs and takes the
        // front of the queue; an empty queue answers null, which stands for a slot that rolled
        // nothing. The answer is already complete, so a test never waits on the roll itself.
        runs->RollDungeonReward = [this](DungeonReward, EventRewardRoll roll)
            -> engine::Task<std::shared_ptr<RewardHistoryItem>> {
            rolls.push_back(roll);
            std::shared_ptr<RewardHistoryItem> next;
            if (!queued.empty()) {
                next = queued.front();
                queued.pop_front();
            }
            return engine::Task<std::shared_ptr<RewardHistoryItem>>::FromResult(next);
        };
        // Three keys at a run cost of 1 pay for up to three starts, unless a test changes either
        // number.
        SetBalance(3);
    }

    // Adds the dungeon to the running event in call order. An empty prereq leaves it open from the
    // start; otherwise the named dungeon must have been run first. All three slots get a drop
    // table, so a completion asks for three rolls.
    std::shared_ptr<EventDungeon> AddDungeon(const std::string& id, const std::string& prereq) {
        auto d = std::make_shared<EventDungeon>();
        d->IdKey = id;
        d->DisplayNameKey = "EVT/" + id;
        d->PrereqId = prereq;
        d->RoomCount = 4;
        d->TierNumber = 2;
        for (DungeonReward* slot : {&d->Reward1, &d->Reward2, &d->Reward3}) {
            slot->RewardType = DungeonRewardType::DropTable;
            slot->DungeonDropTableId = "T";
        }
        current->Dungeons().push_back(d);
        return d;
    }
    // A character with 100 health counts as living. The id also serves as display name, so party
    // members can be matched by it.
    static std::shared_ptr<PlayerCharacter> Character(const std::string& id, std::int64_t activated) {
        auto pc = std::make_shared<PlayerCharacter>();
        pc->KeyId = id;
        pc->DisplayName = id;
        pc->LastActivatedDate = activated;
        pc->computedStats = {BaseStat(Stat::HP, 100, 100, 100)};
        return pc;
    }
    // The type is stored beside the reward, not derived from it, so the caller must pass the one
    // that matches the object.
    static std::shared_ptr<RewardHistoryItem> Reward(std::shared_ptr<IReward> reward, RewardType type) {
        auto item = std::make_shared<RewardHistoryItem>();
        item->RewardType = type;
        item->SetRewardItem(std::move(reward));
        return item;
    }
    static std::shared_ptr<RewardHistoryItem> Gold(int amount) {
        auto gold = std::make_shared<GoldReward>();
        gold->Amount = amount;
        return Reward(gold, RewardType::Gold);
    }
    // A chest in the Gacha category, the kind a completion merges into one pending reward.
    static std::shared_ptr<RewardHistoryItem> Gacha(int quantity) {
        auto chest = std::make_shared<TreasureChestReward>();
        chest->Quantity = quantity;
        chest->Category = ChestCategory::Gacha;
        return Reward(chest, RewardType::TreasureChest);
    }

    // The run held in memory, or null. It is separate from gateway.runFile: a completion can
    // delete the file while the run stays held.
    std::shared_ptr<InstancedEventDungeon> Run() { return gateway.run->Value; }
    void Start(const std::shared_ptr<EventDungeon>& d) { Await(runs->StartDungeon(d)); }
    // Advances game time by n times dt. At the default step, Frames(6) is 1.5 seconds, enough to
    // pass the one second wait before questing returns.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) {
            engine.Frame(dt);
        }
    }

    std::shared_ptr<PlayerEvent> record;
    std::shared_ptr<EventDungeon> dungeon;
    std::shared_ptr<EventDungeon> second;
    std::shared_ptr<PlayerCharacter> leader;
    std::shared_ptr<PlayerCharacter> other;
    CombatModeVariable* mode = nullptr;
    // Rewards for the coming rolls, first in first out. Fill it before completing the dungeon,
    // since the rolls happen during the completion.
    std::deque<std::shared_ptr<RewardHistoryItem>> queued;
    std::vector<EventRewardRoll> rolls;
    // Listens from construction on, so it also holds the answers of earlier starts in the same
    // test. Each raise is kept as a tuple, hence std::get<0>; tests with several starts read
    // back() or clear the list first.
    EventRecorder<DungeonStartResult> answers{Asset<GameEventDungeonStartResult>("SE_DungeonStartResult")};
};

// ---- Start ----------------------------------------------------------------

TEST_F(EventRunFixture, AStartPaysTheRunCostAndHoldsTheRunWithTheActiveCharacterLeading) {
    // From the fixture's balance of 3, a cost of 2 must leave exactly 1.
    current->RunCost = 2;
    Start(dungeon);
    ASSERT_EQ(answers.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(answers.raises[0]), DungeonStartResult::Success);
    EXPECT_EQ(Balance(), 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Run()->EventDungeonIdKey, "EVD_A");
    EXPECT_EQ(Run()->Item, dungeon);
    // Minus one means no room has been entered yet; room indexes start at 0.
    EXPECT_EQ(Run()->CurrentRoomIndex, -1);
    ASSERT_EQ(Run()->dungeonPartyMembers.size(), 2u);
    EXPECT_EQ(Run()->dungeonPartyMembers[0]->IdKey, "PC1");
    EXPECT_TRUE(Run()->dungeonPartyMembers[0]->isLeader);
    EXPECT_EQ(Run()->dungeonPartyMembers[1]->IdKey, "PC2");
    EXPECT_EQ(mode->Value(), CombatMode::EventVaultreach);
    ASSERT_TRUE(gateway.runFile) << "the run is saved at its start";
    ASSERT_EQ(record->Dungeons().size(), 1u);
    const auto& counted = record->Dungeons()[0];
    // The run must point at the very record object that is counted, not a copy, or later fails and
    // flights would be counted where nobody reads them.
    EXPECT_EQ(Run()->PartyInfo, counted);
    EXPECT_EQ(counted->Attempts, 1);
    EXPECT_FALSE(counted->Dirty) << "the paid start wrote the record";
}

// Runs three refusals in a row on one dungeon record. Keys, held run, run file and combat mode
// must be as before after each one, while the attempts add up.
TEST_F(EventRunFixture, AStartThatCannotBePaidAnswersNotAvailableAndSpendsNothing) {
    struct Case {
        const char* what;
        int balance;
        int cost;
        bool failWrite;
    };
    // A cost of 0 is charged as 1 by the gateway, so an empty balance cannot pay for it. The third
    // case has keys enough (5 against 1) and fails in the write alone.
    for (const Case& c : {Case{"too few keys", 2, 3, false}, Case{"a cost of 0 with no keys", 0, 0, false},
                          Case{"the keys and record write fails", 5, 1, true}}) {
        SetBalance(c.balance);
        current->RunCost = c.cost;
        gateway.failStart = c.failWrite;
        answers.raises.clear();
        Start(dungeon);
        ASSERT_EQ(answers.raises.size(), 1u) << c.what;
        EXPECT_EQ(std::get<0>(answers.raises[0]), DungeonStartResult::NotAvailable) << c.what;
        EXPECT_EQ(Balance(), c.balance) << c.what;
        EXPECT_FALSE(Run()) << c.what;
        EXPECT_FALSE(gateway.runFile) << c.what;
        EXPECT_EQ(mode->Value(), CombatMode::Questing) << c.what;
        // A start left in flight after a refusal could block the next one, so the flag must be
        // down again.
        EXPECT_FALSE(runs->StartInFlight()) << c.what;
    }
    // Every attempt is counted in memory and waits to be written.
    ASSERT_EQ(record->Dungeons().size(), 1u);
    EXPECT_EQ(record->Dungeons()[0]->Attempts, 3);
    // The record stays dirty because the refused write was the one that would have stored the
    // attempt.
    EXPECT_TRUE(record->Dungeons()[0]->Dirty);
}

// Checks both refusals that come before payment. EVD_B is refused until EVD_A has a run on record,
// and EVD_A is refused while its own rewards wait to be collected.
TEST_F(EventRunFixture, PendingRewardsOrAnUnrunPrerequisiteRefuseTheStart) {
    Start(second);
    EXPECT_EQ(std::get<0>(answers.raises.back()), DungeonStartResult::NotAvailable);
    EXPECT_TRUE(record->Dungeons().empty()) << "no record for a dungeon that cannot start";
    auto waiting = std::make_shared<PlayerEventDungeon>();
    waiting->DungeonId = "EVD_A";
    // One run satisfies the prerequisite of EVD_B, while the pending gold on the same record
    // blocks EVD_A itself.
    waiting->Runs = 1;
    waiting->PendingRewards = {Gold(5)};
    record->Dungeons().push_back(waiting);
    Start(dungeon);
    EXPECT_EQ(std::get<0>(answers.raises.back()), DungeonStartResult::PendingReward);
    // Unlike a start that cannot be paid, one refused for pending rewards is not counted as an
    // attempt.
    EXPECT_EQ(waiting->Attempts, 0);
    EXPECT_EQ(Balance(), 3);
    // Its prerequisite run, the second dungeon starts.
    Start(second);
    EXPECT_EQ(std::get<0>(answers.raises.back()), DungeonStartResult::Success);
}

TEST_F(EventRunFixture, ANewStartDiscardsARunStillHeld) {
    auto stale = std::make_shared<InstancedEventDungeon>();
    stale->EventDungeonIdKey = "EVD_A";
    // The stale run is both held and on file, as after a run that was never ended. The new start
    // must replace the first and remove the second once.
    gateway.run->Value = stale;
    gateway.runFile = stale;
    Start(dungeon);
    ASSERT_TRUE(Run());
    EXPECT_NE(Run(), stale);
    EXPECT_EQ(gateway.runRemovals, 1);
}

// ---- Restore and reload ---------------------------------------------------------

TEST_F(EventRunFixture, ASavedRunIsRestoredWithTheStatusAndAReloadOnlyRelinksIt) {
    Start(dungeon);
    Run()->CurrentRoomIndex = 2;
    // The file is a copy taken now, so it keeps room 2 whatever happens to the held run
    // afterwards.
    gateway.SaveCurrentEventDungeon(Run());
    // A restart: nothing held, the record read again from the cloud.
    gateway.run->Value = nullptr;
    mode->SetValue(CombatMode::Questing);
    auto cloud = std::make_shared<PlayerEvent>(*record);
    // Copying the event alone would share the dungeon records with the old one. A fresh copy gives
    // a different pointer, so the PartyInfo check below can tell the new record from the old.
    cloud->Dungeons() = {std::make_shared<PlayerEventDungeon>(*record->Dungeons()[0])};
    gateway.cloudRecord = cloud;
    Await(events->GetPlayerEventStatus());
    ASSERT_TRUE(Run());
    EXPECT_EQ(gateway.runLoads, 1);
    EXPECT_EQ(Run()->CurrentRoomIndex, 2);
    EXPECT_EQ(Run()->Item, dungeon);
    EXPECT_EQ(Run()->PartyInfo, cloud->Dungeons()[0]);
    EXPECT_EQ(Run()->dungeonPartyMembers[0]->Character, leader);
    EXPECT_EQ(mode->Value(), CombatMode::EventVaultreach);

    // The fight goes on in memory; a reload keeps it and follows the new record.
    const auto held = Run();
    // Memory is now at room 3 and the file still at room 2, so reading 3 after the reload proves
    // that the held run was kept.
    held->CurrentRoomIndex = 3;
    auto reread = std::make_shared<PlayerEvent>(*cloud);
    reread->Dungeons() = {std::make_shared<PlayerEventDungeon>(*cloud->Dungeons()[0])};
    gateway.cloudRecord = reread;
    Await(events->GetPlayerEventStatus());
    EXPECT_EQ(Run(), held);
    EXPECT_EQ(Run()->CurrentRoomIndex, 3);
    EXPECT_EQ(gateway.runLoads, 1) << "never read again from its file";
    EXPECT_EQ(Run()->PartyInfo, reread->Dungeons()[0]);
}

// Neither saved run may come back: one has no living member, the other names a dungeon missing
// from the event. Both the held run and the file must be gone, or the same file would be found at
// the next read.
TEST_F(EventRunFixture, ASavedRunThatCannotGoOnIsClearedNotHeld) {
    struct Case {
        const char* what;
        bool dead;
        std::string id;
    };
    for (const Case& c : {Case{"ended (no living member)", true, "EVD_A"},
                          Case{"of a dungeon the event does not hold", false, "EVD_Gone"}}) {
        auto saved = std::make_shared<InstancedEventDungeon>();
        saved->EventDungeonIdKey = c.id;
        auto member = std::make_shared<DungeonPartyMember>();
        member->IdKey = "PC1";
        // The health values are 0 of 100 for the dead member and 50 of 100 for the living one, so
        // the second case can fail only on its dungeon id.
        member->stats = {BaseStat(Stat::HP, c.dead ? 0 : 50, 100, c.dead ? 0 : 50)};
        saved->dungeonPartyMembers = {member};
        gateway.runFile = saved;
        auto known = std::make_shared<PlayerEventDungeon>();
        // The cloud record knows the dungeon in both cases, so a missing record cannot be the
        // reason for the clearing.
        known->DungeonId = c.id;
        gateway.cloudRecord = std::make_shared<PlayerEvent>(*record);
        gateway.cloudRecord->Dungeons() = {known};
        Await(events->GetPlayerEventStatus());
        EXPECT_FALSE(Run()) << c.what;
        EXPECT_FALSE(gateway.runFile) << c.what;
        EXPECT_EQ(mode->Value(), CombatMode::Questing) << c.what;
    }
}

// A failure whose write was refused exists in memory alone. The next status read brings a cloud
// record without it, so the count has to be written before that read replaces the record.
TEST_F(EventRunFixture, ACountOnlyInMemoryIsWrittenBeforeAReloadReplacesTheRecord) {
    Start(dungeon);
    gateway.failRecordWrites = true;
    Run()->CurrentRoomIndex = 1;
    runs->OnDungeonFailed();
    // OnDungeonFailed returns nothing to await, so draining the main thread lets its record write
    // finish.
    engine::MainThread::Get().Drain();
    const auto counted = record->Dungeons()[0];
    EXPECT_EQ(counted->Fails, 1);
    EXPECT_TRUE(counted->Dirty) << "its write failed";
    gateway.failRecordWrites = false;
    // The start already left a write and a call in these logs. Clearing them makes index 0 the
    // first thing the reload does.
    gateway.recordWrites.clear();
    gateway.calls.clear();
    auto stale = std::make_shared<PlayerEvent>(*record);
    stale->Dungeons() = {std::make_shared<PlayerEventDungeon>()};
    // The cloud copy has the same dungeon id but none of the counts, as if the failed write had
    // never reached it.
    stale->Dungeons()[0]->DungeonId = "EVD_A";
    gateway.cloudRecord = stale;
    Await(events->GetPlayerEventStatus());
    ASSERT_GE(gateway.calls.size(), 2u);
    EXPECT_EQ(gateway.calls[0], "UpdateEventDungeon");
    EXPECT_EQ(gateway.calls[1], "GetPlayerEventStatus");
    ASSERT_EQ(gateway.recordWrites.size(), 1u);
    EXPECT_EQ(gateway.recordWrites[0].Fails, 1);
    EXPECT_FALSE(counted->Dirty);
}

// The driver's view of the run, as the fight it begins gets it.
class OpenDriver : public EventDungeonRunDriver {
public:
    using EventDungeonRunDriver::EliteDropRoad;
    using EventDungeonRunDriver::EliteDropSource;
    using EventDungeonRunDriver::FillContext;
};

// The context is filled once and must stay right across a reload. It therefore carries a function
// that looks the record up at each call, rather than a pointer to the record of that moment.
TEST_F(EventRunFixture, TheFightReadsTheRecordThroughItsOwnerSoAReloadMidRunKeepsTheFailureRoom) {
    Start(dungeon);
    // OpenDriver makes the driver's inherited members callable from the test. The component is
    // added by hand, so its assets are bound by hand too.
    auto& driver = engine.GetScene().CreateRoot("OpenDriver").AddComponent<OpenDriver>();
    engine::AssetBinder own = binder.ForComponent(driver.TypeName());
    driver.Bind(own);
    DungeonCombatContext ctx;
    ctx.run = Run();
    driver.FillContext(ctx);
    ASSERT_TRUE(ctx.eventRecord);
    EXPECT_EQ(ctx.eventRecord(), record->Dungeons()[0]);

    // The app comes back from the background: the status is read again and
    // the records are new objects.
    auto reread = std::make_shared<PlayerEvent>(*record);
    reread->Dungeons() = {std::make_shared<PlayerEventDungeon>(*record->Dungeons()[0])};
    gateway.cloudRecord = reread;
    Await(events->GetPlayerEventStatus());
    // Guards the test itself: if both events shared one record object, the check below would pass
    // without proving anything.
    ASSERT_NE(reread->Dungeons()[0], record->Dungeons()[0]);
    EXPECT_EQ(ctx.eventRecord(), reread->Dungeons()[0]) << "the fight would write into an orphan";
}

// Drops of an elite in an event dungeon must be marked with their own source and raised on the
// event's own request, not on the one ordinary dungeons use.
TEST_F(EventRunFixture, AnElitesDropGoesDownTheEventDungeonsRoad) {
    auto& driver = engine.GetScene().CreateRoot("OpenDriver").AddComponent<OpenDriver>();
    engine::AssetBinder own = binder.ForComponent(driver.TypeName());
    driver.Bind(own);
    EXPECT_EQ(driver.EliteDropSource(), DropSource::EventDungeon);
    ASSERT_NE(driver.EliteDropRoad(), nullptr);
    EXPECT_EQ(driver.EliteDropRoad(), &Asset<GameEventDropRequest>("SE_EventDungeonDropRequest"));
    EXPECT_NE(driver.EliteDropRoad(), driver.SE_DropRequestGameEvent) << "the dungeon's road";
}

// ---- Fail and flee ------------------------------------------------------------------

TEST_F(EventRunFixture, AFailureCountsPostsTheNoticeAndReturnsToQuestingASecondLater) {
    EventRecorder<std::shared_ptr<MessageCategorizer>> notices(
        Asset<GameEventOfMessageCategorizer>("SE_AddMessageForNotification"));
    Start(dungeon);
    runs->OnDungeonFailed();
    // The count, the write and the notice are done after this drain; the mode change is not, as it
    // waits for game time.
    engine::MainThread::Get().Drain();
    EXPECT_FALSE(Run());
    EXPECT_FALSE(gateway.runFile);
    EXPECT_EQ(record->Dungeons()[0]->Fails, 1);
    ASSERT_FALSE(notices.raises.empty());
    EXPECT_EQ(std::get<0>(notices.raises.back())->SubCategory, MessageSubCategory::EventDungeon);
    EXPECT_EQ(std::get<0>(notices.raises.back())->Trigger, MessageTrigger::Death);
    EXPECT_EQ(mode->Value(), CombatMode::EventVaultreach);
    // Six frames of 0.25 make 1.5 seconds, past the one second delay.
    Frames(6);
    EXPECT_EQ(mode->Value(), CombatMode::Questing);
}

// A flight raises Fled and leaves Fails alone. A second call with no run held still removes the
// file, but must not count another flight.
TEST_F(EventRunFixture, AFlightCountsAndEndsTheRunAndWithNoRunOnlyTheFileGoes) {
    Start(dungeon);
    runs->OnFleeEventDungeon();
    engine::MainThread::Get().Drain();
    EXPECT_FALSE(Run());
    EXPECT_FALSE(gateway.runFile);
    EXPECT_EQ(record->Dungeons()[0]->Fled, 1);
    EXPECT_EQ(record->Dungeons()[0]->Fails, 0);
    EXPECT_EQ(gateway.recordWrites.back().Fled, 1) << "the count is written at once";
    Frames(6);
    EXPECT_EQ(mode->Value(), CombatMode::Questing);
    // Taken after the first flight, so the second call is measured by itself as exactly one more
    // removal.
    const int removals = gateway.runRemovals;
    runs->OnFleeEventDungeon();
    EXPECT_EQ(gateway.runRemovals, removals + 1);
    EXPECT_EQ(record->Dungeons()[0]->Fled, 1);
}

// The event's end is heard by its schedule; the run it leaves behind is fled
// and counted by the runs, which a status is no reason to keep.
TEST_F(EventRunFixture, TheEventsEndFleesAHeldRunAndCountsIt) {
    Start(dungeon);
    ASSERT_TRUE(Run());
    // The event's times still say it is running, so the raise alone is what ends it here.
    Asset<GameEvent>("SE_EventEnded").Raise();
    engine::MainThread::Get().Drain();
    EXPECT_FALSE(Run());
    EXPECT_FALSE(gateway.runFile);
    EXPECT_EQ(record->Dungeons()[0]->Fled, 1);
    EXPECT_EQ(status->Status, EventStatus::Ended);
}

// The developer panel's start joins first when the player is not in the
// event, then starts the first open dungeon with the keys the join paid.
TEST_F(EventRunFixture, TheDeveloperStartJoinsTheEventFirstAndStartsTheFirstOpenDungeon) {
    // Takes back the participation the fixture set up, so the developer start finds an event that
    // can be joined but is not.
    status->PlayerEvent = nullptr;
    status->Status = EventStatus::Avaialable;
    gateway.cloudRecord = std::make_shared<PlayerEvent>();  // what the join's reload finds
    gateway.cloudRecord->EventId = "EV_Now";
    // With no keys left, the start can succeed only if the join has paid its free keys first.
    SetBalance(0);
    Asset<GameEvent>("SE_DebugStartEventDungeon").Raise();
    engine::MainThread::Get().Drain();
    ASSERT_TRUE(Run());
    // The joined record has no runs, so EVD_B is still closed behind EVD_A and the first open
    // dungeon is EVD_A.
    EXPECT_EQ(Run()->EventDungeonIdKey, "EVD_A");
    EXPECT_EQ(status->Status, EventStatus::Participating);
    // Three free keys less the run cost of 1 leave 2.
    EXPECT_EQ(Balance(), config->EventConfig.FreeKeysPerEvent - 1) << "the join's free keys paid the start";
}

// The wait runs on scaled game time. Twenty frames at scale 0 would be 5 seconds of real time and
// must not end it; once the scale is back at 1, 1.5 seconds do.
TEST_F(EventRunFixture, TheReturnToQuestingWaitsWhileTheGameIsPaused) {
    Start(dungeon);
    runs->OnFleeEventDungeon();
    engine.GetTime().setTimeScale(0.0f);
    Frames(20);
    EXPECT_EQ(mode->Value(), CombatMode::EventVaultreach);
    engine.GetTime().setTimeScale(1.0f);
    Frames(6);
    EXPECT_EQ(mode->Value(), CombatMode::Questing);
}

// ---- Completion ---------------------------------------------------------------------

TEST_F(EventRunFixture, ACompletionCountsRollsThePendingRewardsAndMergesTheGachaChests) {
    EventRecorder<RenownEarningType> renown(Asset<GameEventOfRenownEarningType>("SE_EarnRenownRequest"));
    EventRecorder<> updated(Asset<GameEvent>("SE_CurrentEventDungeonUpdated"));
    // A boost other than the default shows that the player's own value reaches the rolls.
    record->EventChestBoost = 2.5f;
    Start(dungeon);
    // Two Gacha chests with gold between them: the chests merge into the first one's place as 2 +
    // 3 = 5, and the gold follows, so three rolls become two pending rewards.
    queued = {Gacha(2), Gold(40), Gacha(3)};
    Await(runs->OnCurrentDungeonCompleted());
    const auto counted = record->Dungeons()[0];
    EXPECT_EQ(counted->Runs, 1);
    ASSERT_EQ(counted->PendingRewards.size(), 2u);
    const auto chest = std::dynamic_pointer_cast<TreasureChestReward>(counted->PendingRewards[0]->RewardItem());
    ASSERT_TRUE(chest);
    EXPECT_EQ(chest->Quantity, 5);
    EXPECT_EQ(counted->PendingRewards[1]->RewardType, RewardType::Gold);
    ASSERT_EQ(rolls.size(), 3u);
    EXPECT_EQ(rolls[0].runId, "EVD_A");
    EXPECT_EQ(rolls[0].tier, 2);
    EXPECT_FLOAT_EQ(rolls[0].chestBoost, 2.5f);
    // The table id comes from the event, set in AddEvent, not from the dungeon's slots.
    EXPECT_EQ(rolls[0].gachaTableId, "GachaDrop");
    // The rewards reached the cloud with the count.
    ASSERT_FALSE(gateway.recordWrites.empty());
    EXPECT_EQ(gateway.recordWrites.back().PendingRewards.size(), 2u);
    EXPECT_EQ(gateway.recordWrites.back().Runs, 1);
    ASSERT_EQ(renown.raises.size(), 1u);
    // The record had no runs before this one, so it earns the first-time renown.
    EXPECT_EQ(std::get<0>(renown.raises[0]), RenownEarningType::CompleteDungeonFirstTime);
    EXPECT_FALSE(gateway.runFile);
    EXPECT_EQ(updated.raises.size(), 1u);
    // The run stays held (reset) for the rewards modal.
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Run()->dungeonPartyMembers.empty());
    EXPECT_EQ(Run()->CurrentRoomIndex, -1);
}

// With nothing to collect there is no rewards modal to hold the run for, so it is released at once
// and questing returns after the usual delay.
TEST_F(EventRunFixture, ACompletionThatRollsNothingStillEndsTheRunAndReturnsToQuesting) {
    Start(dungeon);
    Await(runs->OnCurrentDungeonCompleted());
    EXPECT_EQ(record->Dungeons()[0]->Runs, 1);
    EXPECT_TRUE(record->Dungeons()[0]->PendingRewards.empty());
    EXPECT_FALSE(Run());
    EXPECT_FALSE(gateway.runFile);
    Frames(6);
    EXPECT_EQ(mode->Value(), CombatMode::Questing);
    // The next start of the same dungeon is not refused.
    Start(dungeon);
    // An empty pending list does not count as waiting rewards, and two keys are left to pay with.
    EXPECT_EQ(std::get<0>(answers.raises.back()), DungeonStartResult::Success);
}

// ---- Pending rewards taken elsewhere ----------------------------------------------

TEST_F(EventRunFixture, APendingGearSoldElsewhereLeavesTheRecordAndTheCloud) {
    EventRecorder<std::shared_ptr<PlayerEventDungeon>> announced(
        Asset<GameEventOfPlayerEventDungeon>("SE_PlayerEventDungeonUpdated"));
    Start(dungeon);
    auto gear = std::make_shared<GearReward>();
    gear->Item = std::make_shared<InstancedItem>();
    gear->Item->UniqueId = "G1";
    // The gear sits beside gold, so the test can see that just the matching entry is removed.
    queued = {Reward(gear, RewardType::Gear), Gold(3)};
    Await(runs->OnCurrentDungeonCompleted());
    gateway.recordWrites.clear();
    // A separate object with the same UniqueId: the match must go by id, as the item sold need not
    // be the instance held in the reward.
    auto sold = std::make_shared<InstancedItem>();
    sold->UniqueId = "G1";
    runs->OnInstancedItemRemoved(sold);
    engine::MainThread::Get().Drain();
    const auto counted = record->Dungeons()[0];
    ASSERT_EQ(counted->PendingRewards.size(), 1u);
    EXPECT_EQ(counted->PendingRewards[0]->RewardType, RewardType::Gold);
    ASSERT_EQ(gateway.recordWrites.size(), 1u) << "written, so the gear never comes back";
    EXPECT_EQ(gateway.recordWrites[0].PendingRewards.size(), 1u);
    ASSERT_EQ(announced.raises.size(), 1u);
    EXPECT_EQ(std::get<0>(announced.raises[0]), counted);
    // A gear that is not pending changes nothing.
    auto unknown = std::make_shared<InstancedItem>();
    unknown->UniqueId = "G2";
    runs->OnInstancedItemRemoved(unknown);
    EXPECT_EQ(announced.raises.size(), 1u);
}

}  // namespace
}  // namespace vr::test
