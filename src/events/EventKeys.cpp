/*
 * Pays the event keys earned by time spent in the current event, raises the record's boosts and
 * lines up the key balance writes. A reward request runs AwardPendingKeys, which raises the
 * balance in memory and then waits for its turn in WriteKeyBalance. That write is handed only the
 * award time, so callers change the balance in memory first. The alive_ flag is tested after every
 * await, since the component may be gone by then.
 */
#include "events/EventKeys.h"

#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "events/EventParts.h"
#include "platform/engine/Asset.h"

#include <exception>

namespace vr {

void EventKeys::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_PlayerEventStatus", SO_PlayerEventStatus);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_DungeonEvents", SO_DungeonEvents);
    b.Field("SE_FirebasePlayerDataUpdated", SE_FirebasePlayerDataUpdated);
    b.Field("SE_EventKeyRequestEnded", SE_EventKeyRequestEnded);
    b.Field("SE_RequestRewardEventKeys", SE_RequestRewardEventKeys);
}

void EventKeys::OnEnable() {
    // Filled once only; a later enable switches the same listeners on again instead of adding them
    // twice.
    if (listeners_.Empty()) {
        listeners_.Add(&SE_RequestRewardEventKeys, [this] {
            // The component comes in as a parameter because a coroutine keeps its parameters
            // across an await, while a lambda's captures die with the lambda object.
            [](EventKeys* self) -> engine::FireAndForget {
                std::weak_ptr<bool> alive = self->alive_;
                co_await self->AwardPendingKeys();
                if (IsAlive(alive)) {
                    RaiseIf(self->SE_EventKeyRequestEnded);
                }
            }(this);
        });
    }
    listeners_.Enable();
}

void EventKeys::OnDisable() {
    listeners_.Disable();
}

IDataSource* EventKeys::Gateway() const {
    return event_parts::Gateway(CurrentDataSource);
}

std::shared_ptr<DungeonEvent> EventKeys::CurrentEvent() const {
    return SO_DungeonEvents ? SO_DungeonEvents->CurrentEvent() : nullptr;
}

engine::Task<bool> EventKeys::WriteKeyBalance(std::int64_t lastKeyAwardedTime, bool updateLastAwarded) {
    std::weak_ptr<bool> alive = alive_;
    if (keyWriteInFlight_) {
        engine::TaskCompletionSource<void> turn;
        // Waiters resume in the order they queued here.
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
    RaiseIf(SE_FirebasePlayerDataUpdated);
    // The turn passes on directly, so no later caller slips in between.
    if (keyWriteQueue_.empty()) {
        // The flag drops only when nobody waits. On a handover it stays true, so a caller arriving
        // before the waiter resumes has to queue behind it.
        keyWriteInFlight_ = false;
    } else {
        auto next = std::move(keyWriteQueue_.front());
        keyWriteQueue_.pop_front();
        next.TrySetResult();
    }
    co_return ok;
}

engine::Task<std::int32_t> EventKeys::AwardPendingKeys() {
    const auto current = CurrentEvent();
    if (awardInFlight_ || !current || !SO_PlayerEventStatus || !SO_FirebasePlayerData ||
        !SO_PlayerEventStatus->TakesPartIn(current->IdKey)) {
        co_return 0;
    }
    const std::int32_t interval =
        SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->EventConfig.FreeKeyInterval : 0;
    // Also reached without a version config, which counts as 0; the divisions below need a
    // positive interval.
    if (interval <= 0) {
        Debug::LogWarningFormat("The free event key interval is {0}; no keys are paid", interval);
        co_return 0;
    }
    const auto record = SO_PlayerEventStatus->PlayerEvent;
    const std::int64_t now = event_parts::NowSeconds(SO_FirebasePlayerData);
    std::int64_t keys = 0;
    std::int64_t awardedAt = now;
    // A time of 0 means no award yet and pays a single key; dividing the whole clock time by the
    // interval would pay a huge number.
    if (record->LastKeyAwardedTime == 0) {
        keys = 1;
    } else {
        const std::int64_t elapsed = now - record->LastKeyAwardedTime;
        if (elapsed < interval) {
            co_return 0;
        }
        // Only whole intervals are paid and the rest is carried over. With an interval of 3600 and
        // 8000 seconds elapsed, 2 keys are paid and awardedAt lies 800 seconds back, so the next
        // key is due in 2800 seconds.
        keys = elapsed / interval;
        awardedAt = now - elapsed % interval;
    }
    keys *= EventBoostFactor(record->EventKeyBoost);
    const std::int32_t paid = ClampToInt32(static_cast<double>(keys));
    auto& data = *SO_FirebasePlayerData->Value();
    data.EventKeyBalance = ClampToInt32(static_cast<double>(data.EventKeyBalance) + paid);
    // The record's award time moves only after the write, so until then this flag keeps a second
    // call from paying the same interval.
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

bool EventKeys::AddEventBoosts(float keyBoost, float chestBoost) {
    const auto current = CurrentEvent();
    if (!current || !SO_PlayerEventStatus || !SO_PlayerEventStatus->TakesPartIn(current->IdKey)) {
        Debug::LogWarning("Event boosts are refused: the player takes no part in the current event");
        return false;
    }
    auto& record = *SO_PlayerEventStatus->PlayerEvent;
    // Boosts add up: two purchases of 0.5 raise the record by 1.0. The storing call's outcome is
    // not looked at, so true means raised in memory.
    record.EventKeyBoost += keyBoost;
    record.EventChestBoost += chestBoost;
    if (IDataSource* gateway = Gateway()) {
        gateway->UpdatePlayerEventBoosts(SO_PlayerEventStatus->PlayerEvent);
    }
    return true;
}

}  // namespace vr
