/*
 * Carries an event dungeon run through its life: paid start, restore after a restart, failure,
 * flight, completion and the collection of its rewards. Requests arrive as events; the run lives
 * in SO_CurrentEventDungeon and in a saved file, while counters and pending rewards live on the
 * player's dungeon record, which is marked dirty until a write succeeds. Work that waits on the
 * gateway runs as coroutines, so after a wait they test that this object still exists, and often
 * that the same run is still held, before touching members. startInFlight_ and completing_ keep a
 * second request from overlapping the first. The end of a run removes the file and, after a short
 * delay, returns the combat mode to Questing.
 */
#include "events/EventDungeonRuns.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/DungeonManagerParts.h"
#include "dungeons/PendingRewardMatchers.h"
#include "dungeons/RunParty.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "events/EventParts.h"
#include "events/records/InstancedEventDungeon.h"
#include "framework/CombatModeVariable.h"
#include "framework/SubscreenName.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Random.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"

#include <algorithm>
#include <array>
#include <exception>

namespace vr {

using namespace dungeon_manager_parts;

namespace {

// Gives an empty key when the run has lost its Item, so the callers can log and notify without
// testing for it.
std::string NameKeyOf(const InstancedEventDungeon& run) {
    return run.Item ? run.Item->DisplayNameKey : std::string();
}

}  // namespace

void EventDungeonRuns::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_NpcCategories", SO_NpcCategories);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    b.Field("SE_EarnRenownRequest", SE_EarnRenownRequest);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_RequestRemoveMusicOverride", SE_RequestRemoveMusicOverride);
    b.Field("SE_RequestReloadCurrentFilter", SE_RequestReloadCurrentFilter);
    b.Field("SE_CurrentEventDungeonUpdated", SE_CurrentEventDungeonUpdated);
    b.Field("SE_RequestSetSubscreenByName", SE_RequestSetSubscreenByName);
    b.Field("SE_DungeonStartResult", SE_DungeonStartResult);
    b.Field("SE_PlayerEventDungeonUpdated", SE_PlayerEventDungeonUpdated);
    b.Field("SE_RequestStartEventDungeon", SE_RequestStartEventDungeon);
    b.Field("SE_EventDungeonFailed", SE_EventDungeonFailed);
    b.Field("SE_FleeEventDungeon", SE_FleeEventDungeon);
    b.Field("SE_EventDungeonCompleted", SE_EventDungeonCompleted);
    b.Field("SE_IRewardCollected", SE_IRewardCollected);
    b.Field("SE_InstancedEnchantRemoved", SE_InstancedEnchantRemoved);
    b.Field("SE_InstancedItemRemoved", SE_InstancedItemRemoved);
    b.Field("SE_DebugStartEventDungeon", SE_DebugStartEventDungeon);
}

void EventDungeonRuns::OnEnable() {
    // Handlers are added on the first enable only; later enables just switch the same set back on,
    // so no handler is registered twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestStartEventDungeon, [this](const std::shared_ptr<EventDungeon>& dungeon) {
            // The coroutine takes self and the dungeon as parameters, not captures: parameters are
            // kept in the coroutine frame, while captures would die with the temporary lambda at
            // its first suspension.
            [](EventDungeonRuns* self, std::shared_ptr<EventDungeon> d) -> engine::FireAndForget {
                co_await self->StartDungeon(std::move(d));
            }(this, dungeon);
        });
        listeners_.Add(&SE_DebugStartEventDungeon, [this] {
            [](EventDungeonRuns* self) -> engine::FireAndForget {
                // Taken before the wait, because self may no longer be read afterwards unless this
                // still reports it alive.
                std::weak_ptr<bool> alive = self->alive_;
                // The debug start joins the event first when needed, since StartDungeon refuses a
                // player whose status is not Participating.
                if (self->SO_PlayerEventStatus && self->SO_PlayerEventStatus->Status != EventStatus::Participating &&
                    self->JoinCurrentEvent) {
                    co_await self->JoinCurrentEvent();
                    if (!IsAlive(alive)) {
                        co_return;
                    }
                }
                if (std::shared_ptr<EventDungeon> dungeon = self->FirstOpenDungeon()) {
                    co_await self->StartDungeon(std::move(dungeon));
                } else {
                    Debug::LogWarning("No event dungeon can start now");
                }
            }(this);
        });
        listeners_.Add(&SE_EventDungeonFailed, [this] { OnDungeonFailed(); });
        listeners_.Add(&SE_FleeEventDungeon, [this] { OnFleeEventDungeon(); });
        listeners_.Add(&SE_EventDungeonCompleted, [this] {
            [](EventDungeonRuns* self) -> engine::FireAndForget { co_await self->OnCurrentDungeonCompleted(); }(this);
        });
        listeners_.Add(&SE_IRewardCollected, [this](const std::shared_ptr<IReward>& r) { OnIRewardCollected(r); });
        listeners_.Add(&SE_InstancedEnchantRemoved,
                       [this](const std::shared_ptr<InstancedEnchantItem>& e) { OnInstancedEnchantRemoved(e); });
        listeners_.Add(&SE_InstancedItemRemoved,
                       [this](const std::shared_ptr<InstancedItem>& i) { OnInstancedItemRemoved(i); });
    }
    listeners_.Enable();
}

