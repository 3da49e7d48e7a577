#include "events/EventManager.h"

#include "characters/records/CharacterParty.h"
#include "chests/records/GachaChests.h"
#include "chests/records/PurchasedChest.h"
#include "common/AnalyticsManager.h"
#include "common/Debug.h"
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

bool IsAlive(const std::weak_ptr<bool>& alive) {
    const auto life = alive.lock();
    return life && *life;
}

std::int32_t TotalRuns(const PlayerEvent& record) {
    std::int64_t runs = 0;
    for (const auto& dungeon : record.Dungeons()) {
        if (dungeon) {
            runs += dungeon->Runs;
        }
    }
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(runs, 0, std::numeric_limits<std::int32_t>::max()));
}

bool HasFound(const InstancedEventCollectiblesVariable* owned, const std::string& keyId) {
    if (!owned) {
        return false;
    }
    for (const auto& set : *owned->Values()) {
        if (!set) {
            continue;
        }
        for (const auto& item : set->Items()) {
            if (item && item->KeyId == keyId) {
                return true;
            }
        }
    }
    return false;
}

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

void EventManager::PostEventNotice(int trigger) const {
    if (SE_AddMessageForNotification) {
        SE_AddMessageForNotification->Raise(MessageCategorizer::Of(MessageCategory::Notification, MessageSubCategory::Event,
                                                        static_cast<MessageTrigger>(trigger)));
    }
}

