/*
 * Saves the player's state on a timer and at each pause, and works out after a resume how long the
 * player was away. A pause stores the server's time in the preferences. A resume asks for a fresh
 * server time, whose event leads through RefreshSharedData to the away seconds and the reward
 * calculator. handedOverPauseTime_ remembers which stored time those seconds came from, so that it
 * is cleared only after they are paid. While the time is unknown, the request is repeated after
 * growing waits.
 */
#include "app/GameInit.h"

#include "app/records/VaultreachPlayerSettings.h"
#include "characters/records/PlayerCharacter.h"
#include "dungeons/records/InstancedDungeon.h"
#include "dungeons/records/PartyDungeons.h"
#include "loot/records/RewardHistory.h"
#include "tower/records/TowerCombatStatus.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "platform/engine/Asset.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace vr {

void GameInit::Bind(engine::AssetBinder& binder) {
    binder.Field("DataGateway", DataGateway);
    binder.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    binder.Field("SO_ActivelyInCombat", SO_ActivelyInCombat);
    binder.Field("ProcessingPurchase", ProcessingPurchase);
    binder.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    binder.Field("SO_CharacterParty", SO_CharacterParty);
    binder.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    binder.Field("SO_CurrentEventDungeon", SO_CurrentEventDungeon);
    binder.Field("SO_PartyDungeons", SO_PartyDungeons);
    binder.Field("SO_RewardHistory", SO_RewardHistory);
    binder.Field("SO_PlayerSettings", SO_PlayerSettings);
    binder.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    binder.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    binder.Field("SO_WhileYouWereAwaySeconds", SO_WhileYouWereAwaySeconds);
    binder.Field("SE_RequestReInitializeDataConnection", SE_RequestReInitializeDataConnection);
    binder.Field("SE_ServerTimeOffsetUpdated", SE_ServerTimeOffsetUpdated);
}

void GameInit::OnEnable() {
    ServerTimeOffsetUpdatedEvent.AddListener<&GameInit::OnServerTimeOffsetUpdated>(this);
    SE_ServerTimeOffsetUpdated->RegisterListener(
        serverTimeListener_.Get(SE_ServerTimeOffsetUpdated, ServerTimeOffsetUpdatedEvent));
    if (engine::App::HasCurrent()) {
        // The callback holds this object, so OnDisable has to reset the subscription.
        pauseSubscription_ =
            engine::App::Current().AddPauseListener([this](bool paused) { OnApplicationPause(paused); });
    }
    StartAutosave();
}

void GameInit::StartAutosave() {
    autosaveRoutine_ = StartRoutine([](GameInit& self) -> engine::Routine {
        for (;;) {
            // The wait comes first, so the first save is one full interval after enabling, counted
            // in real time and not game time.
            co_await engine::WaitForSecondsRealtime{kAutosaveSeconds};
            const bool paused = engine::App::HasCurrent() && engine::App::Current().IsPaused();
            // A pause has just saved, and nothing plays until the resume.
            if (!paused && self.SO_ActivePlayerCharacter->Value) {
                Debug::Log("Autosaving the player's state");
                // A failed save is logged; the next one comes all the same.
                if (!self.SavePlayerState()) {
                    Debug::LogError("The autosave failed; it is tried again in the next round");
                }
            }
        }
    }(*this));
}

void GameInit::OnDisable() {
    pauseSubscription_.Reset();
    SE_ServerTimeOffsetUpdated->UnregisterListener(
        serverTimeListener_.Get(SE_ServerTimeOffsetUpdated, ServerTimeOffsetUpdatedEvent));
    ServerTimeOffsetUpdatedEvent.RemoveListener<&GameInit::OnServerTimeOffsetUpdated>(this);
}

bool GameInit::SignedInAsRecordedUser() const {
    const SignInSession* session = FirebaseAuth.Get();
    return session != nullptr && session->HasRecordedCurrentUser();
}

void GameInit::OnApplicationPause(bool isPaused) {
    if (ForwardPauseToAds) {
        ForwardPauseToAds(isPaused);
    }
    Debug::LogFormat("OnApplicationPause: {0}", isPaused);
    if (!isPaused) {
        Debug::Log("Refreshing from background");
        // A recorded user needs only a new server time, and the rest follows when its event
        // arrives. Anyone else has the data connection set up again.
        if (SignedInAsRecordedUser()) {
            FirebaseAuth->OnRequestUpdateServerTime();
            return;
        }
        SE_RequestReInitializeDataConnection->Raise();
        return;
    }

    // The pause moment is taken before the saves, so the time they need counts as absence.
    ProcessAppSuspendWywa();
    SO_ActivelyInCombat->Value = false;
    SavePlayerState();
}