void EventDungeonRuns::OnDisable() {
    listeners_.Disable();
}

IDataSource* EventDungeonRuns::Gateway() const {
    return event_parts::Gateway(CurrentDataSource);
}

std::shared_ptr<DungeonEvent> EventDungeonRuns::CurrentEvent() const {
    return SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
}

engine::Random& EventDungeonRuns::Draws() const {
    // An assigned RandomSource takes the place of the game's generator, which makes the draws of
    // Reset controllable from outside.
    return RandomSource ? *RandomSource : engine::Random::Game();
}

std::shared_ptr<PlayerEventDungeon> EventDungeonRuns::DungeonRecord(const std::string& dungeonId) const {
    // Gives null both without a status asset and when the player has no record for the id; callers
    // treat the two alike.
    return SO_PlayerEventStatus ? SO_PlayerEventStatus->DungeonRecord(dungeonId) : nullptr;
}

void EventDungeonRuns::RaiseStartResult(DungeonStartResult result) const {
    if (SE_DungeonStartResult) {
        SE_DungeonStartResult->Raise(result);
    }
}

void EventDungeonRuns::RemoveRunFile() const {
    if (IDataSource* gateway = Gateway()) {
        gateway->RemoveCurrentEventDungeon();
    }
}

void EventDungeonRuns::ClearHeldRun() {
    if (SO_CurrentEventDungeon) {
        SO_CurrentEventDungeon->Value = nullptr;
    }
}

void EventDungeonRuns::PostRunNotice(MessageTrigger trigger, const std::string& nameKey) const {
    if (!SE_AddMessageForNotification) {
        return;
    }
    // Every trigger other than Death selects the completion message.
    const MessageKey& key = trigger == MessageTrigger::Death ? message_keys::EventDungeonRunDeath
                                                             : message_keys::EventDungeonRunComplete;
    SE_AddMessageForNotification->Raise(key.Categorizer(nameKey));
}

// Writes one record and keeps its Dirty flag in step with the outcome. The record is held by value
// so that it outlives the wait, and after the wait no member of this object is touched, which is
// why callers can start it without waiting for it.
engine::Task<void> EventDungeonRuns::WriteDungeonRecord(std::shared_ptr<PlayerEventDungeon> record) {
    IDataSource* gateway = Gateway();
    if (!record || !gateway) {
        co_return;
    }
    // Set before the write, so a refused or throwing write leaves the record marked for
    // WriteDirtyRecords to try again.
    record->Dirty = true;
    // Stays false when the gateway throws, so an exception counts the same as a refused write.
    bool written = false;
    try {
        written = co_await gateway->UpdateEventDungeon(record);
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("The event dungeon record {0} was not written: {1}", record->DungeonId, error.what());
    }
    // A change made while the write was on the way keeps the record dirty.
    if (written) {
        record->Dirty = false;
    }
}

// Retries the writes that failed or were put off, one after another. The Participating status is
// tested once at the start, not again between records.
engine::Task<void> EventDungeonRuns::WriteDirtyRecords() {
    if (!SO_PlayerEventStatus || !SO_PlayerEventStatus->PlayerEvent ||
        SO_PlayerEventStatus->Status != EventStatus::Participating) {
        co_return;
    }
    const std::shared_ptr<PlayerEvent> event = SO_PlayerEventStatus->PlayerEvent;
    std::weak_ptr<bool> alive = alive_;
    // Loops over a copy of the list, because StartDungeon may append a record while a write is
    // awaited and that would invalidate the iterators.
    for (const auto& record : std::vector<std::shared_ptr<PlayerEventDungeon>>(event->Dungeons())) {
        if (record && record->Dirty) {
            Debug::LogFormat("The event dungeon record {0} changed since its last write; written again",
                             record->DungeonId);
            co_await WriteDungeonRecord(record);
            if (!IsAlive(alive)) {
                co_return;
            }
        }
    }
}

