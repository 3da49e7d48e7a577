#pragma once

// The cloud sign-in on the scene object "GameInit": dependency check,
// anonymous sign-in, then the data steps in two strands that are not ordered
// against each other:
//   platform versions -> server time -> SE_ServerTimeOffsetUpdated;
//   build file read -> player record (created for a new player) -> data
//   version -> cache clean-up -> data-versions listener ->
//   UserAuthenticatedGameEvent(true).
// It also makes the single-key writes to the player record that the gateway
// offers. Everything runs on the main thread; the state handler runs the data
// steps at most once per process, later passes come from the gateway.

#include "data/catalogue/DataVersionsConfig.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/cloud/CloudClient.h"
#include "platform/cloud/DatabaseReference.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

class CurrentDataSource;

class FirebaseAuth : public engine::Component {
public:
    static constexpr const char* kBuildNumberFile = "Data/Model/BuildNumber.json";
    // The growing pause between server-time retries, in real seconds.
    static constexpr double kFirstRetryPause = 1.0;
    static constexpr double kLongestRetryPause = 60.0;

    explicit FirebaseAuth(cloud::CloudClient& client);
    ~FirebaseAuth() override;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "FirebaseAuth"; }

    void Initialize();
    engine::Task<void> InitializeFirebaseData();
    engine::Task<void> OnRequestUpdateServerTime();
    void UpdateTermsAcceptance(bool accept, bool doReload);
    void UpdateOptOut(bool optOut, bool doReload);
    engine::Task<bool> UpdateRollBankBonus(std::shared_ptr<FirebasePlayerData> data);
    // Answers whether the purchase time was stored; a failure is logged and
    // sent to the crash reports.
    engine::Task<bool> AddIAPPurchaseRecordToAccount(std::string iapId);
    void MakeIAPsAvailable(const std::vector<std::string>& iapIds);
    engine::Task<void> ResetPlayerInfo();
    void GetPlayerInfo2();
    engine::Task<bool> CheckDeviceAuthentication();

    cloud::CloudClient& Client() const { return client_; }
    cloud::Auth* GetAuth() const { return Auth; }
    // "Players"/<user id>; none while nobody is signed in.
    std::optional<cloud::DatabaseReference> PlayerInfoRef();

    // The process-wide "data steps already started" flag; a new process
    // starts with it clear (tests that stand for several launches clear it).
    static bool FirebaseDataInitialized() { return firebaseDataInitialized; }
    static void ClearFirebaseDataInitialized() { firebaseDataInitialized = false; }

    cloud::UserPtr User;
    cloud::DependencyStatus dependencyStatus = cloud::DependencyStatus::UnavailableOther;
    bool initialAuthAttempt = false;
    DateTimeOffset ServerTimeOnLaunch;
    DateTimeOffset DeviceTimeOnLaunch;

    CurrentDataSource* CurrentDataSourceAsset = nullptr;
    GameEventBool* UserAuthenticatedGameEvent = nullptr;
    GameEvent* SE_ServerTimeOffsetUpdated = nullptr;
    GameEvent* SE_FirebasePlayerDataUpdated = nullptr;
    GameEvent* SE_InitializeAppsFlyer = nullptr;
    GameEvent* DataGatewayInitializedGameEvent = nullptr;
    GameEvent* SE_RequestCloudSave = nullptr;
    GameEventFloat* SE_AnimateLoadingBar = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    PlatformVersionInfoVariable* SO_PlatformVersionInfo = nullptr;
    BuildNumberVariable* SO_BuildNumber = nullptr;
    StringVariableNonSerialized* SO_PlayerDataVersion = nullptr;
    DataVersionsConfigVariable* SO_DataVersionsConfig = nullptr;

    // The player's record from its node; the names of damaged leaves, read as
    // their defaults, are added to damaged. Throws only when the node is no record.
    static std::shared_ptr<FirebasePlayerData> ReadPlayerRecord(const cloud::DataSnapshot& snapshot,
                                                                std::vector<std::string>& damaged);

protected:
    void OnDestroy() override;

private:
    void InitializeFirebase();
    void Authenticate();
    engine::FireAndForget AuthStateChanged();
    engine::Task<void> GetDefaultCoreDataVersion();
    void GetBuildNumberAsync();
    void BuildNumberFileRetrieved(std::shared_ptr<BuildNumber> record);
    // Applied: the offset was set. Failed: the call failed (the offset event
    // still follows). Damaged: an answer without a readable date ends the
    // step without the offset event. Both failures start the retry.
    enum class ServerTimeAnswer { Applied, Failed, Damaged };
    engine::Task<ServerTimeAnswer> GetServerTimestammp();
    void StartServerTimeRetry();
    engine::Routine RetryServerTime();
    void HandlePlayerInfoChanged(const cloud::DatabaseEvent& e);
    // False, with the holder unchanged, for a node that is not a record.
    bool ProcessFirebasePlayerData(const cloud::DataSnapshot& snapshot);
    void GetPlayerCoreDataVersion2();
    void ProcessPlayerCoreDataVersion();
    void LoadDataVersionsConfig();
    void OnDataVersionsConfigUpdated(const cloud::DatabaseEvent& e);
    engine::FireAndForget WriteConsent(std::string key, bool value, bool doReload);
    void DetachStateListener();
    void DetachDatabaseListeners();

    static inline bool firebaseDataInitialized = false;

    cloud::CloudClient& client_;
    cloud::Auth* Auth = nullptr;
    cloud::Functions* functions = nullptr;
    cloud::ListenerId stateListener_ = 0;
    std::optional<cloud::DatabaseReference> _playerInfoRef;
    std::optional<cloud::DatabaseReference> _playerIAPInfoRef;
    std::optional<cloud::DatabaseReference> _playerVersionRef;
    cloud::ListenerId playerInfoListener_ = 0;
    std::optional<cloud::DatabaseReference> dataVersionsRef_;
    cloud::ListenerId dataVersionsListener_ = 0;
    engine::RoutineHandle serverTimeRetry_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vr
