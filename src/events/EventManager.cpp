/*
 * Keeps the event schedule and the player's status in step with the gateway and turns changes into
 * notices. LoadAll runs the schedule, the status and the due keys in that order, because each step
 * reads what the one before left in the shared holders. A join changes the balance, the record and
 * the status itself, then runs the first two steps again. Start and end signals reload the
 * schedule only. Other event jobs are reached through Neighbours, whose unset entries are skipped,
 * and alive_ is tested after an await before members are touched again.
 */
#include "events/EventManager.h"

#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "events/EventParts.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Asset.h"
#include "progress/records/MetricCategory.h"

#include <algorithm>

namespace vr {

void EventManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SE_DungeonEventsUpdated", SE_DungeonEventsUpdated);
    b.Field("SE_PlayerEventStatusUpdated", SE_PlayerEventStatusUpdated);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    b.Field("SE_RequestRemoveMessageByCategorizer", SE_RequestRemoveMessageByCategorizer);
    b.Field("SE_RequestRemoveEventMessagesNotEqualTo", SE_RequestRemoveEventMessagesNotEqualTo);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_DungeonEventDisplayNameResponse", SE_DungeonEventDisplayNameResponse);
    b.Field("SE_RequestJoinCurrentEvent", SE_RequestJoinCurrentEvent);
    b.Field("SE_RequestDungeonEventDisplayName", SE_RequestDungeonEventDisplayName);
    b.Field("SE_EventStarted", SE_EventStarted);
    b.Field("SE_EventEnded", SE_EventEnded);
    b.Field("SE_ServerTimeOffsetUpdated", SE_ServerTimeOffsetUpdated);
}

void EventManager::OnEnable() {
    // The listeners are added on the first enable only; later ones just switch them on again, so
    // no signal is handled twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestJoinCurrentEvent, [this] {
            [](EventManager* self) -> engine::FireAndForget { co_await self->JoinCurrentEvent(); }(this);
        });
        listeners_.Add(&SE_RequestDungeonEventDisplayName, [this](const std::string& id) {
            // The id is taken by value: the coroutine outlives this call, and a reference to the
            // raised string could dangle after the first await.
            [](EventManager* self, std::string eventId) -> engine::FireAndForget {
                co_await self->OnRequestDungeonEventDisplayName(std::move(eventId));
            }(this, id);
        });
        listeners_.Add(&SE_EventEnded, [this] {
            [](EventManager* self) -> engine::FireAndForget { co_await self->OnEventEnded(); }(this);
        });
        listeners_.Add(&SE_ServerTimeOffsetUpdated, [this] {
            // Before the start-up step the schedule has nothing to show yet.
            if (started_) {
                [](EventManager* self) -> engine::FireAndForget { co_await self->LoadAll(); }(this);
            }
        });
        listeners_.Add(&SE_EventStarted, [this] {
            [](EventManager* self) -> engine::FireAndForget { co_await self->OnEventStarted(); }(this);
        });
    }
    listeners_.Enable();
}

void EventManager::OnDisable() {
    listeners_.Disable();
}

IDataSource* EventManager::Gateway() const {
    return event_parts::Gateway(CurrentDataSource);
}

std::shared_ptr<DungeonEvent> EventManager::CurrentEvent() const {
    return SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
}

std::shared_ptr<DungeonEvent> EventManager::PreviousEvent() const {
    return SO_DungeonEvents ? SO_DungeonEvents->PreviousEvent() : nullptr;
}

std::int64_t EventManager::NowSeconds() const {
    return event_parts::NowSeconds(SO_FirebasePlayerData);
}

void EventManager::PostEventNotice(const MessageKey& key) const {
    event_parts::PostNotice(SE_AddMessageForNotification, key);
}

void EventManager::NoticeEventStarted(const DungeonEvent& current) const {
    // A player already taking part is never invited again: the notice a join
    // could not remove (it was not posted yet) goes now instead.
    if (SO_PlayerEventStatus && SO_PlayerEventStatus->TakesPartIn(current.IdKey)) {
        RemoveEventNotice(message_keys::EventStarted);
    } else {
        PostEventNotice(message_keys::EventStarted);
    }
}

void EventManager::RemoveEventNotice(const MessageKey& key) const {
    event_parts::RemoveNotice(SE_RequestRemoveMessageByCategorizer, key);
}