// Points the held run at the player's present record after the records were replaced. Otherwise
// the run would go on using an old object while the counters are raised on the new one, which
// DungeonRecord finds by id.
void EventDungeonRuns::RelinkHeldRun() {
    const std::shared_ptr<InstancedEventDungeon> run = SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
    if (!run) {
        return;
    }
    if (const std::shared_ptr<PlayerEventDungeon> record = DungeonRecord(run->EventDungeonIdKey)) {
        if (record != run->PartyInfo) {
            // The replacing record may come without its dungeon definition; it is then carried
            // over from the old record before the link to that one is dropped.
            if (run->PartyInfo && !record->Dungeon) {
                record->Dungeon = run->PartyInfo->Dungeon;
            }
            run->PartyInfo = record;
        }
    }
}

engine::Task<void> EventDungeonRuns::FollowStatus() {
    // A run already held is only relinked; loading the saved file over it could replace a fight in
    // progress with an older state.
    if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value) {
        RelinkHeldRun();
    } else if (SO_PlayerEventStatus && SO_PlayerEventStatus->Status == EventStatus::Participating) {
        co_await LoadCurrentDungeon();
    }
}

void EventDungeonRuns::EndRun() {
    // Ending a run counts as a flight, so the record's Fled goes up. The test matters because
    // OnFleeEventDungeon removes the saved file even when no run is held.
    if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value) {
        OnFleeEventDungeon();
    }
}

// ---- Start --------------------------------------------------------------

std::shared_ptr<EventDungeon> EventDungeonRuns::FirstOpenDungeon() const {
    const std::shared_ptr<DungeonEvent> current = CurrentEvent();
    if (!current) {
        return nullptr;
    }
    // Null entries are dropped here so that the sort's comparison can dereference freely, and
    // sorting this copy leaves the event's own order untouched.
    std::vector<std::shared_ptr<EventDungeon>> dungeons;
    for (const auto& dungeon : current->Dungeons()) {
        if (dungeon) {
            dungeons.push_back(dungeon);
        }
    }
    // Stability keeps the listed order among equal values: A with 2, B with 1 and C with 1 come
    // out as B, C, A.
    std::stable_sort(dungeons.begin(), dungeons.end(),
                     [](const auto& a, const auto& b) { return a->SortOrder < b->SortOrder; });
    for (const auto& dungeon : dungeons) {
        const auto record = DungeonRecord(dungeon->IdKey);
        // StartDungeon would refuse a dungeon with uncollected rewards, so the search passes on to
        // the next one.
        if (record && !record->PendingRewards.empty()) {
            continue;
        }
        if (!IsBlankId(dungeon->PrereqId)) {
            // A prerequisite counts as met after one completed run; a missing record means it was
            // not completed. With Runs at 0 the dungeon is skipped, with 1 it qualifies.
            const auto prereq = DungeonRecord(dungeon->PrereqId);
            if (!prereq || prereq->Runs <= 0) {
                continue;
            }
        }
        return dungeon;
    }
    return nullptr;
}

// Has the gateway fetch the run's parts, then tells whether the caller may go on. The result is
// not about the fetch: a thrown error is logged and can still give true. False means that this
// object is gone or that another run, or none, is held by now.
engine::Task<bool> EventDungeonRuns::LinkRunParts(std::shared_ptr<InstancedEventDungeon> run) {
    IDataSource* gateway = Gateway();
    std::weak_ptr<bool> alive = alive_;
    try {
        if (gateway) {
            co_await gateway->GetCurrentEventDungeonData();
        }
    } catch (const std::exception& error) {
        if (IsAlive(alive)) {
            Debug::LogErrorFormat("The parts of event dungeon {0} were not linked: {1}", run->EventDungeonIdKey,
                                  error.what());
        }
    }
    // The alive test must come first, since the members after it may be read only while this
    // object exists.
    co_return IsAlive(alive) && SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value == run;
}