// Returns true only if no attempted save failed and the held saves were written. Parts that are
// absent are skipped and do not count as failures.
bool GameInit::SavePlayerState() {
    IDataSource* gateway = DataGateway ? DataGateway->GameDataGateway() : nullptr;
    if (!gateway) {
        Debug::LogError("No data gateway: nothing saved");
        lastSaveSucceeded_ = false;
        return false;
    }
    bool saved = true;
    // One failed file must not keep the others from being saved.
    const auto attempt = [&saved](const char* what, const auto& save) {
        try {
            save();
        } catch (const std::exception& error) {
            Debug::LogErrorFormat("The {0} was not saved: {1}", what, error.what());
            saved = false;
        }
    };
    // This copy keeps the character alive and the same throughout, so the reward history is filed
    // under the key of the character that was saved.
    const std::shared_ptr<PlayerCharacter> active = SO_ActivePlayerCharacter->Value;
    if (active) {
        attempt("active character", [&] { gateway->SavePlayerCharacter(active); });
    }
    attempt("party", [&] { gateway->SaveCharacterParty(SO_CharacterParty->Value, false); });
    // A completed run waiting for its rewards has no party: it is over.
    if (SO_CurrentDungeon->Value && !SO_CurrentDungeon->Value->dungeonPartyMembers.empty()) {
        attempt("dungeon run", [&] { gateway->SaveCurrentDungeon(SO_CurrentDungeon->Value); });
    }
    if (SO_CurrentEventDungeon->Value) {
        attempt("event dungeon run", [&] { gateway->SaveCurrentEventDungeon(SO_CurrentEventDungeon->Value); });
    }
    attempt("party's dungeons", [&] { gateway->SavePartyDungeons(SO_PartyDungeons->Value()); });
    if (active) {
        attempt("reward history", [&] { gateway->SaveRewardHistory(active->KeyId, SO_RewardHistory->Value()); });
    }
    if (SO_PlayerSettings->Value) {
        attempt("settings", [&] { gateway->SavePlayerSettings(SO_PlayerSettings->Value); });
    }
    // Only a held climb is saved: the tower manager writes a climb's end itself,
    // and a player who never climbed gets no climb file.
    if (SO_TowerCombatStatus->HasValue() && IsHeldRun(*SO_TowerCombatStatus->Value())) {
        attempt("tower status", [&] { gateway->SaveTowerCombatStatus(SO_TowerCombatStatus->Value()); });
    }
    // Saves a group holds would otherwise live in memory only until it ends.
    saved = gateway->WriteHeldSaves() && saved;
    lastSaveSucceeded_ = saved;
    return saved;
}

void GameInit::ProcessAppSuspendWywa() {
    const DateTimeOffset current = SO_FirebasePlayerData->RealCurrentTime();
    const std::int64_t now = current.ToUnixTimeSeconds();
    Debug::LogFormat("REAL CURRENT TIME: {0}", now);
    if (engine::App::HasCurrent()) {
        // Without the server's time there is no pause moment to measure from:
        // "0" marks it absent, where the minimum date would read as an absence
        // of two thousand years to anything that took it at its word.
        if (current.IsMinValue()) {
            Debug::LogWarning("Server time not known at pause: no pause time kept");
        }
        engine::App::Current().Prefs().SetString(kPauseTimeKey,
                                                 current.IsMinValue() ? "0" : std::to_string(now));
    }
    // The new pause replaces any absence still waiting. Both values are cleared together, because
    // ConsumePaidPauseTime would take zero seconds with a remembered pause time for a payment.
    handedOverPauseTime_.reset();
    SO_WhileYouWereAwaySeconds->Value = 0;
}

void GameInit::OnServerTimeOffsetUpdated() {
    RefreshSharedData();
}

