// Timed events: the player's key balance and bought boosts.

#include "data/gateway/JsonMixedSODataSource.h"

#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "events/records/EventHolders.h"
#include "platform/cloud/CloudClient.h"
#include "platform/cloud/CloudValueJson.h"

namespace vr {

// Writes the player's keys and boosts to the cloud: the balance under Players by the signed-in id,
// the award time and boosts under the reference EventPlayerRef gives for the current event. The
// balance comes from the player data in memory, so a caller has to change it there first.
// UpdateEventKeyBalance tells its awaiting caller how the writes went, while
// UpdatePlayerEventBoosts starts WriteEventBoosts and gets no result back.
engine::Task<bool> JsonMixedSODataSource::UpdateEventKeyBalance(std::int64_t lastKeyAwardedTime,
                                                                bool updateLastAwarded) {
    cloud::Database* database = GetDatabase();
    const std::string signedIn = SignedInEventUserId();
    if (!database || signedIn.empty() || !SO_FirebasePlayerData) {
        Debug::LogError("Nobody is signed in; the event key balance was not stored.");
        co_return false;
    }
    const int balance = SO_FirebasePlayerData->Value()->EventKeyBalance;
    try {
        co_await database->GetReference("Players")
            .Child(signedIn)
            .Child("EventKeyBalance")
            .SetValueAsync(balance);
    } catch (const std::exception& error) {
        Debug::LogError("Failed to store the event key balance.");
        Debug::LogError(error.what());
        co_return false;
    }
    if (!updateLastAwarded) {
        co_return true;
    }
    const auto current = CurrentDungeonEvent();
    const auto ref = current ? EventPlayerRef(*current) : std::nullopt;
    // The balance is already stored by now, so false from here on means only the award time is
    // missing, not that nothing was written.
    if (!ref) {
        Debug::LogError("No current event; the last key award time was not stored.");
        co_return false;
    }
    // Zero stands for "now": the time is then taken from the player data's clock in Unix seconds.
    // Any other value is stored as given.
    if (lastKeyAwardedTime == 0) {
        lastKeyAwardedTime = SO_FirebasePlayerData->RealCurrentTime().ToUnixTimeSeconds();
    }
    try {
        co_await ref->Child("LastKeyAwardedTime").SetValueAsync(lastKeyAwardedTime);
    } catch (const std::exception& error) {
        Debug::LogError("Failed to store the last key award time.");
        Debug::LogError(error.what());
        co_return false;
    }
    co_return true;
}

void JsonMixedSODataSource::UpdatePlayerEventBoosts(const std::shared_ptr<PlayerEvent>& playerEvent) {
    const auto current = CurrentDungeonEvent();
    const auto ref = current ? EventPlayerRef(*current) : std::nullopt;
    if (!playerEvent || !ref) {
        Debug::LogError("No current event or nobody signed in; the event boosts were not stored.");
        return;
    }
    WriteEventBoosts(*ref, playerEvent->EventKeyBoost, playerEvent->EventChestBoost);
}

// The reference and both boosts are taken by value because the caller does not wait, and its own
// locals are gone once it returns.
engine::FireAndForget JsonMixedSODataSource::WriteEventBoosts(cloud::DatabaseReference ref, float keyBoost,
                                                              float chestBoost) {
    cloud::CloudValue::Map update;
    update["EventKeyBoost"] = cloud::CloudValue(keyBoost);
    update["EventChestBoost"] = cloud::CloudValue(chestBoost);
    std::weak_ptr<bool> alive = alive_;
    try {
        co_await ref.UpdateChildrenAsync(std::move(update));
    } catch (const std::exception& error) {
        Debug::LogError("Failed to store the event boosts at " + ref.Path() + ".");
        Debug::LogError(error.what());
        // The object may have been destroyed during the write, so its members are read only after
        // this check. The logging above needs none of them.
        if (IsAlive(alive)) {
            if (const FirebaseAuth* auth = currentFirebaseAuth.Get()) {
                auth->Client().GetCrashReports().LogException(error);
            }
        }
    }
}

}  // namespace vr