// Checks the request, pays the keys, then builds, holds and saves the new run. Refusals are
// reported through RaiseStartResult, and the run object is created only once the payment has
// succeeded.
engine::Task<void> EventDungeonRuns::StartDungeon(std::shared_ptr<EventDungeon> dungeon) {
    if (!dungeon) {
        co_return;
    }
    std::shared_ptr<PlayerEventDungeon> record = DungeonRecord(dungeon->IdKey);
    // Completion replaces the whole PendingRewards list, so a new run over uncollected rewards
    // would end by overwriting them.
    if (record && !record->PendingRewards.empty()) {
        RaiseStartResult(DungeonStartResult::PendingReward);
        co_return;
    }
    // Set only while a payment is awaited. Without it a second tap in that time would pay for a
    // second run.
    if (startInFlight_) {
        Debug::LogWarning("An event dungeon start is already on its way; this one is refused");
        RaiseStartResult(DungeonStartResult::NotAvailable);
        co_return;
    }
    // A run still held is dropped here without counting as failed or fled; neither call touches
    // its record.
    if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value) {
        RemoveRunFile();
        ClearHeldRun();
    }
    RaiseIf(SE_RequestRemoveMusicOverride);
    // The event stays null unless the player is Participating, so the combined test below also
    // refuses those who have not joined.
    const std::shared_ptr<PlayerEvent> event =
        SO_PlayerEventStatus && SO_PlayerEventStatus->Status == EventStatus::Participating
            ? SO_PlayerEventStatus->PlayerEvent
            : nullptr;
    const std::shared_ptr<DungeonEvent> current = CurrentEvent();
    IDataSource* gateway = Gateway();
    const std::shared_ptr<CharacterParty> party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    const std::shared_ptr<PlayerCharacter> active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // All of these are dereferenced further down without another test, so they are settled before
    // any keys are spent.
    if (!event || !current || !gateway || !party || !active || !SO_CurrentEventDungeon) {
        Debug::LogWarningFormat("Event dungeon {0} cannot start: no joined current event or no party", dungeon->IdKey);
        RaiseStartResult(DungeonStartResult::NotAvailable);
        co_return;
    }
    if (!record) {
        // The prerequisite is tested only when the player has no record of this dungeon yet; an
        // existing record skips it.
        if (!IsBlankId(dungeon->PrereqId)) {
            const std::shared_ptr<PlayerEventDungeon> prereq = DungeonRecord(dungeon->PrereqId);
            if (!prereq || prereq->Runs <= 0) {
                RaiseStartResult(DungeonStartResult::NotAvailable);
                co_return;
            }
        }
        record = std::make_shared<PlayerEventDungeon>();
        record->DungeonId = dungeon->IdKey;
        record->Dungeon = dungeon;
        // Appended to the player's event so that DungeonRecord can find it by id later, when the
        // run fails, is fled or completes.
        event->Dungeons().push_back(record);
    }
    record->Attempts = CountUp(record->Attempts);
    record->Dungeon = dungeon;
    record->Dirty = true;
    // A run costs at least one key: a RunCost of 0 or below becomes 1, while 3 stays 3.
    const std::int32_t cost = std::max(current->RunCost, 1);
    // Missing player data counts as a balance of 0, which is always below the cost and so refuses
    // the start.
    const std::int32_t balance = SO_FirebasePlayerData ? SO_FirebasePlayerData->Value()->EventKeyBalance : 0;
    if (balance < cost) {
        Debug::LogFormat("Event dungeon {0} costs {1} keys; {2} are held", dungeon->IdKey, cost, balance);
        RaiseStartResult(DungeonStartResult::NotAvailable);
        co_return;
    }
    std::weak_ptr<bool> alive = alive_;
    startInFlight_ = true;
    bool paid = false;
    try {
        // An error and a plain refusal both leave paid false and end as NotAvailable.
        paid = co_await gateway->StartEventDungeon(record);
    } catch (const std::exception& error) {
        if (IsAlive(alive)) {
            Debug::LogErrorFormat("The keys of event dungeon {0} were not paid: {1}", dungeon->IdKey, error.what());
        }
    }
    if (!IsAlive(alive)) {
        co_return;
    }
    // Cleared before the result is looked at, so that a refused payment does not block the next
    // start.
    startInFlight_ = false;
    if (!paid) {
        RaiseStartResult(DungeonStartResult::NotAvailable);
        co_return;
    }
    // The gateway received this record along with the payment, so a paid start is taken as its
    // write.
    record->Dirty = false;
    auto run = std::make_shared<InstancedEventDungeon>();
    run->EventDungeonIdKey = dungeon->IdKey;
    run->Item = dungeon;
    run->PartyInfo = record;
    run->Reset(Draws());
    // Must precede LinkRunParts, which gives true only when this very run is the held one.
    SO_CurrentEventDungeon->Value = run;
    if (!(co_await LinkRunParts(run))) {
        co_return;
    }
    // front() below is read without a test for emptiness, so BuildRunParty has to return at least
    // the leader; active was checked for null above.
    run->dungeonPartyMembers = BuildRunParty(active, *party, CollectibleBonus(*dungeon, *party));
    for (const BaseStat& stat : run->dungeonPartyMembers.front()->stats) {
        if (stat.Stat == Stat::HP) {
            Debug::LogFormat("LEADER {0} HP", stat.current);
        }
    }
    RaiseStartResult(DungeonStartResult::Success);
    // Saved only after the party is in place, because LoadCurrentDungeon removes a saved run that
    // has no living member.
    gateway->SaveCurrentEventDungeon(run);
    if (SO_CurrentCombatMode) {
        // The mode is set before the events below are raised, so their listeners already read the
        // new value.
        SO_CurrentCombatMode->SetValue(CombatMode::EventVaultreach);
    }
    RaiseIf(SE_CurrentCombatModeUpdated);
    RaiseIf(SE_RequestUpdateCurrentTimescale);
    // An error while logging is swallowed: the run has been paid for and begun, and must not be
    // disturbed by it.
    try {
        LogRunEvent("EventDungeonStart", run->EventDungeonIdKey, EnglishName(dungeon->DisplayNameKey), nullptr);
    } catch (const std::exception&) {
    }
}