// Calls made during a load are merged into one more pass: three calls during the first pass give
// two passes in all, not four. Such a caller returns at once, before the data it asked for is
// loaded.
engine::Task<void> EventManager::LoadAll() {
    started_ = true;
    if (loadInFlight_) {
        loadAgain_ = true;
        co_return;
    }
    loadInFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    do {
        // Cleared before the first await, so a request arriving at any point of this pass still
        // brings another one.
        loadAgain_ = false;
        co_await LoadEventData();
        if (!IsAlive(alive)) {
            co_return;
        }
        // Needs the schedule just loaded, since the notices depend on which event is current. The
        // key award then needs both the current event and the record read here.
        co_await GetPlayerEventStatus();
        if (!IsAlive(alive)) {
            co_return;
        }
        if (Neighbours.AwardPendingKeys) {
            co_await Neighbours.AwardPendingKeys();
            if (!IsAlive(alive)) {
                co_return;
            }
        }
    } while (loadAgain_);
    loadInFlight_ = false;
}

engine::Task<void> EventManager::LoadEventData() {
    IDataSource* gateway = Gateway();
    if (!gateway) {
        Debug::LogError("No data gateway; the events were not loaded.");
        co_return;
    }
    std::weak_ptr<bool> alive = alive_;
    // The schedule arrives in SO_DungeonEvents rather than as a result, so the current event can
    // be looked up only after this await.
    co_await gateway->GetDungeonEvents();
    if (!IsAlive(alive)) {
        co_return;
    }
    const auto current = CurrentEvent();
    Debug::LogFormat("Current Event = {0}", current ? current->IdKey : std::string());
    RaiseIf(SE_DungeonEventsUpdated);
}

// Replaces the player's record and then brings everything that depends on it into line: leftover
// records, pending rewards, notices, collectibles and the held run. The order matters, as later
// steps work on the record that the earlier ones kept or dropped.
engine::Task<void> EventManager::GetPlayerEventStatus() {
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_PlayerEventStatus) {
        Debug::LogError("No data gateway or status holder; the event status was not read.");
        co_return;
    }
    std::weak_ptr<bool> alive = alive_;
    // What memory changed since its last write goes out before the read
    // replaces the records.
    if (Neighbours.WriteChangedRuns) {
        co_await Neighbours.WriteChangedRuns();
        if (!IsAlive(alive)) {
            co_return;
        }
    }
    co_await gateway->GetPlayerEventStatus();
    if (!IsAlive(alive)) {
        co_return;
    }
    // Read after the await, as the gateway call refreshes the holder. A record with status Ended
    // is kept, so that a finished event's rewards stay within reach.
    const EventStatus status = SO_PlayerEventStatus->Status;
    // A record the read did not confirm belongs to neither the current nor
    // the previous event: its keys, boosts and claim must not act here.
    if (status != EventStatus::Participating && status != EventStatus::Ended && SO_PlayerEventStatus->PlayerEvent) {
        Debug::LogFormat("The event record of {0} is left over and dropped",
                         SO_PlayerEventStatus->PlayerEvent->EventId);
        SO_PlayerEventStatus->PlayerEvent.reset();
    }
    if (const auto& record = SO_PlayerEventStatus->PlayerEvent) {
        // Pending rewards are parsed right after the read, before the collectibles and the run get
        // to work with the record. Empty entries are skipped.
        for (const auto& dungeon : record->Dungeons()) {
            if (!dungeon) {
                continue;
            }
            for (const auto& item : dungeon->PendingRewards) {
                if (item) {
                    gateway->ParseRewardHistoryItem(item);
                }
            }
        }
    }
    if (const auto current = CurrentEvent()) {
        if (SE_RequestRemoveEventMessagesNotEqualTo) {
            SE_RequestRemoveEventMessagesNotEqualTo->Raise(current->IdKey);
        }
        // The previous event matters only when none is current, so a player is never told of an
        // ended event while a new one runs.
        NoticeEventStarted(*current);
    } else if (PreviousEvent()) {
        Debug::Log("Adding Event ended message");
        PostEventNotice(message_keys::EventEnded);
        RemoveEventNotice(message_keys::EventEnding);
    }
    if (Neighbours.LoadCollectibles) {
        Neighbours.LoadCollectibles();
    }
    if (Neighbours.FollowStatus) {
        co_await Neighbours.FollowStatus();
        if (!IsAlive(alive)) {
            co_return;
        }
    }
    // Raised last, so listeners find the record, the collectibles and the run already settled.
    RaiseIf(SE_PlayerEventStatusUpdated);
}

