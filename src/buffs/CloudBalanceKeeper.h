#pragma once

// Keeps the balances of the player's cloud record that purchases raise (the
// bank of bonus rolls, the event keys). An increment is applied to the
// record in memory and written at once; when the write fails it is kept as
// pending in the device preferences, logged, and written again on the next
// sign-in, on top of the record the cloud then hands back.
//
// Guarantees: an increment that was not stored is never lost by a restart,
// and is stored once: any stored write of a balance carries the increments
// pending for it (the sign-in adds them to the fresh record first), so it
// clears them.

#include "framework/GameEvent.h"
#include "framework/ResponseLists.h"
#include "framework/TypedEvents.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr::engine {
class Preferences;
}

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;

class CloudBalanceKeeper : public engine::Component {
public:
    static constexpr const char* kPendingRollBankKey = "PENDING_BONUS_ROLL_BANK";
    static constexpr const char* kPendingEventKeysKey = "PENDING_EVENT_KEY_BALANCE";

    std::string TypeName() const override { return "CloudBalanceKeeper"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    GameEventBool* UserAuthenticatedGameEvent = nullptr;
    CueEventOfBool UserAuthenticatedEvent;
    // Where pending increments wait; none keeps them for this run only.
    engine::Preferences* Preferences = nullptr;

    // True when the raised balance reached the cloud.
    engine::Task<bool> AddToRollBank(std::int32_t amount);
    engine::Task<bool> AddToEventKeys(std::int32_t amount);
    std::int32_t PendingRollBank() const { return Pending(kPendingRollBankKey); }
    std::int32_t PendingEventKeys() const { return Pending(kPendingEventKeysKey); }
    // Writes what is pending; run on every sign-in.
    engine::FireAndForget RetryPending();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class Balance { RollBank, EventKeys };
    engine::Task<bool> Add(Balance balance, std::int32_t amount, bool retry);
    engine::Task<bool> Write(Balance balance);
    std::int32_t Pending(const char* key) const;
    void SetPending(const char* key, std::int32_t amount);

    void OnUserAuthenticated(bool signedIn);

    LazyListener<GameEventBoolListener> authenticated_;
    std::int32_t pendingInRun_[2] = {0, 0};
};

}  // namespace vr