// ---- Restore ------------------------------------------------------------

engine::Task<void> EventDungeonRuns::LoadCurrentDungeon() {
    // Brings a saved run back after a restart. The file is dropped when the run is over, belongs
    // to nothing current or was already completed; otherwise the record and dungeon are linked
    // again, then the parts, the enemy and the party, and the game returns to the events screen.
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_CurrentEventDungeon) {
        co_return;
    }
    const std::shared_ptr<InstancedEventDungeon> run = gateway->LoadCurrentEventDungeon(true);
    if (!run) {
        co_return;
    }
    if (!run->AnyMembersAlive()) {
        // Ended before the app stopped (lost, or completed and reset): it is
        // cleared, never held.
        Debug::LogWarning("NO MEMBERS ALIVE, REMOVING DUNGEON");
        RemoveRunFile();
        ClearHeldRun();
        co_return;
    }
    const std::shared_ptr<PlayerEventDungeon> record = DungeonRecord(run->EventDungeonIdKey);
    const std::shared_ptr<DungeonEvent> current = CurrentEvent();
    std::shared_ptr<EventDungeon> dungeon;
    if (current) {
        // The dungeon definition is found again by id in the present event, so a run saved under
        // an event that no longer lists it finds nothing and is removed below.
        for (const auto& candidate : current->Dungeons()) {
            if (candidate && candidate->IdKey == run->EventDungeonIdKey) {
                dungeon = candidate;
                break;
            }
        }
    }
    if (!record || !dungeon) {
        Debug::LogWarningFormat("The saved event dungeon run {0} belongs to no current record or event; removed",
                                run->EventDungeonIdKey);
        RemoveRunFile();
        ClearHeldRun();
        co_return;
    }
    if (!record->PendingRewards.empty()) {
        // A completion writes its rewards before it removes the run.
        Debug::LogWarningFormat("The saved run of {0} was completed already; its rewards wait to be collected",
                                run->EventDungeonIdKey);
        RemoveRunFile();
        ClearHeldRun();
        co_return;
    }
    // The run is pointed at the live record and definition, so later changes reach the objects
    // that the rest of the game uses.
    run->PartyInfo = record;
    run->Item = dungeon;
    std::weak_ptr<bool> alive = alive_;
    // This method never assigns the held run itself, so it goes on only if the gateway's load has
    // made this run the held one.
    if (!(co_await LinkRunParts(run))) {
        co_return;
    }
    co_await RestoreEncounterEnemy(run, dungeon, *gateway, SO_NpcCategories);
    // The run may have been fled or replaced while its enemy was being restored; resuming it then
    // would switch the mode for a run that is no longer held.
    if (!IsAlive(alive) || SO_CurrentEventDungeon->Value != run) {
        co_return;
    }
    for (const auto& pending : record->PendingRewards) {
        if (pending) {
            gateway->ParseRewardHistoryItem(pending);
        }
    }
    if (SO_CurrentCombatMode) {
        SO_CurrentCombatMode->SetValue(CombatMode::EventVaultreach);
    }
    // The party and its leader are settled before the mode events go out, so listeners meet a
    // complete run.
    UpdateDungeonParty();
    EnsureRunLeader(*run);
    // CurrentRoomIndex counts from zero: index 0 is logged as room 1, index 4 as room 5.
    Debug::LogFormat("The event dungeon run {0} resumes in room {1}", run->EventDungeonIdKey,
                     run->CurrentRoomIndex + 1);
    RaiseIf(SE_CurrentCombatModeUpdated);
    RaiseIf(SE_RequestUpdateCurrentTimescale);
    if (SE_RequestSetSubscreenByName) {
        SE_RequestSetSubscreenByName->Raise(SubscreenName::EventsScreen);
    }
}