// Joins in two stages: the free keys are added and written first, and only a stored write creates
// the record and sets the status. A failed write therefore leaves no half-joined player, only keys
// to take back.
engine::Task<bool> EventManager::JoinCurrentEvent() {
    const auto current = CurrentEvent();
    if (!current || !SO_FirebasePlayerData || !SO_PlayerEventStatus) {
        co_return false;
    }
    // Both tests are needed: the status turns Participating only after the write, and until then
    // the flag alone stops a second join from adding the free keys again.
    if (joinInFlight_ || SO_PlayerEventStatus->Status == EventStatus::Participating) {
        Debug::LogFormat("Already joining or in the event {0}; no keys are added", current->IdKey);
        co_return false;
    }
    joinInFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    // A negative setting counts as 0, so a join can never take keys away.
    const std::int32_t freeKeys =
        SO_VersionConfig && SO_VersionConfig->Value ? std::max(0, SO_VersionConfig->Value->EventConfig.FreeKeysPerEvent)
                                                    : 0;
    auto& data = *SO_FirebasePlayerData->Value();
    // Raised before the write because WriteKeyBalance receives no balance, only the award time.
    // Without that neighbour ok stays false and the join is undone below.
    data.EventKeyBalance = ClampToInt32(static_cast<double>(data.EventKeyBalance) + freeKeys);
    const std::int64_t joinedAt = NowSeconds();
    bool ok = false;
    if (Neighbours.WriteKeyBalance) {
        ok = co_await Neighbours.WriteKeyBalance(0, true);
    }
    if (!IsAlive(alive)) {
        co_return false;
    }
    if (!ok) {
        // Not joined: the free keys go with the next join that is written.
        auto& again = *SO_FirebasePlayerData->Value();
        // The free keys are subtracted instead of the old balance being put back, so changes made
        // during the write survive. From 5 with 3 free keys the balance is 8; if 2 are spent
        // meanwhile it is 6, and this leaves 3, which is 5 less the 2 spent. The data is fetched
        // anew in case it was replaced during the await.
        again.EventKeyBalance = ClampToInt32(static_cast<double>(again.EventKeyBalance) - freeKeys);
        Debug::LogErrorFormat("Joining the event {0} was not stored", current->IdKey);
        joinInFlight_ = false;
        co_return false;
    }
    auto record = std::make_shared<PlayerEvent>();
    record->EventId = current->IdKey;
    // Starts the clock for earned keys at the join. A 0 here would make AwardPendingKeys treat the
    // record as never awarded and pay a key at once.
    record->LastKeyAwardedTime = joinedAt;
    SO_PlayerEventStatus->PlayerEvent = record;
    SO_PlayerEventStatus->Status = EventStatus::Participating;
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::EventsEntered, 1);
    }
    RemoveEventNotice(message_keys::EventStarted);
    co_await LoadEventData();
    if (!IsAlive(alive)) {
        // Still true with the component gone, because the join was stored before the reload began.
        co_return true;
    }
    co_await GetPlayerEventStatus();
    if (IsAlive(alive)) {
        // Held until the reload is over, so a status changed by the read cannot let a second join
        // in halfway.
        joinInFlight_ = false;
    }
    co_return true;
}

engine::Task<void> EventManager::OnRequestDungeonEventDisplayName(std::string eventId) {
    IDataSource* gateway = Gateway();
    if (!gateway) {
        co_return;
    }
    std::weak_ptr<bool> alive = alive_;
    const auto event = co_await gateway->GetDungeonEventById(std::move(eventId));
    // An id that finds no event raises no response, so a requester must not count on getting one.
    if (IsAlive(alive) && event && SE_DungeonEventDisplayNameResponse) {
        SE_DungeonEventDisplayNameResponse->Raise(event->DisplayNameKey);
    }
}

// Loads the schedule but not the status, so the notice is decided by the status already in memory.
engine::Task<void> EventManager::OnEventStarted() {
    std::weak_ptr<bool> alive = alive_;
    co_await LoadEventData();
    if (!IsAlive(alive)) {
        co_return;
    }
    const auto current = CurrentEvent();
    if (current) {
        NoticeEventStarted(*current);
    } else {
        // The signal can come while the loaded schedule shows no current event; the notice is then
        // posted without asking whether the player takes part.
        PostEventNotice(message_keys::EventStarted);
    }
    if (current && SE_RequestRemoveEventMessagesNotEqualTo) {
        SE_RequestRemoveEventMessagesNotEqualTo->Raise(current->IdKey);
    }
}

engine::Task<void> EventManager::OnEventEnded() {
    if (Neighbours.EndRun) {
        Neighbours.EndRun();
    }
    if (SO_PlayerEventStatus && SO_PlayerEventStatus->Status == EventStatus::Participating) {
        // Set in memory without waiting for a status read. Ended also passes the check in
        // JoinCurrentEvent, so the player can join the next event.
        SO_PlayerEventStatus->Status = EventStatus::Ended;
    }
    PostEventNotice(message_keys::EventEnded);
    RemoveEventNotice(message_keys::EventEnding);
    RemoveEventNotice(message_keys::EventStarted);
    // Comes last: the run and the notices are dealt with even when the gateway is slow or absent.
    co_await LoadEventData();
}

}  // namespace vr