void EventManager::RemoveEventNotice(int trigger) const {
    if (SE_RequestRemoveMessageByCategorizer) {
        SE_RequestRemoveMessageByCategorizer->Raise(MessageCategorizer::Of(
            MessageCategory::Notification, MessageSubCategory::Event, static_cast<MessageTrigger>(trigger)));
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
        PostEventNotice(static_cast<int>(MessageTrigger::EventStarted));
    } else if (PreviousEvent()) {
        Debug::Log("Adding Event ended message");
        PostEventNotice(static_cast<int>(MessageTrigger::EventEnded));
        RemoveEventNotice(static_cast<int>(MessageTrigger::EventEnding));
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
    RemoveEventNotice(static_cast<int>(MessageTrigger::EventStarted));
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
        SO_PlayerEventStatus->Status != EventStatus::Participating || !SO_PlayerEventStatus->PlayerEvent ||
        SO_PlayerEventStatus->PlayerEvent->EventId != current->IdKey) {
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
    if (record->EventKeyBoost > 1.0f) {
        keys *= static_cast<std::int64_t>(std::min(record->EventKeyBoost, 1000.0f));
    }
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
    if (!current || !SO_PlayerEventStatus || SO_PlayerEventStatus->Status != EventStatus::Participating ||
        !SO_PlayerEventStatus->PlayerEvent || SO_PlayerEventStatus->PlayerEvent->EventId != current->IdKey) {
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
    PostEventNotice(static_cast<int>(MessageTrigger::EventStarted));
    if (const auto current = CurrentEvent(); current && SE_RequestRemoveEventMessagesNotEqualTo) {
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
    PostEventNotice(static_cast<int>(MessageTrigger::EventEnded));
    RemoveEventNotice(static_cast<int>(MessageTrigger::EventEnding));
    RemoveEventNotice(static_cast<int>(MessageTrigger::EventStarted));
    co_await LoadEventData();
}

// ---- Event collectibles -------------------------------------------------

void EventManager::LoadPlayerEventCollectibles() {
    IDataSource* gateway = Gateway();
    if (!gateway || !SO_InstancedEventCollectibles) {
        return;
    }
    auto& values = *SO_InstancedEventCollectibles->Values();
    const std::vector<std::shared_ptr<InstancedEventCollectibles>> held = values;
    gateway->GetPlayerEventCollectibles();
    collectiblesLoaded_ = true;
    // What memory holds was counted after the files were last written (or
    // could not be written): a reload never takes a find back.
    for (const auto& set : held) {
        if (!set) {
            continue;
        }
        const auto loaded = std::find_if(values.begin(), values.end(), [&set](const auto& s) {
            return s && s->SetIdKey == set->SetIdKey;
        });
        if (loaded == values.end()) {
            values.push_back(set);
            continue;
        }
        if (*loaded == set) {
            continue;
        }
        for (const auto& item : set->Items()) {
            if (!item) {
                continue;
            }
            auto& items = (*loaded)->Items();
            const auto same = std::find_if(items.begin(), items.end(),
                                           [&item](const auto& i) { return i && i->KeyId == item->KeyId; });
            if (same == items.end()) {
                items.push_back(item);
                continue;
            }
            (*same)->QuantityFound = std::max((*same)->QuantityFound, item->QuantityFound);
            for (const auto& award : item->awardsAchieved) {
                if (std::find((*same)->awardsAchieved.begin(), (*same)->awardsAchieved.end(), award) ==
                    (*same)->awardsAchieved.end()) {
                    (*same)->awardsAchieved.push_back(award);
                }
            }
            if (!(*same)->Collectible) {
                (*same)->Collectible = item->Collectible;
            }
        }
    }
}

std::string EventManager::ThresholdMessageId(const InstancedEventCollectible& found,
                                             const CollectibleQuantityReward& item) {
    return found.KeyId + "_" + item.IdKey + "_" + std::to_string(item.Quantity);
}

engine::Task<void> EventManager::ProcessCollectibleReward(std::shared_ptr<EventCollectibleReward> reward,
                                                          std::int32_t quantity) {
    if (!reward || !reward->Item || !SO_InstancedEventCollectibles) {
        co_return;
    }
    if (!collectiblesLoaded_) {
        LoadPlayerEventCollectibles();
    }
    std::weak_ptr<bool> alive = alive_;
    const std::shared_ptr<EventCollectible> item = reward->Item;
    std::string setId = item->SetId;
    Debug::LogFormat("SET ID {0}", setId);
    if (setId.empty()) {
        if (IDataSource* gateway = Gateway()) {
            const auto event = co_await gateway->GetDungeonEventById(item->RestrictionIdKey);
            if (!IsAlive(alive)) {
                co_return;
            }
            if (event) {
                setId = event->ColSetId;
            }
        }
    }
    Debug::LogFormat("after SET ID {0}", setId);
    auto& sets = *SO_InstancedEventCollectibles->Values();
    auto setAt = std::find_if(sets.begin(), sets.end(), [&setId](const auto& s) { return s && s->SetIdKey == setId; });
    std::shared_ptr<InstancedEventCollectibles> set;
    if (setAt == sets.end()) {
        set = std::make_shared<InstancedEventCollectibles>();
        set->SetIdKey = setId;
        sets.push_back(set);
        Debug::Log("Col Set not found, creating");
    } else {
        set = *setAt;
    }
    auto& items = set->Items();
    auto colAt = std::find_if(items.begin(), items.end(),
                              [&item](const auto& c) { return c && c->KeyId == item->keyId; });
    std::shared_ptr<InstancedEventCollectible> col;
    if (colAt != items.end()) {
        col = *colAt;
        col->QuantityFound = Saturated(static_cast<std::int64_t>(col->QuantityFound) + quantity);
        col->Collectible = item;
        if (SE_InstancedEventCollectibleUpdated) {
            SE_InstancedEventCollectibleUpdated->Raise(col);
        }
    } else {
        col = std::make_shared<InstancedEventCollectible>();
        col->Collectible = item;
        col->KeyId = item->keyId;
        col->QuantityFound = quantity;
        items.push_back(col);
        Debug::Log("Collectible not found. Creating");
        Raise(SE_NewEventCollectibleReceived);
    }
    Debug::Log("Saving collectible set");
    std::vector<CollectibleQuantityReward> due;
    for (const auto& threshold : item->rewards) {
        if (std::find(col->awardsAchieved.begin(), col->awardsAchieved.end(), threshold.IdKey) ==
                col->awardsAchieved.end() &&
            threshold.Quantity <= col->QuantityFound) {
            due.push_back(threshold);
        }
    }
    for (const auto& threshold : due) {
        const bool paid = co_await ProcessCollectibleQuantityReward(threshold, col);
        if (!IsAlive(alive)) {
            co_return;
        }
        if (paid) {
            col->awardsAchieved.push_back(threshold.IdKey);
        }
    }
    co_await CheckCollectibleSetCompletion(setId);
    if (!IsAlive(alive)) {
        co_return;
    }
    if (!VaultreachFileManager::IsEventFileId(setId)) {
        Debug::LogErrorFormat("The event collectible set id \"{0}\" cannot name a file; its finds stay in memory",
                              setId);
        co_return;
    }
    if (IDataSource* gateway = Gateway()) {
        gateway->SavePlayerEventCollectibles(set);
    }
}

engine::Task<std::shared_ptr<RewardHistoryItem>> EventManager::RewardEntry(int type, std::string idKey,
                                                                           std::int32_t amount) {
    co_return co_await CollectibleRewardEntry(Gateway(), static_cast<CollectibleRewardType>(type), std::move(idKey),
                                              amount);
}

bool EventManager::PostRewardMessage(const std::shared_ptr<MessageCategorizer>& categorizer, const std::string& id,
                                     const std::vector<std::shared_ptr<RewardHistoryItem>>& entries) const {
    if (!SE_RequestAddMessageForRewardList || entries.empty()) {
        return false;
    }
    SE_RequestAddMessageForRewardList->Raise(
        categorizer, id, std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(entries));
    return true;
}

engine::Task<bool> EventManager::ProcessCollectibleQuantityReward(
    CollectibleQuantityReward item, std::shared_ptr<InstancedEventCollectible> collectible) {
    if (!collectible) {
        co_return false;
    }
    std::weak_ptr<bool> alive = alive_;
    const auto entry = co_await RewardEntry(static_cast<int>(item.RewardType), item.IdKey, item.RewardQuantity);
    if (!entry || !IsAlive(alive)) {
        co_return false;
    }
    auto categorizer =
        message_keys::CollectibleThreshold.Categorizer();
    const std::string nameKey = collectible->Collectible ? collectible->Collectible->displayNameKey : std::string();
    categorizer->replacements.push_back(
        {"item", nameKey.empty() ? collectible->KeyId : localisation::Localization::Global().GetTranslation(nameKey)});
    categorizer->replacements.push_back({"x", std::to_string(item.Quantity)});
    co_return PostRewardMessage(categorizer, ThresholdMessageId(*collectible, item), {entry});
}

engine::Task<std::shared_ptr<RewardHistoryItem>> EventManager::ProcessCollectibleSetCompleteReward(
    CollectibleSetCompleteReward item) {
    co_return co_await RewardEntry(static_cast<int>(item.RewardType), item.IdKey, item.RewardQuantity);
}

engine::Task<bool> EventManager::CheckCollectibleSetCompletion(std::string setId) {
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    IDataSource* gateway = Gateway();
    if (!party || !gateway || setId.empty() ||
        std::find(party->completedEventCollectibleSets.begin(), party->completedEventCollectibleSets.end(),
                  setId) != party->completedEventCollectibleSets.end()) {
        co_return false;
    }
    std::weak_ptr<bool> alive = alive_;
    const auto set = co_await gateway->GetEventCollectibleSetById(setId);
    if (!IsAlive(alive) || !set || set->rewards.empty()) {
        co_return false;
    }
    for (const auto& member : set->values) {
        if (member && !HasFound(SO_InstancedEventCollectibles, member->keyId)) {
            co_return false;
        }
    }
    if (SE_EarnRenownRequest) {
        SE_EarnRenownRequest->Raise(RenownEarningType::FinishCollectibleSet);
    }
    party->completedEventCollectibleSets.push_back(setId);
    std::vector<std::shared_ptr<RewardHistoryItem>> entries;
    for (const auto& reward : set->rewards) {
        auto entry = co_await ProcessCollectibleSetCompleteReward(reward);
        if (!IsAlive(alive)) {
            co_return true;
        }
        if (entry) {
            entries.push_back(std::move(entry));
        }
    }
    if (!entries.empty()) {
        PostRewardMessage(message_keys::CollectibleSetComplete.Categorizer(),
                          set->DisplayNameKey, entries);
    }
    AnalyticsManager::LogEvent("HUNT_SetComplete", cloud::ParameterNames::ItemId, set->IdKey);
    gateway->SaveCharacterParty(party, false);
    co_return true;
}

// ---- End-of-event claim -------------------------------------------------

bool EventManager::ClaimOffered() {
    const auto previous = PreviousEvent();
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    // The record must be that event's own: the claim is written under it.
    return previous && previous->LeaderboardFinalized && record && record->EventId == previous->IdKey &&
           !record->EventRewardsCollected && TotalRuns(*record) >= 1;
}

ClaimRewards EventManager::ClaimableRewards() {
    const auto previous = PreviousEvent();
    const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
    if (!previous || !record || record->EventRewardsCollected) {
        return {};
    }
    return ConsolidateEventRewards(*previous, *SO_PlayerEventStatus->PlayerLeaderboardStatus());
}

engine::Task<ClaimResult> EventManager::CollectEventRewards() {
    if (claimInFlight_) {
        co_return ClaimResult::Busy;
    }
    if (!ClaimOffered()) {
        const auto record = SO_PlayerEventStatus ? SO_PlayerEventStatus->PlayerEvent : nullptr;
        co_return record && record->EventRewardsCollected ? ClaimResult::AlreadyCollected : ClaimResult::NotOffered;
    }
    IDataSource* gateway = Gateway();
    if (!gateway) {
        co_return ClaimResult::Failed;
    }
    const auto previous = PreviousEvent();
    const auto record = SO_PlayerEventStatus->PlayerEvent;
    const ClaimRewards rewards = ClaimableRewards();
    claimInFlight_ = true;
    std::weak_ptr<bool> alive = alive_;
    bool wrote = false;
    try {
        wrote = co_await gateway->UpdatePlayerEventCollectRewards(record);
    } catch (const std::exception& error) {
        if (IsAlive(alive)) {
            claimInFlight_ = false;
        }
        Debug::LogError(std::string("The event rewards were not collected: ") + error.what());
        co_return ClaimResult::Failed;
    }
    if (!IsAlive(alive)) {
        co_return ClaimResult::Failed;
    }
    claimInFlight_ = false;
    if (!wrote) {
        Raise(SE_EventRewardsCollected);
        co_return ClaimResult::AlreadyCollected;
    }
    const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    for (const auto& [kind, n] : rewards.totals) {
        if (kind == DungeonRewardItemType::Renown && party) {
            RewardHoldings::AddRenown(*party, n);
            Raise(SE_RenownUpdated);
            if (SE_RequestSetHistoryMetric) {
                SE_RequestSetHistoryMetric->Raise(MetricCategory::RenownReward, 0);
            }
        } else if (kind == DungeonRewardItemType::GachaChest && SO_GachaChests) {
            const std::int64_t count = BoostedChestCount(n, record->EventChestBoost);
            std::vector<std::shared_ptr<PurchasedChest>> chests;
            for (std::int64_t i = 0; i < count && i < 10000; ++i) {
                auto chest = std::make_shared<PurchasedChest>();
                chest->Category = ChestCategory::Gacha;
                chest->DropTableId = previous->GachaTableId;
                chests.push_back(std::move(chest));
            }
            RewardHoldings::AddGachaChests(*SO_GachaChests->Value(), previous->IdKey, chests);
            Raise(SE_GachaChestsUpdated);
        }
    }
    RemoveEventNotice(static_cast<int>(MessageTrigger::EventEnded));
    SaveClaimed();
    Raise(SE_EventRewardsCollected);
    co_return ClaimResult::Paid;
}

void EventManager::SaveClaimed() {
    IDataSource* gateway = Gateway();
    if (!gateway) {
        return;
    }
    if (SO_CharacterParty && SO_CharacterParty->Value) {
        gateway->SaveCharacterParty(SO_CharacterParty->Value, false);
    }
    gateway->SaveGachaChests();
}

}  // namespace vr