void EventDungeonRuns::UpdateDungeonParty() {
    if (const std::shared_ptr<InstancedEventDungeon> run = SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value
                                                                                   : nullptr) {
        // A missing party is passed on as null, so RefreshRunParty has to accept that.
        RefreshRunParty(*run, SO_CharacterParty ? SO_CharacterParty->Value.get() : nullptr);
    }
}

// ---- Fail and flee ------------------------------------------------------

void EventDungeonRuns::OnDungeonFailed() {
    // This local pointer keeps the run alive after ClearHeldRun drops the shared one.
    const std::shared_ptr<InstancedEventDungeon> run = SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
    if (!run) {
        return;
    }
    // Name and room are copied now, because Reset further down changes the run.
    const std::string nameKey = NameKeyOf(*run);
    const std::int64_t room = run->CurrentRoomIndex;
    try {
        LogRunEvent("EventDungeonFail", run->EventDungeonIdKey, EnglishName(nameKey), &room);
    } catch (const std::exception&) {
    }
    const std::shared_ptr<PlayerEventDungeon> record = DungeonRecord(run->EventDungeonIdKey);
    if (record) {
        record->Fails = CountUp(record->Fails);
        record->Dirty = true;
    }
    PostRunNotice(MessageTrigger::Death, nameKey);
    run->Reset(Draws());
    ClearHeldRun();
    if (IDataSource* gateway = Gateway(); gateway && SO_CharacterParty && SO_CharacterParty->Value) {
        gateway->SaveCharacterParty(SO_CharacterParty->Value, true);
    }
    // The run is gone at once, but the mode changes only a second later.
    TransitionBackToQuesting(1.0f);
    RemoveRunFile();
    RaiseIf(SE_RequestReloadCurrentFilter);
    // The counters travel with the record's next write; a dirty record is
    // written before any reload could replace it.
    if (record) {
        [](EventDungeonRuns* self, std::shared_ptr<PlayerEventDungeon> r) -> engine::FireAndForget {
            co_await self->WriteDungeonRecord(std::move(r));
        }(this, record);
    }
}

void EventDungeonRuns::OnFleeEventDungeon() {
    const std::shared_ptr<InstancedEventDungeon> run = SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
    // Without a usable run there is nothing to count or log, yet a leftover file is still removed
    // so that it cannot be restored later.
    if (!run || !run->Item || IsBlankId(run->EventDungeonIdKey)) {
        RemoveRunFile();
        return;
    }
    // Taken before Reset, since the log entry is written last and must tell the room in which the
    // player fled.
    const std::int64_t room = run->CurrentRoomIndex;
    const std::string id = run->EventDungeonIdKey;
    const std::string name =
        run->Item->DisplayNameKey.empty() ? std::string("UnknownDungeon") : EnglishName(run->Item->DisplayNameKey);
    const std::shared_ptr<PlayerEventDungeon> record = DungeonRecord(id);
    if (record) {
        record->Fled = CountUp(record->Fled);
        record->Dirty = true;
    }
    run->Reset(Draws());
    ClearHeldRun();
    TransitionBackToQuesting(1.0f);
    RemoveRunFile();
    // Written now, so a stop before the next reload loses no count.
    if (record) {
        [](EventDungeonRuns* self, std::shared_ptr<PlayerEventDungeon> r) -> engine::FireAndForget {
            co_await self->WriteDungeonRecord(std::move(r));
        }(this, record);
    }
    try {
        LogRunEvent("EventDungeonFlee", id, name, &room);
    } catch (const std::exception&) {
    }
}

void EventDungeonRuns::TransitionBackToQuesting(float delay) {
    // Any earlier countdown is stopped, so only the latest one counts: a second call half a second
    // after the first, both with a delay of 1, switches the mode at 1.5 seconds, not at 1.
    StopRoutine(backToQuesting_);
    backToQuesting_ = StartRoutine(BackToQuesting(delay));
}

