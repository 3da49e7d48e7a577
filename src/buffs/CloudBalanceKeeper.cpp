/*
 * Raises a balance in the player's record in memory, writes it through the current data gateway
 * and remembers what could not be written. Both public adders run through Add, which changes the
 * record first, awaits Write, and then clears or enlarges the pending amount according to the
 * result. Once enabled, a successful sign-in event starts RetryPending, which sends the remembered
 * amounts through the same path. The pending amounts live in the preferences when these are set,
 * else in an array of two slots.
 */
#include "buffs/CloudBalanceKeeper.h"

#include "buffs/BuffRules.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerData.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Preferences.h"

#include <charconv>

namespace vr {

void CloudBalanceKeeper::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("UserAuthenticatedGameEvent", UserAuthenticatedGameEvent);
}

void CloudBalanceKeeper::OnEnable() {
    UserAuthenticatedEvent.AddListener<&CloudBalanceKeeper::OnUserAuthenticated>(this);
    if (UserAuthenticatedGameEvent) {
        UserAuthenticatedGameEvent->RegisterListener(
            authenticated_.Get(UserAuthenticatedGameEvent, UserAuthenticatedEvent));
    }
}

void CloudBalanceKeeper::OnDisable() {
    if (UserAuthenticatedGameEvent) {
        UserAuthenticatedGameEvent->UnregisterListener(
            authenticated_.Get(UserAuthenticatedGameEvent, UserAuthenticatedEvent));
    }
    UserAuthenticatedEvent.RemoveListener<&CloudBalanceKeeper::OnUserAuthenticated>(this);
}

void CloudBalanceKeeper::OnUserAuthenticated(bool signedIn) {
    if (signedIn) {
        RetryPending();
    }
}

std::int32_t CloudBalanceKeeper::Pending(const char* key) const {
    const int slot = std::string_view(key) == kPendingRollBankKey ? 0 : 1;
    if (!Preferences) {
        return pendingInRun_[slot];
    }
    const std::string text = Preferences->GetString(key, "0");
    std::int32_t value = 0;
    // The whole text must be one decimal number within 32 bits: "12" gives 12, while "12x", an
    // empty text or a number too large is logged and read as 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        Debug::LogWarningFormat("The pending cloud balance \"{0}\" reads \"{1}\"; it is taken as 0", key,
                                text);
        return 0;
    }
    return value;
}

void CloudBalanceKeeper::SetPending(const char* key, std::int32_t amount) {
    const int slot = std::string_view(key) == kPendingRollBankKey ? 0 : 1;
    pendingInRun_[slot] = amount;
    if (!Preferences) {
        return;
    }
    // Zero is kept as a missing key, which Pending reads back as 0.
    if (amount == 0) {
        Preferences->DeleteKey(key);
    } else {
        Preferences->SetString(key, std::to_string(amount));
    }
    Preferences->Save();
}

engine::Task<bool> CloudBalanceKeeper::AddToRollBank(std::int32_t amount) {
    return Add(Balance::RollBank, amount, false);
}

engine::Task<bool> CloudBalanceKeeper::AddToEventKeys(std::int32_t amount) {
    return Add(Balance::EventKeys, amount, false);
}

// False also stands for a missing gateway or record variable, so Add treats that like a failed
// write and keeps the amount pending.
engine::Task<bool> CloudBalanceKeeper::Write(Balance balance) {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    if (!gateway || !SO_FirebasePlayerData) {
        co_return false;
    }
    try {
        if (balance == Balance::RollBank) {
            // Awaiting inside the try lets an exception thrown during the write be caught here.
            // The gateway gets the record itself, so Add must have raised it before.
            co_return co_await gateway->UpdateRollBankBonus(SO_FirebasePlayerData->Value());
        }
        co_return co_await gateway->UpdateEventKeyBalance(0, false);
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("Writing a cloud balance failed: {0}", std::string(error.what()));
        co_return false;
    }
}

engine::Task<bool> CloudBalanceKeeper::Add(Balance balance, std::int32_t amount, bool retry) {
    const char* key = balance == Balance::RollBank ? kPendingRollBankKey : kPendingEventKeysKey;
    const char* name = balance == Balance::RollBank ? "BonusRollBank" : "EventKeyBalance";
    if (SO_FirebasePlayerData && SO_FirebasePlayerData->Value()) {
        FirebasePlayerData& record = *SO_FirebasePlayerData->Value();
        int& held = balance == Balance::RollBank ? record.BonusRollBank : record.EventKeyBalance;
        held = SaturatingAdd32(held, amount);
    }
    const bool stored = co_await Write(balance);
    const std::int32_t before = Pending(key);
    if (stored) {
        // The record in memory holds every increment since the sign-in added
        // the pending ones, so what is pending is stored now too.
        if (before != 0) {
            SetPending(key, 0);
            Debug::LogFormat("The pending {0} of {1} is stored", name, before);
        }
        co_return true;
    }
    // A retried amount is already part of what is pending, so it must not be added again: with 3
    // pending, a failed retry leaves 3, while a failed new increment of 2 leaves 5.
    const std::int32_t pending = retry ? before : SaturatingAdd32(before, amount);
    SetPending(key, pending);
    Debug::LogErrorFormat("{0} was not stored in the cloud; {1} is kept to be stored on the next sign-in",
                          name, pending);
    co_return false;
}

// The balances go one after the other, and a failed first one does not stop the second. Add puts
// the pending amount on the record again, so this relies on a record freshly loaded at sign-in,
// not on one that still holds it.
engine::FireAndForget CloudBalanceKeeper::RetryPending() {
    for (const Balance balance : {Balance::RollBank, Balance::EventKeys}) {
        const char* key = balance == Balance::RollBank ? kPendingRollBankKey : kPendingEventKeysKey;
        const std::int32_t pending = Pending(key);
        if (pending != 0) {
            co_await Add(balance, pending, true);
        }
    }
}

}  // namespace vr
