#include "events/EventManager.h"

#include "characters/records/CharacterParty.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "data/gateway/VaultreachFileManager.h"
#include "events/records/InstancedEventDungeon.h"
#include "framework/CombatModeVariable.h"
#include "hunts/CollectibleRewardEntry.h"
#include "loot/RewardHoldings.h"
#include "loot/records/RewardHistoryItem.h"
#include "loot/records/TypedRewards.h"
#include "messages/records/MessageKeys.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Asset.h"
#include "platform/localisation/Localization.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <limits>

namespace vr {

namespace {

std::int32_t Saturated(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void EventManager::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SO_InstancedEventCollectibles", SO_InstancedEventCollectibles);
    b.Field("SO_EventCollectibleSets", SO_EventCollectibleSets);
    b.Field("SO_GachaChests", SO_GachaChests);
    b.Field("SE_DungeonEventsUpdated", SE_DungeonEventsUpdated);
    b.Field("SE_PlayerEventStatusUpdated", SE_PlayerEventStatusUpdated);
    b.Field("SE_AddMessageForNotification", SE_AddMessageForNotification);
    b.Field("SE_RequestRemoveMessageByCategorizer", SE_RequestRemoveMessageByCategorizer);
    b.Field("SE_RequestRemoveEventMessagesNotEqualTo", SE_RequestRemoveEventMessagesNotEqualTo);
    b.Field("SE_EarnRenownRequest", SE_EarnRenownRequest);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_RequestAddMessageForRewardList", SE_RequestAddMessageForRewardList);
    b.Field("SE_NewEventCollectibleReceived", SE_NewEventCollectibleReceived);
    b.Field("SE_InstancedEventCollectibleUpdated", SE_InstancedEventCollectibleUpdated);
    b.Field("SE_RenownUpdated", SE_RenownUpdated);
    b.Field("SE_GachaChestsUpdated", SE_GachaChestsUpdated);
    b.Field("SE_EventRewardsCollected", SE_EventRewardsCollected);
    b.Field("SE_DungeonEventDisplayNameResponse", SE_DungeonEventDisplayNameResponse);
    b.Field("SE_RequestJoinCurrentEvent", SE_RequestJoinCurrentEvent);
    b.Field("SE_RequestRewardEventKeys", SE_RequestRewardEventKeys);
    b.Field("SE_FirebasePlayerDataUpdated", SE_FirebasePlayerDataUpdated);
    b.Field("SE_EventKeyRequestEnded", SE_EventKeyRequestEnded);
    b.Field("SE_RequestDungeonEventDisplayName", SE_RequestDungeonEventDisplayName);
    b.Field("SE_EventStarted", SE_EventStarted);
    b.Field("SE_EventEnded", SE_EventEnded);
    b.Field("SE_ServerTimeOffsetUpdated", SE_ServerTimeOffsetUpdated);
    b.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_NpcCategories", SO_NpcCategories);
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

void EventManager::OnEnable() {
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestJoinCurrentEvent, [this] {
            [](EventManager* self) -> engine::FireAndForget { co_await self->JoinCurrentEvent(); }(this);
        });
        listeners_.Add(&SE_RequestRewardEventKeys, [this] {
            [](EventManager* self) -> engine::FireAndForget {
                std::weak_ptr<bool> alive = self->alive_;
                co_await self->AwardPendingKeys();
                if (IsAlive(alive)) {
                    self->Raise(self->SE_EventKeyRequestEnded);
                }
            }(this);
        });
        listeners_.Add(&SE_RequestDungeonEventDisplayName, [this](const std::string& id) {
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
        listeners_.Add(&SE_RequestStartEventDungeon, [this](const std::shared_ptr<EventDungeon>& dungeon) {
            [](EventManager* self, std::shared_ptr<EventDungeon> d) -> engine::FireAndForget {
                co_await self->StartDungeon(std::move(d));
            }(this, dungeon);
        });
        listeners_.Add(&SE_DebugStartEventDungeon, [this] {
            [](EventManager* self) -> engine::FireAndForget {
                std::weak_ptr<bool> alive = self->alive_;
                if (self->SO_PlayerEventStatus && self->SO_PlayerEventStatus->Status != EventStatus::Participating) {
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
            [](EventManager* self) -> engine::FireAndForget { co_await self->OnCurrentDungeonCompleted(); }(this);
        });
        listeners_.Add(&SE_IRewardCollected, [this](const std::shared_ptr<IReward>& r) { OnIRewardCollected(r); });
        listeners_.Add(&SE_InstancedEnchantRemoved,
                       [this](const std::shared_ptr<InstancedEnchantItem>& e) { OnInstancedEnchantRemoved(e); });
        listeners_.Add(&SE_InstancedItemRemoved,
                       [this](const std::shared_ptr<InstancedItem>& i) { OnInstancedItemRemoved(i); });
    }
    listeners_.Enable();
}

void EventManager::OnDisable() {
    listeners_.Disable();
}

IDataSource* EventManager::Gateway() const {
    return CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
}

std::shared_ptr<DungeonEvent> EventManager::CurrentEvent() const {
    return SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
}

std::shared_ptr<DungeonEvent> EventManager::PreviousEvent() const {
    return SO_DungeonEvents ? SO_DungeonEvents->PreviousEvent() : nullptr;
}

std::int64_t EventManager::NowSeconds() const {
    const DateTimeOffset now = SO_FirebasePlayerData ? SO_FirebasePlayerData->RealCurrentTime()
                                                     : DateTimeOffset::MinValue();
    return now.IsMinValue() ? 0 : now.ToUnixTimeSeconds();
}

void EventManager::Raise(GameEvent* event) const {
    if (event) {
        event->Raise();
    }
}

void EventManager::PostEventNotice(const MessageKey& key) const {
    if (SE_AddMessageForNotification) {
        SE_AddMessageForNotification->Raise(key.Categorizer());
    }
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
    if (SE_RequestRemoveMessageByCategorizer) {
        SE_RequestRemoveMessageByCategorizer->Raise(key.Categorizer());
    }
}

engine::Task<void> EventManager::LoadAll() {
    started_ = true;
    if (loadInFlight_) {
        loadAgain_ = true;
        co_return;
    }
    loadInFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    do {
        loadAgain_ = false;
        co_await LoadEventData();
        if (!IsAlive(alive)) {
            co_return;
        }
        co_await GetPlayerEventStatus();
        if (!IsAlive(alive)) {
            co_return;
        }
        co_await AwardPendingKeys();
        if (!IsAlive(alive)) {
            co_return;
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
    co_await gateway->GetDungeonEvents();
    if (!IsAlive(alive)) {
        co_return;
    }
    const auto current = CurrentEvent();
    Debug::LogFormat("Current Event = {0}", current ? current->IdKey : std::string());
    Raise(SE_DungeonEventsUpdated);
}

engine::Task<void> EventManager::GetPlayerEventStatus() {
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_PlayerEventStatus) {
        Debug::LogError("No data gateway or status holder; the event status was not read.");
        co_return;
    }
    std::weak_ptr<bool> alive = alive_;
    // What memory changed since its last write goes out before the read
    // replaces the records.
    co_await WriteDirtyRecords();
    if (!IsAlive(alive)) {
        co_return;
    }
    co_await gateway->GetPlayerEventStatus();
    if (!IsAlive(alive)) {
        co_return;
    }
    const EventStatus status = SO_PlayerEventStatus->Status;
    // A record the read did not confirm belongs to neither the current nor
    // the previous event: its keys, boosts and claim must not act here.
    if (status != EventStatus::Participating && status != EventStatus::Ended && SO_PlayerEventStatus->PlayerEvent) {
        Debug::LogFormat("The event record of {0} is left over and dropped",
                         SO_PlayerEventStatus->PlayerEvent->EventId);
        SO_PlayerEventStatus->PlayerEvent.reset();
    }
    if (const auto& record = SO_PlayerEventStatus->PlayerEvent) {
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
        NoticeEventStarted(*current);
    } else if (PreviousEvent()) {
        Debug::Log("Adding Event ended message");
        PostEventNotice(message_keys::EventEnded);
        RemoveEventNotice(message_keys::EventEnding);
    }
    LoadPlayerEventCollectibles();
    if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value) {
        RelinkHeldRun();
    } else if (status == EventStatus::Participating) {
        co_await LoadCurrentDungeon();
        if (!IsAlive(alive)) {
            co_return;
        }
    }
    Raise(SE_PlayerEventStatusUpdated);
}

engine::Task<bool> EventManager::WriteKeyBalance(std::int64_t lastKeyAwardedTime, bool updateLastAwarded) {
    std::weak_ptr<bool> alive = alive_;
    if (keyWriteInFlight_) {
        engine::TaskCompletionSource<void> turn;
        keyWriteQueue_.push_back(turn);
        co_await turn.GetTask();
        if (!IsAlive(alive)) {
            co_return false;
        }
    }
    keyWriteInFlight_ = true;
    bool ok = false;
    if (IDataSource* gateway = Gateway()) {
        try {
            ok = co_await gateway->UpdateEventKeyBalance(lastKeyAwardedTime, updateLastAwarded);
        } catch (const std::exception& error) {
            Debug::LogError(std::string("The event key balance was not stored: ") + error.what());
        }
    }
    if (!IsAlive(alive)) {
        co_return ok;
    }
    Raise(SE_FirebasePlayerDataUpdated);
    // The turn passes on directly, so no later caller slips in between.
    if (keyWriteQueue_.empty()) {
        keyWriteInFlight_ = false;
    } else {
        auto next = std::move(keyWriteQueue_.front());
        keyWriteQueue_.pop_front();
        next.TrySetResult();
    }
    co_return ok;
}

engine::Task<bool> EventManager::JoinCurrentEvent() {
    const auto current = CurrentEvent();
    if (!current || !SO_FirebasePlayerData || !SO_PlayerEventStatus) {
        co_return false;
    }
    if (joinInFlight_ || SO_PlayerEventStatus->Status == EventStatus::Participating) {
        Debug::LogFormat("Already joining or in the event {0}; no keys are added", current->IdKey);
        co_return false;
    }
    joinInFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    const std::int32_t freeKeys =
        SO_VersionConfig && SO_VersionConfig->Value ? std::max(0, SO_VersionConfig->Value->EventConfig.FreeKeysPerEvent)
                                                    : 0;
    auto& data = *SO_FirebasePlayerData->Value();
    data.EventKeyBalance = Saturated(static_cast<std::int64_t>(data.EventKeyBalance) + freeKeys);
    const std::int64_t joinedAt = NowSeconds();
    const bool ok = co_await WriteKeyBalance(0, true);
    if (!IsAlive(alive)) {
        co_return false;
    }
    if (!ok) {
        // Not joined: the free keys go with the next join that is written.
        auto& again = *SO_FirebasePlayerData->Value();
        again.EventKeyBalance = Saturated(static_cast<std::int64_t>(again.EventKeyBalance) - freeKeys);
        Debug::LogErrorFormat("Joining the event {0} was not stored", current->IdKey);
        joinInFlight_ = false;
        co_return false;
    }
    auto record = std::make_shared<PlayerEvent>();
    record->EventId = current->IdKey;
    record->LastKeyAwardedTime = joinedAt;
    SO_PlayerEventStatus->PlayerEvent = record;
    SO_PlayerEventStatus->Status = EventStatus::Participating;
    if (SE_RequestIncrementMetricCategory) {
        SE_RequestIncrementMetricCategory->Raise(MetricCategory::EventsEntered, 1);
    }
    RemoveEventNotice(message_keys::EventStarted);
    co_await LoadEventData();
    if (!IsAlive(alive)) {
        co_return true;
    }
    co_await GetPlayerEventStatus();
    if (IsAlive(alive)) {
        joinInFlight_ = false;
    }
    co_return true;
}

engine::Task<std::int32_t> EventManager::AwardPendingKeys() {
    const auto current = CurrentEvent();
    if (awardInFlight_ || !current || !SO_PlayerEventStatus || !SO_FirebasePlayerData ||
        !SO_PlayerEventStatus->TakesPartIn(current->IdKey)) {
        co_return 0;
    }
    const std::int32_t interval =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->EventConfig.FreeKeyInterval : 0;
    if (interval <= 0) {
        Debug::LogWarningFormat("The free event key interval is {0}; no keys are paid", interval);
        co_return 0;
    }
    const auto record = SO_PlayerEventStatus->PlayerEvent;
    const std::int64_t now = NowSeconds();
    std::int64_t keys = 0;
    std::int64_t awardedAt = now;
    if (record->LastKeyAwardedTime == 0) {
        keys = 1;
    } else {
        const std::int64_t elapsed = now - record->LastKeyAwardedTime;
        if (elapsed < interval) {
            co_return 0;
        }
        keys = elapsed / interval;
        awardedAt = now - elapsed % interval;
    }
    keys *= EventBoostFactor(record->EventKeyBoost);
    const std::int32_t paid = Saturated(keys);
    auto& data = *SO_FirebasePlayerData->Value();
    data.EventKeyBalance = Saturated(static_cast<std::int64_t>(data.EventKeyBalance) + paid);
    awardInFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    co_await WriteKeyBalance(awardedAt, true);
    if (!IsAlive(alive)) {
        co_return paid;
    }
    record->LastKeyAwardedTime = awardedAt;
    awardInFlight_ = false;
    co_return paid;
}

bool EventManager::AddEventBoosts(float keyBoost, float chestBoost) {
    const auto current = CurrentEvent();
    if (!current || !SO_PlayerEventStatus || !SO_PlayerEventStatus->TakesPartIn(current->IdKey)) {
        Debug::LogWarning("Event boosts are refused: the player takes no part in the current event");
        return false;
    }
    auto& record = *SO_PlayerEventStatus->PlayerEvent;
    record.EventKeyBoost += keyBoost;
    record.EventChestBoost += chestBoost;
    if (IDataSource* gateway = Gateway()) {
        gateway->UpdatePlayerEventBoosts(SO_PlayerEventStatus->PlayerEvent);
    }
    return true;
}

engine::Task<void> EventManager::OnRequestDungeonEventDisplayName(std::string eventId) {
    IDataSource* gateway = Gateway();
    if (!gateway) {
        co_return;
    }
    std::weak_ptr<bool> alive = alive_;
    const auto event = co_await gateway->GetDungeonEventById(std::move(eventId));
    if (IsAlive(alive) && event && SE_DungeonEventDisplayNameResponse) {
        SE_DungeonEventDisplayNameResponse->Raise(event->DisplayNameKey);
    }
}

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
        PostEventNotice(message_keys::EventStarted);
    }
    if (current && SE_RequestRemoveEventMessagesNotEqualTo) {
        SE_RequestRemoveEventMessagesNotEqualTo->Raise(current->IdKey);
    }
}

engine::Task<void> EventManager::OnEventEnded() {
    if (SO_CurrentEventDungeon && SO_CurrentEventDungeon->Value) {
        OnFleeEventDungeon();
    }
    if (SO_PlayerEventStatus && SO_PlayerEventStatus->Status == EventStatus::Participating) {
        SO_PlayerEventStatus->Status = EventStatus::Ended;
    }
    PostEventNotice(message_keys::EventEnded);
    RemoveEventNotice(message_keys::EventEnding);
    RemoveEventNotice(message_keys::EventStarted);
    co_await LoadEventData();
}

}  // namespace vr