engine::Routine EventDungeonRuns::BackToQuesting(float delay) {
    co_await engine::WaitForSeconds{delay};
    // When the mode is Questing already, nothing is set and no event is raised, which spares
    // listeners a needless refresh.
    if (SO_CurrentCombatMode && SO_CurrentCombatMode->Value() != CombatMode::Questing) {
        SO_CurrentCombatMode->SetValue(CombatMode::Questing);
        RaiseIf(SE_CurrentCombatModeUpdated);
        RaiseIf(SE_RequestUpdateCurrentTimescale);
    }
}

// ---- Completion -----------------------------------------------------------

engine::Task<void> EventDungeonRuns::OnCurrentDungeonCompleted() {
    // Turns a finished run into counters, renown and pending rewards. The record is written twice,
    // first with the new run count and again with the rolled rewards, and the saved file is
    // removed only after both.
    const std::shared_ptr<InstancedEventDungeon> run = SO_CurrentEventDungeon ? SO_CurrentEventDungeon->Value : nullptr;
    // The run stays held through the waits below, so without completing_ a repeated event would
    // count and reward it twice.
    if (!run || completing_) {
        co_return;
    }
    completing_ = true;
    std::weak_ptr<bool> alive = alive_;
    // Kept apart from the run, because the name and the reward slots are needed after the waits
    // and after Reset.
    const std::shared_ptr<EventDungeon> dungeon = run->Item;
    const std::string nameKey = NameKeyOf(*run);
    try {
        LogRunEvent("DungeonComplete", run->EventDungeonIdKey, EnglishName(nameKey), nullptr);
    } catch (const std::exception&) {
    }
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::EventDungeonRuns, 1);
    }
    const std::shared_ptr<PlayerEventDungeon> record = DungeonRecord(run->EventDungeonIdKey);
    if (record) {
        record->Runs = CountUp(record->Runs);
        // The count is written before the rewards are rolled, so a stop during the rolls does not
        // lose the completed run.
        co_await WriteDungeonRecord(record);
        if (!IsAlive(alive)) {
            co_return;
        }
        run->Reset(Draws());
        if (record->Dungeon) {
            try {
                LogRunEvent("EventDungeonComplete", record->DungeonId, EnglishName(record->Dungeon->DisplayNameKey),
                            nullptr);
            } catch (const std::exception&) {
            }
        }
        if (SE_EarnRenownRequest) {
            // Runs was raised above, so the first completion reads 1 here and earns the first-time
            // renown; the second reads 2 and earns the ordinary one.
            SE_EarnRenownRequest->Raise(record->Runs == 1 ? RenownEarningType::CompleteDungeonFirstTime
                                                          : RenownEarningType::CompleteDungeonRun);
        }
        std::vector<std::shared_ptr<RewardHistoryItem>> rewards;
        // Points at the one gacha entry already in rewards, into which later gacha chests are
        // merged.
        std::shared_ptr<RewardHistoryItem> gacha;
        if (dungeon && RollDungeonReward) {
            const std::shared_ptr<DungeonEvent> current = CurrentEvent();
            EventRewardRoll roll;
            // The roll's inputs are gathered once and shared by all slots, so an event change
            // during the waits cannot mix two events' tables.
            roll.runId = run->EventDungeonIdKey;
            roll.tier = dungeon->TierNumber;
            roll.gachaTableId = current ? current->GachaTableId : std::string();
            roll.gearSetId = current ? current->GearSetId : std::string();
            roll.colSetId = current ? current->ColSetId : std::string();
            roll.chestBoost = SO_PlayerEventStatus && SO_PlayerEventStatus->PlayerEvent
                                  ? SO_PlayerEventStatus->PlayerEvent->EventChestBoost
                                  : 0.0f;
            const std::array<const DungeonReward*, 3> slots{&dungeon->Reward1, &dungeon->Reward2, &dungeon->Reward3};
            for (const DungeonReward* slot : slots) {
                // An item slot without a row has nothing to roll and is passed over without the
                // warning below.
                if (slot->RewardType == DungeonRewardType::Item && !slot->Item.Row) {
                    continue;
                }
                std::shared_ptr<RewardHistoryItem> reward;
                // Caught for each slot, so one failed roll leaves its reward null and the other
                // slots are still rolled.
                try {
                    reward = co_await RollDungeonReward(*slot, roll);
                } catch (const std::exception& error) {
                    Debug::LogErrorFormat("A reward of {0} was not rolled: {1}", roll.runId, error.what());
                }
                if (!IsAlive(alive)) {
                    co_return;
                }
                if (!reward) {
                    Debug::LogWarningFormat("No reward for Reward: {0}", static_cast<int>(slot->RewardType));
                    continue;
                }
                // Stays null for other reward types, which then skip the merge and are added as
                // they are.
                const auto chest = reward->RewardType == RewardType::TreasureChest
                                       ? std::dynamic_pointer_cast<TreasureChestReward>(reward->RewardItem())
                                       : nullptr;
                if (chest && chest->Category == ChestCategory::Gacha) {
                    if (!gacha) {
                        gacha = reward;
                        rewards.push_back(reward);
                    } else if (const auto held = std::dynamic_pointer_cast<TreasureChestReward>(gacha->RewardItem())) {
                        // Gacha chests of 2 and 3 become one entry of 5. The sum is made in 64
                        // bits and then clamped, so 2147483647 plus 1 stays at 2147483647 and does
                        // not wrap.
                        held->Quantity = ClampToInt32(static_cast<std::int64_t>(held->Quantity) + chest->Quantity);
                        gacha->SetRewardItem(held);
                    }
                    continue;
                }
                rewards.push_back(std::move(reward));
            }
        }
        record->PendingRewards = std::move(rewards);
        // Has to come before RemoveRunFile: if the app stops between the two, LoadCurrentDungeon
        // finds the rewards on the record and removes the leftover run.
        co_await WriteDungeonRecord(record);
        if (!IsAlive(alive)) {
            co_return;
        }
        PostRunNotice(MessageTrigger::Complete, nameKey);
    }
    RemoveRunFile();
    completing_ = false;
    // With nothing to collect there is no modal to close: the run ends here.
    if ((!record || record->PendingRewards.empty()) && SO_CurrentEventDungeon &&
        SO_CurrentEventDungeon->Value == run) {
        // Reached only if no rewards wait and the same run is still held; with rewards pending,
        // the run stays held beyond this method.
        ClearHeldRun();
        TransitionBackToQuesting(1.0f);
    }
    RaiseIf(SE_CurrentEventDungeonUpdated);
    RaiseIf(SE_RequestReloadCurrentFilter);
}