engine::FireAndForget GameInit::RefreshSharedData() {
    // A pause cleared the combat flag; it is set again here if a combat mode is still current.
    if (SO_CurrentCombatMode && SO_CurrentCombatMode->Value() != CombatMode::NonCombat) {
        SO_ActivelyInCombat->Value = true;
    }
    // Both are needed to measure an absence: a recorded user and a known server time. Otherwise
    // the time is asked for again.
    if (SignedInAsRecordedUser() && !SO_FirebasePlayerData->RealCurrentTime().IsMinValue()) {
        const int seconds = ProcessAppResumeWywa();
        // Only the payout is left out here. The seconds stay handed over and the pause time stays
        // stored.
        if (ProcessingPurchase && ProcessingPurchase->Value) {
            Debug::Log("We're processing a purchase and don't want ot mess it up");
            co_return;
        }
        // Zero also means that no pause time was stored. A negative result means the stored time
        // lies ahead of the server's, as with paused 1000 and now 990; nothing is paid and the
        // time is requested again.
        if (seconds >= 0) {
            retryPause_ = kFirstRetryPause;
            if (WhileYouWereAwayCalculator* tracker = CharacterTracker.Get()) {
                // This object may be destroyed while the rewards are calculated, so the handle is
                // tested before any member is touched again.
                engine::Handle<GameInit> self(this);
                co_await tracker->CalculateWhileYouWereAwayRewards(true);
                if (self) {
                    ConsumePaidPauseTime();
                }
            }
            co_return;
        }
        Debug::Log("IN REFRESH");
    }
    RequestServerTimeAgain();
}

void GameInit::RequestServerTimeAgain() {
    // One request waits at a time; a call made meanwhile changes neither the running wait nor the
    // next one.
    if (!FirebaseAuth || retryRoutine_.IsRunning() || !isActiveAndEnabled()) {
        return;
    }
    // The current wait is copied out before the field moves on to the next. From a first wait p
    // the waits are p, 2p, 4p and so on up to kLongestRetryPause; a usable time sets it back.
    const double pause = retryPause_;
    retryPause_ = std::min(retryPause_ * 2.0, kLongestRetryPause);
    retryRoutine_ = StartRoutine([](GameInit& self, double wait) -> engine::Routine {
        co_await engine::WaitForSecondsRealtime{wait};
        // The component is looked up again because it may have gone during the wait.
        if (self.FirebaseAuth) {
            self.FirebaseAuth->OnRequestUpdateServerTime();
        }
    }(*this, pause));
}

std::optional<std::int64_t> GameInit::StoredPauseTime() const {
    if (!engine::App::HasCurrent()) {
        return std::nullopt;
    }
    const std::string text = engine::App::Current().Prefs().GetString(kPauseTimeKey);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: an empty text, "12x" or a value too large for 64 bits gives
    // nullopt, while "0" is read as the value 0.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

void GameInit::ConsumePaidPauseTime() {
    // Seconds that are back at zero after being handed over are taken as paid.
    if (handedOverPauseTime_ && SO_WhileYouWereAwaySeconds->Value == 0 && engine::App::HasCurrent()) {
        // Only the pause time that was paid is cleared; if another one is stored by now, it is
        // left alone.
        if (StoredPauseTime() == handedOverPauseTime_) {
            engine::App::Current().Prefs().SetString(kPauseTimeKey, "0");
        }
        handedOverPauseTime_.reset();
    }
}

int GameInit::ProcessAppResumeWywa() {
    // Seconds handed over earlier and paid since (by the load chain, say)
    // must not be paid a second time from the same pause time.
    ConsumePaidPauseTime();
    const std::int64_t paused = StoredPauseTime().value_or(0);
    const std::int64_t now = SO_FirebasePlayerData->RealCurrentTime().ToUnixTimeSeconds();
    // Covers the "0" marker as well as a missing or unreadable time. It returns before the shared
    // seconds are touched, so an amount already waiting there survives.
    if (paused < 1) {
        return 0;
    }
    const std::int64_t difference = now - paused;
    Debug::LogFormat("CurrentTime {0} - Time Paused: {1} = {2}", now, paused, difference);
    const int seconds = static_cast<int>(difference);
    // Example: paused 1000 and now 1600 put 600 into the shared seconds and remember 1000. The
    // stored pause time itself stays until ConsumePaidPauseTime sees the seconds at zero.
    SO_WhileYouWereAwaySeconds->Value = seconds;
    handedOverPauseTime_ = paused;
    return seconds;
}

}  // namespace vr
