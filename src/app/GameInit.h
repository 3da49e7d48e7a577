#pragma once

// Turns the app's pause and resume reports into start-up, save-on-pause and
// the While-You-Were-Away timing. The first report that the app runs starts
// the data connection; later ones refresh the server time, after which the
// seconds away are computed and paid.
//
// Guarantees: an absence is paid once (the stored pause time is consumed
// once its seconds have been paid), and repeated server-time requests made
// from here back off, doubling from 1 s to at most 60 s of real time.
// While the app runs, the player's state is saved as on a pause every
// kAutosaveSeconds of unscaled play, so a process killed between pauses
// loses at most that much.

#include "app/SignInSession.h"
#include "app/WhileYouWereAwayCalculator.h"
#include "data/gateway/VaultreachFileManager.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/Variables.h"
#include "platform/engine/App.h"
#include "platform/engine/Component.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vr {

class CurrentDataSource;
class FirebasePlayerDataVariable;

// The active character's holder, as the character tracker shares it.
using PartyMemberVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

class GameInit : public engine::Component {
public:
    static constexpr const char* kPauseTimeKey = "APP_PAUSE_TIME";
    static constexpr double kFirstRetryPause = 1.0;
    static constexpr double kLongestRetryPause = 60.0;
    static constexpr double kAutosaveSeconds = 30.0;

    engine::Handle<WhileYouWereAwayCalculator> CharacterTracker;
    CurrentDataSource* DataGateway = nullptr;
    engine::Handle<SignInSession> FirebaseAuth;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    BoolVariable* SO_ActivelyInCombat = nullptr;
    BoolVariable* ProcessingPurchase = nullptr;
    PartyMemberVariable* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    InstancedDungeonVariable* SO_CurrentDungeon = nullptr;
    InstancedEventDungeonVariable* SO_CurrentEventDungeon = nullptr;
    PartyDungeonsVariable* SO_PartyDungeons = nullptr;
    RewardHistoryVariable* SO_RewardHistory = nullptr;
    PlayerSettingsVariable* SO_PlayerSettings = nullptr;
    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    IntVariable* SO_WhileYouWereAwaySeconds = nullptr;
    GameEvent* SE_RequestReInitializeDataConnection = nullptr;
    GameEvent* SE_ServerTimeOffsetUpdated = nullptr;
    CueEvent ServerTimeOffsetUpdatedEvent;

    // The rewarded-ad client's pause notification, when the scene has one.
    std::function<void(bool paused)> ForwardPauseToAds;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "GameInit"; }

    // The engine's pause report.
    void OnApplicationPause(bool isPaused);
    void OnServerTimeOffsetUpdated();
    engine::FireAndForget RefreshSharedData();
    void ProcessAppSuspendWywa();
    int ProcessAppResumeWywa();
    // Writes the active character, the party, the runs, the pending rewards,
    // the settings and the tower status to the player's files, and any saves
    // an open group holds. Never throws: a failed save is logged, the others
    // are still made, and false is returned.
    bool SavePlayerState();
    // The outcome of the last SavePlayerState; none before the first.
    std::optional<bool> LastSaveSucceeded() const { return lastSaveSucceeded_; }

    double NextRetryPause() const { return retryPause_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool SignedInAsRecordedUser() const;
    void RequestServerTimeAgain();
    void ConsumePaidPauseTime();
    std::optional<std::int64_t> StoredPauseTime() const;
    void StartAutosave();

    engine::App::PauseSubscription pauseSubscription_;
    LazyListener<GameEventListener> serverTimeListener_;
    engine::RoutineHandle retryRoutine_;
    engine::RoutineHandle autosaveRoutine_;
    double retryPause_ = kFirstRetryPause;
    // The stored pause time whose seconds were handed to the payment, until
    // they are seen paid.
    std::optional<std::int64_t> handedOverPauseTime_;
    std::optional<bool> lastSaveSucceeded_;
};

}  // namespace vr