// ---- Pending rewards taken elsewhere --------------------------------------

void EventDungeonRuns::RemovePendingMatching(const std::function<bool(const RewardHistoryItem&)>& matches, bool write) {
    // Takes one pending reward off the record that holds it, after it was collected or removed
    // elsewhere. The first match among all pending rewards is chosen, then its owner is searched
    // for; no match changes nothing.
    if (!SO_PlayerEventStatus || !SO_PlayerEventStatus->PlayerEvent) {
        return;
    }
    const auto all = SO_PlayerEventStatus->AllPendingRewards();
    const auto entry =
        std::find_if(all.begin(), all.end(), [&](const auto& pending) { return pending && matches(*pending); });
    if (entry == all.end()) {
        return;
    }
    for (const auto& record : SO_PlayerEventStatus->PlayerEvent->Dungeons()) {
        if (!record) {
            continue;
        }
        auto& list = record->PendingRewards;
        // Compares the shared pointers, not the contents, so a similar reward on another dungeon
        // is not mistaken for the chosen one.
        if (std::find(list.begin(), list.end(), *entry) == list.end()) {
            continue;
        }
        list.erase(std::remove(list.begin(), list.end(), *entry), list.end());
        record->Dirty = true;
        // Without write the record just stays dirty, to be picked up by WriteDirtyRecords.
        if (write) {
            [](EventDungeonRuns* self, std::shared_ptr<PlayerEventDungeon> r) -> engine::FireAndForget {
                co_await self->WriteDungeonRecord(std::move(r));
            }(this, record);
        }
        if (SE_PlayerEventDungeonUpdated) {
            // Raised once the list has changed, without waiting for the write to finish.
            SE_PlayerEventDungeonUpdated->Raise(record);
        }
        // One call settles one reward; further matches are left for their own events.
        return;
    }
}

void EventDungeonRuns::OnIRewardCollected(const std::shared_ptr<IReward>& reward) {
    if (reward) {
        // The three handlers differ only in how they recognise the reward; each asks for the
        // record to be written at once.
        RemovePendingMatching(MatchesCollected(reward), true);
    }
}

void EventDungeonRuns::OnInstancedEnchantRemoved(const std::shared_ptr<InstancedEnchantItem>& enchant) {
    if (enchant) {
        RemovePendingMatching(MatchesEnchant(enchant), true);
    }
}

void EventDungeonRuns::OnInstancedItemRemoved(const std::shared_ptr<InstancedItem>& item) {
    // Written as an enchant's is, so a sold or forged gear never comes back
    // with the cloud copy.
    if (item) {
        RemovePendingMatching(MatchesGear(item), true);
    }
}

}  // namespace vr
