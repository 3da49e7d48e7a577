/*
 * Signs the player in anonymously and carries the start-up from there to the first data versions
 * config. Each step starts the next: the dependency check, the auth state listener, the platform
 * versions, the build file, the player record, the choice of data version, then the config node.
 * The server time is fetched alongside and retried until it is applied. Results go into shared
 * assets, and events tell the rest of the game. Two flags steer the flow: firebaseDataInitialized
 * lets the data steps start once, and initialAuthAttempt stays set until the config listener first
 * gets an answer without an error.
 */
#include "data/gateway/FirebaseAuth.h"

#include "common/AnalyticsManager.h"
#include "common/Debug.h"
#include "common/Lifetime.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/catalogue/records/JsonHelper.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/DateTimeText.h"
#include "data/gateway/PlatformVersionInfo.h"
#include "platform/engine/App.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/RecordJson.h"
#include "platform/engine/SafePath.h"

#include <algorithm>
#include <cctype>
#include <exception>

namespace vr {

namespace {

// Empty text counts as blank, since all_of holds for an empty range.
bool IsBlank(const std::string& text) {
    // The parameter is unsigned char because std::isspace is undefined for the negative values a
    // plain char can hold.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// An event asset that was not bound is skipped, so callers raise without testing the pointer
// themselves.
template <class E>
void Raise(E* event) {
    if (event) {
        event->Raise();
    }
}

template <class E, class A>
void Raise(E* event, A argument) {
    if (event) {
        event->Raise(argument);
    }
}

// Flattens nested errors so every underlying cause is logged.
template <class Fn>
void ForEachError(std::exception_ptr error, Fn&& fn) {
    // Calls fn on the outermost error first and then on each cause. For an error A that wraps B,
    // the first turn reports A and catches B from the nested rethrow, and the second reports B and
    // ends.
    while (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            fn(e);
            try {
                // Returns normally when nothing is nested, and then the next line ends the loop.
                // Otherwise it throws the inner error, which becomes the next one to report.
                std::rethrow_if_nested(e);
                error = nullptr;
            } catch (...) {
                error = std::current_exception();
            }
        } catch (...) {
            // Something thrown that is not a std::exception has no text to report, so the walk
            // ends without calling fn.
            error = nullptr;
        }
    }
}

}  // namespace

FirebaseAuth::FirebaseAuth(cloud::CloudClient& client) : client_(client) {}

// Clears the flag that callbacks and coroutines watch through weak pointers, then removes the
// listeners. After OnDestroy this does nothing more, because the listener ids are already 0.
FirebaseAuth::~FirebaseAuth() {
    *alive_ = false;
    DetachStateListener();
    DetachDatabaseListeners();
}

namespace {

// The names of the record's plain fields, as the record reader knows them.
struct FieldNames {
    std::vector<std::string> names;
    // Takes a field of whatever type and ignores its value, so a single pass of Fields over a
    // blank record gives the names.
    template <class T>
    void operator()(const char* name, T&) {
        names.emplace_back(name);
    }
};

}  // namespace

// Works in two stages. Each plain field is parsed alone as a trial, and those that pass are joined
// and parsed together. If the trial for TotalRolls throws while BonusRollBank holds 3, only
// "BonusRollBank":3 goes into the joined text and TotalRolls is added to damaged. Dates and
// consents follow, read from keys of their own.
std::shared_ptr<FirebasePlayerData> FirebaseAuth::ReadPlayerRecord(const cloud::DataSnapshot& snapshot,
                                                                   std::vector<std::string>& damaged) {
    // Leaf by leaf: a leaf of another kind or out of range is left at its
    // default, so one damaged leaf never keeps the game from starting.
    FirebasePlayerData blank;
    FieldNames fields;
    blank.Fields(fields);
    std::string good;
    for (const std::string& name : fields.names) {
        // A missing leaf is not damage. It keeps its default and is not reported.
        if (!snapshot.HasChild(name)) {
            continue;
        }
        const std::string leaf = "\"" + name + "\":" + snapshot.Child(name).RawJson();
        try {
            JsonHelper<FirebasePlayerData>::ParseJsonToT("{" + leaf + "}");
            good += (good.empty() ? "" : ",") + leaf;
        } catch (const std::exception&) {
            damaged.push_back(name);
        }
    }
    // When no leaf passed, this parses "{}", which leaves the fields at their defaults.
    std::shared_ptr<FirebasePlayerData> record = JsonHelper<FirebasePlayerData>::ParseJsonToT("{" + good + "}");
    if (!record) {
        record = std::make_shared<FirebasePlayerData>();
    }
    // GetPlayerCoreDataVersion2 takes "Default" to mean the build's own data version, so a damaged
    // version falls back to that one.
    if (std::find(damaged.begin(), damaged.end(), "Version") != damaged.end()) {
        record->Version = "Default";
    }
    // A negative count parses as a number and so passes the trial above. Here it becomes 0 and is
    // reported: a stored BonusRollBank of -4 is read as 0.
    for (auto [name, value] : {std::pair{"CurrentRollStreak", &record->CurrentRollStreak},
                               std::pair{"TotalRolls", &record->TotalRolls},
                               std::pair{"BonusRollBank", &record->BonusRollBank},
                               std::pair{"EventKeyBalance", &record->EventKeyBalance}}) {
        if (*value < 0) {
            *value = 0;
            damaged.emplace_back(name);
        }
    }
    // The cloud keeps these dates as Unix milliseconds, so they are converted here rather than by
    // the record parser. A failing date leaves its field as it was.
    for (auto [key, field] : {std::pair{"FirstLaunch", &record->FirstLaunch},
                              std::pair{"LastDateOfDailyRoll", &record->LastDateOfDailyRoll},
                              std::pair{"LastLogin", &record->LastLogin}}) {
        if (snapshot.HasChild(key)) {
            try {
                *field = DateTimeOffset::FromUnixTimeMilliseconds(snapshot.Child(key).AsInt64());
            } catch (const std::exception&) {
                damaged.emplace_back(key);
            }
        }
    }
    // The cloud keys differ from the field names: TermsAccept fills HasAcceptedTerms and OptOut
    // fills HasOptedOut. WriteConsent writes the same two keys, so they must change together.
    for (auto [key, field] : {std::pair{"TermsAccept", &record->HasAcceptedTerms},
                              std::pair{"OptOut", &record->HasOptedOut}}) {
        if (snapshot.HasChild(key)) {
            try {
                *field = snapshot.Child(key).AsBool();
            } catch (const std::exception&) {
                damaged.emplace_back(key);
            }
        }
    }
    return record;
}

// The events and several of the data assets are tested for null where they are used, so an unbound
// one drops its own step.
void FirebaseAuth::Bind(engine::AssetBinder& binder) {
    binder.Field("CurrentDataSource", CurrentDataSourceAsset);
    binder.Field("UserAuthenticatedGameEvent", UserAuthenticatedGameEvent);
    binder.Field("SE_ServerTimeOffsetUpdated", SE_ServerTimeOffsetUpdated);
    binder.Field("SE_FirebasePlayerDataUpdated", SE_FirebasePlayerDataUpdated);
    binder.Field("SE_InitializeAppsFlyer", SE_InitializeAppsFlyer);
    binder.Field("DataGatewayInitializedGameEvent", DataGatewayInitializedGameEvent);
    binder.Field("SE_RequestCloudSave", SE_RequestCloudSave);
    binder.Field("SE_AnimateLoadingBar", SE_AnimateLoadingBar);
    binder.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    binder.Field("SO_PlatformVersionInfo", SO_PlatformVersionInfo);
    binder.Field("SO_BuildNumber", SO_BuildNumber);
    binder.Field("SO_PlayerDataVersion", SO_PlayerDataVersion);
    binder.Field("SO_DataVersionsConfig", SO_DataVersionsConfig);
}

// Does the destructor's work earlier and also drops Auth, so an AuthStateChanged call that comes
// later returns at its first test.
void FirebaseAuth::OnDestroy() {
    *alive_ = false;
    DetachStateListener();
    DetachDatabaseListeners();
    Auth = nullptr;
}

// An id of 0 means no listener is attached. Resetting it makes a second call do nothing.
void FirebaseAuth::DetachStateListener() {
    if (Auth && stateListener_ != 0) {
        Auth->RemoveStateChangedListener(stateListener_);
    }
    stateListener_ = 0;
}

// An id has to be removed through the reference it was added on. PlayerInfoRef and
// LoadDataVersionsConfig keep to this by removing the old listener before they replace a
// reference.
void FirebaseAuth::DetachDatabaseListeners() {
    if (_playerInfoRef && playerInfoListener_ != 0) {
        _playerInfoRef->RemoveListener(playerInfoListener_);
    }
    playerInfoListener_ = 0;
    if (dataVersionsRef_ && dataVersionsListener_ != 0) {
        dataVersionsRef_->RemoveListener(dataVersionsListener_);
    }
    dataVersionsListener_ = 0;
}

// A. The whole sequence.
void FirebaseAuth::Initialize() {
    Debug::Log("Firebase Auth INITIALIZE");
    // The continuation may run after this object is gone, so it holds a weak pointer and tests it
    // before touching any member.
    std::weak_ptr<bool> alive = alive_;
    client_.CheckAndFixDependenciesAsync().ContinueWith(
        [this, alive](const engine::Task<cloud::DependencyStatus>& task) {
            if (!IsAlive(alive)) {
                return;
            }
            // Result is read only from a task that succeeded. A failed or cancelled check counts
            // as UnavailableOther and so ends in the quit branch.
            dependencyStatus =
                task.IsCompletedSuccessfully() ? task.Result() : cloud::DependencyStatus::UnavailableOther;
            if (dependencyStatus == cloud::DependencyStatus::Available) {
                Debug::Log("Initializing Firebase");
                // Firebase accepts this setting only before the database is first used, so it has
                // to come before InitializeFirebase.
                client_.GetDatabase().SetPersistenceEnabled(false);
                InitializeFirebase();
                return;
            }
            Debug::LogError("Could not resolve all Firebase dependencies: " +
                            std::string(cloud::DependencyStatusName(dependencyStatus)));
            GetEngine().RequestQuit();
            if (engine::App::HasCurrent()) {
                engine::App::Current().RequestQuit();
            }
        });
}

void FirebaseAuth::InitializeFirebase() {
    Auth = &client_.GetAuth();
    // Without this, a second call would leave two listeners, each running AuthStateChanged.
    DetachStateListener();
    std::weak_ptr<bool> alive = alive_;
    stateListener_ = Auth->AddStateChangedListener([this, alive] {
        if (IsAlive(alive)) {
            AuthStateChanged();
        }
    });
    // Picks up a user who is already signed in without waiting for the listener. Should the
    // listener report the same user too, firebaseDataInitialized keeps the data steps from
    // starting twice.
    AuthStateChanged();
    // With no user now and none before, AuthStateChanged sees no change and does nothing, so the
    // first sign-in has to be started here.
    if (Auth && !Auth->CurrentUser()) {
        Authenticate();
    }
}

// B.
void FirebaseAuth::Authenticate() {
    Debug::Log("ABOUT TO AUTH ANONYMOUSLY");
    // The continuation only logs. The new user reaches this class through the state listener,
    // which is why the lambda captures nothing and needs no lifetime test.
    Auth->SignInAnonymouslyAsync().ContinueWith([](const engine::Task<cloud::UserPtr>& task) {
        Debug::Log("AUTH TASK FINISHED");
        if (task.IsCanceled()) {
            Debug::LogError("SignIn was canceled.");
        } else if (task.IsFaulted()) {
            ForEachError(task.Exception(), [](const std::exception& error) {
                std::string line = "number- ";
                const auto* cloudError = dynamic_cast<const cloud::CloudError*>(&error);
                if (cloudError) {
                    line += "AuthError." + std::string(cloudError->CodeName()) + ": ";
                }
                Debug::LogError(line + "the exception is- " + error.what());
                if (cloudError) {
                    Debug::LogError(std::string(cloudError->CodeName()));
                }
            });
        }
        Debug::Log("FINISHED AUTH");
        // A task can succeed and still hold no user, so both are tested before the id is read.
        if (task.IsCompletedSuccessfully() && task.Result()) {
            Debug::LogFormat("NEW USER ID: {0}", task.Result()->UserId());
        }
    });
}

// C.
engine::FireAndForget FirebaseAuth::AuthStateChanged() {
    if (!Auth) {
        co_return;
    }
    const cloud::UserPtr current = Auth->CurrentUser();
    bool runDataSteps = false;
    // Three cases matter: a user replaced or newly signed in, a known user signed out, and the
    // same user reported again. Null before and null now falls through with nothing done.
    if (current != User) {
        const bool signedIn = current != nullptr;
        // Only the loss of a known user starts a new anonymous sign-in here. It comes before User
        // is overwritten because the log line needs the old id.
        if (!signedIn && User) {
            Debug::Log("Signed out " + User->UserId());
            Authenticate();
        }
        User = current;
        if (signedIn) {
            Debug::Log("Signed in " + User->UserId());
            if (SO_FirebasePlayerData) {
                SO_FirebasePlayerData->Value()->UID = User->UserId();
            }
            runDataSteps = !firebaseDataInitialized;
        }
    } else if (current) {
        // The same user again: the id is written once more, and the data steps run only if they
        // have not been started.
        if (SO_FirebasePlayerData) {
            SO_FirebasePlayerData->Value()->UID = User->UserId();
        }
        runDataSteps = !firebaseDataInitialized;
    }
    if (runDataSteps) {
        // Set before the wait, because another state change can arrive while the steps are
        // suspended and would start them a second time. It stays set if the steps fail.
        firebaseDataInitialized = true;
        // Nobody awaits this coroutine, so an error from the steps has to be caught and logged
        // here.
        try {
            co_await InitializeFirebaseData();
        } catch (const std::exception& error) {
            Debug::LogError(std::string("The sign-in data steps ended with an error: ") + error.what());
        }
    }
}

// D.
engine::Task<void> FirebaseAuth::InitializeFirebaseData() {
    std::weak_ptr<bool> alive = alive_;
    Debug::Log("InitializeFirebaseData");
    // Must be set before the player record can arrive, since HandlePlayerInfoChanged goes on to
    // choose a data version only while it is true.
    initialAuthAttempt = true;
    // A failed read is logged inside and does not throw, so the sign-in steps go on without the
    // platform versions.
    co_await GetDefaultCoreDataVersion();
    if (!IsAlive(alive)) {
        co_return;
    }
    // Not awaited: the build file, and the player record read after it, proceed while the server
    // time is being requested.
    GetBuildNumberAsync();
    const ServerTimeAnswer answer = co_await GetServerTimestammp();
    if (!IsAlive(alive)) {
        co_return;
    }
    // Applied raises the event, Failed starts the retry and raises it too, and Damaged only starts
    // the retry. After Failed the offset is unchanged, so ServerTimeOffsetSet tells whether one is
    // known.
    if (answer != ServerTimeAnswer::Applied) {
        StartServerTimeRetry();
    }
    if (answer != ServerTimeAnswer::Damaged) {
        Raise(SE_ServerTimeOffsetUpdated);
    }
}

// D1.
engine::Task<void> FirebaseAuth::GetDefaultCoreDataVersion() {
    std::weak_ptr<bool> alive = alive_;
    cloud::DataSnapshot snapshot;
    try {
        snapshot =
            co_await client_.GetDatabase().GetReference("AppVersions").Child("Android").GetValueAsync();
    } catch (const std::exception& error) {
        Debug::Log("GOT RESPONSE FROM FIREBASE");
        Debug::LogError(std::string("Error reading defauld data version from firebase. ") + error.what());
        co_return;
    }
    Debug::Log("GOT RESPONSE FROM FIREBASE");
    // With the node absent, the asset keeps the value it had.
    if (!IsAlive(alive) || !snapshot.Exists()) {
        co_return;
    }
    const std::string json = snapshot.RawJson();
    Debug::LogFormat("RESPONSE: {0}", json);
    try {
        // The old value is replaced only by a record that parsed. A null result or an error leaves
        // it in place.
        if (auto record = JsonHelper<PlatformVersionInfo>::ParseJsonToT(json);
            record && SO_PlatformVersionInfo) {
            SO_PlatformVersionInfo->Value = std::move(record);
        }
    } catch (const std::exception& error) {
        Debug::LogError(std::string("The platform versions are not a record: ") + error.what());
    }
}

// D2.
void FirebaseAuth::GetBuildNumberAsync() {
    std::weak_ptr<bool> alive = alive_;
    StartRoutine(JsonHelper<BuildNumber>::GetAndroidJsonFile(
        engine::App::Current().AssetsFolder(), kBuildNumberFile,
        [this, alive](std::shared_ptr<BuildNumber> record) {
            // The file read ends later, so the owner is tested before the record is handed on.
            if (IsAlive(alive)) {
                BuildNumberFileRetrieved(std::move(record));
            }
        },
        &client_.GetCrashReports()));
}

// The gate to the player record: without a build record GetPlayerInfo2 is not called, and the
// later start-up steps do not run.
void FirebaseAuth::BuildNumberFileRetrieved(std::shared_ptr<BuildNumber> record) {
    if (!record) {
        Debug::LogError("No build record in " + std::string(kBuildNumberFile) +
                        "; the player record is not read.");
        return;
    }
    Debug::Log("Calling initialization complete");
    // Whatever version the file holds is replaced by that of the running app.
    record->appVersion = engine::App::Version();
    // Has to be stored before GetPlayerInfo2, because the record's handler reads the build number
    // and the default data version from this asset.
    if (SO_BuildNumber) {
        SO_BuildNumber->Value = std::move(record);
    }
    GetPlayerInfo2();
}

// E.
engine::Task<FirebaseAuth::ServerTimeAnswer> FirebaseAuth::GetServerTimestammp() {
    std::weak_ptr<bool> alive = alive_;
    functions = &client_.GetFunctions();
    cloud::DataSnapshot result;
    try {
        result = co_await functions->CallAsync("getServerTimestamp");
    } catch (const std::exception&) {
        // Walks the nested causes. Those raised by the Functions service go to the crash reports,
        // and others go only to the log.
        ForEachError(std::current_exception(), [this](const std::exception& error) {
            const auto* cloudError = dynamic_cast<const cloud::CloudError*>(&error);
            if (cloudError && cloudError->Service() == cloud::CloudService::Functions) {
                client_.GetCrashReports().LogException(error);
                Debug::LogFormat("FUNCTION: {0}", std::string(error.what()));
            } else {
                Debug::LogError(std::string("Server time request failed: ") + error.what());
            }
        });
        co_return ServerTimeAnswer::Failed;
    }
    // The callers test their own weak pointer before they look at the answer, so the value
    // returned for a destroyed object has no effect.
    if (!IsAlive(alive)) {
        co_return ServerTimeAnswer::Failed;
    }
    Debug::Log("Succeeded, checking result");
    const cloud::DataSnapshot date = result.Child("date");
    // Checked before AsText, so an answer of another shape becomes Damaged instead of an
    // exception.
    if (date.Type() != cloud::ValueType::Text) {
        Debug::LogError("The server time answer has no date text.");
        co_return ServerTimeAnswer::Damaged;
    }
    const std::string text = date.AsText();
    Debug::LogFormat("Timestamp: {0}", text);
    const std::optional<std::int64_t> serverMs = ParseDateTimeText(text);
    if (!serverMs) {
        Debug::LogError("The server time \"" + text + "\" is not a date-time.");
        co_return ServerTimeAnswer::Damaged;
    }
    ServerTimeOnLaunch = DateTimeOffset::FromUnixTimeMilliseconds(*serverMs);
    DeviceTimeOnLaunch = DateTimeOffset::UtcNow();
    // The offset is server minus device in whole seconds. With the server at 1000 and the device
    // at 990 it is 10, the amount to add to device time to get server time.
    const std::int64_t serverSeconds = ServerTimeOnLaunch.ToUnixTimeSeconds();
    const std::int64_t deviceSeconds = DeviceTimeOnLaunch.ToUnixTimeSeconds();
    Debug::LogFormat("TEST: Server Time: {0}, DeviceTime: {1}", serverSeconds, deviceSeconds);
    Debug::LogFormat("DeviceTimeServerTimeOffset = {0}", serverSeconds - deviceSeconds);
    if (SO_FirebasePlayerData) {
        SO_FirebasePlayerData->DeviceTimeServerTimeOffset = serverSeconds - deviceSeconds;
        SO_FirebasePlayerData->ServerTimeOffsetSet = true;
    }
    co_return ServerTimeAnswer::Applied;
}

// Follows the same rule as the sign-in steps: retry unless applied, raise unless damaged.
engine::Task<void> FirebaseAuth::OnRequestUpdateServerTime() {
    std::weak_ptr<bool> alive = alive_;
    const ServerTimeAnswer answer = co_await GetServerTimestammp();
    if (!IsAlive(alive)) {
        co_return;
    }
    if (answer != ServerTimeAnswer::Applied) {
        StartServerTimeRetry();
    }
    if (answer != ServerTimeAnswer::Damaged) {
        Raise(SE_ServerTimeOffsetUpdated);
    }
}

void FirebaseAuth::StartServerTimeRetry() {
    // Allows one retry loop at a time, so repeated failures do not stack up requests, and starts
    // none while the component is inactive.
    if (serverTimeRetry_.IsRunning() || !isActiveAndEnabled()) {
        return;
    }
    serverTimeRetry_ = StartRoutine(RetryServerTime());
}

// A failed fetch is tried again after a pause that doubles up to a minute of
// real time, so an unreachable back end is not hammered.
engine::Routine FirebaseAuth::RetryServerTime() {
    double pause = kFirstRetryPause;
    while (true) {
        Debug::LogFormat("Server time not known; next request in {0} s", pause);
        co_await engine::WaitForSecondsRealtime{pause};
        const ServerTimeAnswer answer = co_await GetServerTimestammp();
        // Failed and Damaged both keep the loop going. The event is raised only once an offset has
        // been stored.
        if (answer == ServerTimeAnswer::Applied) {
            Raise(SE_ServerTimeOffsetUpdated);
            co_return;
        }
        // The doubled pause is cut at the limit: with a limit of 60, a pause of 40 is followed by
        // 60 and not 80.
        pause = std::min(pause * 2.0, kLongestRetryPause);
    }
}

std::optional<cloud::DatabaseReference> FirebaseAuth::PlayerInfoRef() {
    // With nobody signed in this gives the last reference, which is empty if there never was a
    // user. Callers therefore test the result before using it.
    if (!User) {
        return _playerInfoRef;
    }
    // Follows the signed-in user: a reference kept from an earlier user would
    // read and write someone else's record.
    if (!_playerInfoRef || _playerInfoRef->Key() != User->UserId()) {
        // The listener belongs to the old reference, so it is removed before that reference is
        // overwritten.
        if (_playerInfoRef && playerInfoListener_ != 0) {
            _playerInfoRef->RemoveListener(playerInfoListener_);
            playerInfoListener_ = 0;
        }
        _playerInfoRef = client_.GetDatabase().GetReference("Players").Child(User->UserId());
        _playerIAPInfoRef = _playerInfoRef->Child("IAPData");
    }
    return _playerInfoRef;
}

// F.
void FirebaseAuth::GetPlayerInfo2() {
    const auto ref = PlayerInfoRef();
    if (!ref) {
        Debug::LogError("Nobody is signed in; the player record cannot be read.");
        return;
    }
    // Called again by ResetPlayerInfo, so an earlier listener is removed first and one change is
    // not handled twice.
    if (playerInfoListener_ != 0) {
        ref->RemoveListener(playerInfoListener_);
    }
    std::weak_ptr<bool> alive = alive_;
    // A value listener delivers the current record first and then each later change, so the same
    // handler serves the first load and the updates.
    playerInfoListener_ = ref->AddValueListener([this, alive](const cloud::DatabaseEvent& e) {
        if (IsAlive(alive)) {
            HandlePlayerInfoChanged(e);
        }
    });
}

// G.
void FirebaseAuth::HandlePlayerInfoChanged(const cloud::DatabaseEvent& e) {
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    // A new player has no node yet. Four starting leaves are written and nothing else happens now:
    // the write makes the listener fire again, this time with an existing record.
    if (!e.Snapshot.Exists()) {
        Debug::Log("SNAPSHOT IS NEW, New USER");
        const std::string uid = User ? User->UserId() : std::string();
        // ServerTimestamp is a placeholder that the server replaces with its own time when it
        // stores the value, so the device clock plays no part.
        cloud::CloudValue::Map initial{
            {"Version", "Default"},
            {"FirstLaunch", cloud::CloudValue::ServerTimestamp()},
            {"LastLogin", cloud::CloudValue::ServerTimestamp()},
            {"MobilePlatform", "Android"},
        };
        // Written through the snapshot's own reference, so it goes to the player this event was
        // about. The continuation takes a copy of the id and does not touch this object.
        e.Snapshot.Reference()
            .SetValueAsync(std::move(initial))
            .ContinueWith([uid](const engine::Task<void>& task) {
                if (!task.IsCompletedSuccessfully()) {
                    Debug::LogErrorFormat("Error saving initial player data for {0}", uid);
                    AnalyticsManager::LogEvent("AUTH_InitialDataSaveFailed");
                }
            });
        return;
    }
    // A record that could not be read raises no update event and does not lead on to the data
    // version.
    if (!ProcessFirebasePlayerData(e.Snapshot)) {
        return;
    }
    Raise(SE_FirebasePlayerDataUpdated);
    // Until the config listener clears the flag, each record that arrives chooses the data version
    // again.
    if (initialAuthAttempt) {
        GetPlayerCoreDataVersion2();
    }
}

// H.
bool FirebaseAuth::ProcessFirebasePlayerData(const cloud::DataSnapshot& snapshot) {
    std::shared_ptr<FirebasePlayerData> record;
    std::vector<std::string> damaged;
    try {
        record = ReadPlayerRecord(snapshot, damaged);
    } catch (const std::exception& error) {
        Debug::LogError(std::string("The player record is damaged and was not taken: ") + error.what());
        return false;
    }
    // The damaged names are joined into a single message, such as "TotalRolls, OptOut", so one
    // record makes one crash report.
    if (!damaged.empty()) {
        std::string leaves;
        for (const std::string& leaf : damaged) {
            leaves += (leaves.empty() ? "" : ", ") + leaf;
        }
        const std::string message = "The player record holds damaged leaves, read as their defaults: " + leaves;
        Debug::LogError(message);
        client_.GetCrashReports().LogException(std::runtime_error(message));
    }
    // Collection follows the values, not the presence of the keys.
    client_.GetAnalytics().SetAnalyticsCollectionEnabled(record->HasAcceptedTerms && !record->HasOptedOut);
    Debug::LogFormat("Version = {0}", record->Version);
    // The record is newly built, so the id AuthStateChanged put into the old one has to be filled
    // in again.
    record->UID = User ? User->UserId() : std::string();
    // Stored before the events are raised, so their handlers find the new record.
    if (SO_FirebasePlayerData) {
        SO_FirebasePlayerData->SetValue(record);
    }
    Raise(SE_InitializeAppsFlyer);
    return true;
}

// I.
void FirebaseAuth::GetPlayerCoreDataVersion2() {
    // ProcessPlayerCoreDataVersion and LoadDataVersionsConfig use these assets without testing
    // them again, so they must be called after this check.
    if (!SO_BuildNumber || !SO_BuildNumber->Value || !SO_FirebasePlayerData || !SO_PlayerDataVersion) {
        Debug::LogError("The build record is missing; the data version cannot be chosen.");
        return;
    }
    const auto& build = *SO_BuildNumber->Value;
    // Only logged, because the player's own record may still name a version.
    if (IsBlank(build.defaultDataVersion)) {
        Debug::LogError("Invalid Default data version in BuildNumber.json");
    }
    const auto& record = SO_FirebasePlayerData->Value();
    // With a build default of "v7", a record saying "Default" gives "v7" and one saying "v5" gives
    // "v5".
    std::string version = record->Version == "Default" ? build.defaultDataVersion : record->Version;
    // The version names a cache folder and a cloud node: a text that could
    // leave its folder is refused.
    if (!IsBlank(version) && !engine::SafePath::IsValidComponent(version)) {
        Debug::LogError("The data version \"" + version + "\" is not a valid name; it is not used.");
        version.clear();
    }
    SO_PlayerDataVersion->Value = version;
    Debug::LogFormat("Player Data Version = {0}", version);
    // The version must already be in its asset, since both calls read it from there. The cache is
    // cleaned before the config listener can announce the sign-in.
    ProcessPlayerCoreDataVersion();
    LoadDataVersionsConfig();
}

// J.
void FirebaseAuth::ProcessPlayerCoreDataVersion() {
    // Clears cached data that does not belong to this build and version, then notes the build as
    // launched.
    const auto& record = SO_FirebasePlayerData->Value();
    const int lastLaunched = record->LastLaunchedAppVersion;
    const int build = SO_BuildNumber->Value->mobileBuildNumber;
    const std::string& version = SO_PlayerDataVersion->Value;
    const std::filesystem::path root(DataPathConstants::RootDataVersionPath());
    try {
        const bool rootExists = engine::Files::FolderExists(root);
        // Blank is tested first because root / "" is the root itself, which would pass as an
        // existing version folder.
        const bool versionMissing = IsBlank(version) || !engine::Files::FolderExists(root / version);
        // Any one of three reasons is enough: another build, no folder for the chosen version, or
        // two or more folders under the root. Last launched 41 with build 42 deletes; equal builds
        // with just the chosen version's folder keep the cache.
        const bool deleteRoot = (lastLaunched != build && rootExists) || (versionMissing && rootExists) ||
                                (rootExists && engine::Files::ListFolders(root).size() >= 2);
        if (deleteRoot) {
            if (lastLaunched != build) {
                Debug::LogWarning("App Bundle verion number had changed, removing version data.");
            }
            engine::Files::DeleteRecursively(root);
        }
    } catch (const std::exception& error) {
        // A file error does not stop the start-up. The build number below is still updated.
        Debug::LogError(std::string("The game-data cache could not be cleaned up: ") + error.what());
    }
    // Writing the leaf makes the record listener fire again, but the numbers are equal by then, so
    // the write does not repeat itself.
    if (lastLaunched != build) {
        record->LastLaunchedAppVersion = build;
        if (const auto ref = PlayerInfoRef()) {
            ref->Child("LastLaunchedAppVersion")
                .SetValueAsync(build)
                .ContinueWith([](const engine::Task<void>& t) {
                    if (!t.IsCompletedSuccessfully()) {
                        Debug::LogError("The last launched build number could not be written.");
                    }
                });
        }
    }
}

// K.
void FirebaseAuth::LoadDataVersionsConfig() {
    if (!_playerVersionRef) {
        const std::string& version = SO_PlayerDataVersion->Value;
        // With no version there is no node to listen to, so the events raised by the config
        // handler do not go out.
        if (IsBlank(version)) {
            Debug::LogError("No data version; the data versions config cannot be loaded.");
            return;
        }
        _playerVersionRef = client_.GetDatabase().GetReference("CoreData").Child(version);
    }
    // Removed through the old reference, before the next line of code replaces it.
    if (dataVersionsRef_ && dataVersionsListener_ != 0) {
        dataVersionsRef_->RemoveListener(dataVersionsListener_);
    }
    dataVersionsRef_ = _playerVersionRef->Child("DataVersions");
    std::weak_ptr<bool> alive = alive_;
    dataVersionsListener_ = dataVersionsRef_->AddValueListener([this, alive](const cloud::DatabaseEvent& e) {
        if (IsAlive(alive)) {
            OnDataVersionsConfigUpdated(e);
        }
    });
}

void FirebaseAuth::OnDataVersionsConfigUpdated(const cloud::DatabaseEvent& e) {
    // An error leaves initialAuthAttempt set, so a later answer can still finish the start-up.
    if (e.Error) {
        Debug::LogError(e.Error->what());
        return;
    }
    if (e.Snapshot.Exists()) {
        try {
            auto config = JsonHelper<DataVersionsConfig>::ParseJsonToT(e.Snapshot.RawJson());
            if (config && SO_DataVersionsConfig) {
                SO_DataVersionsConfig->Value = std::move(config);
            }
        } catch (const std::exception& error) {
            Debug::LogError(std::string("The data versions config is damaged: ") + error.what());
        }
    } else {
        Debug::LogError("Failed to load data versions config");
    }
    // Reached also when the config is absent or damaged, so the game goes on with what the asset
    // held. Clearing the flag first makes the two events go out once per attempt, and later config
    // changes only update the asset.
    if (initialAuthAttempt) {
        initialAuthAttempt = false;
        Raise(UserAuthenticatedGameEvent, true);
        Raise(SE_AnimateLoadingBar, 0.05f);
    }
}

// L.
void FirebaseAuth::UpdateTermsAcceptance(bool accept, bool doReload) {
    WriteConsent("TermsAccept", accept, doReload);
}

void FirebaseAuth::UpdateOptOut(bool optOut, bool doReload) {
    WriteConsent("OptOut", optOut, doReload);
}

engine::FireAndForget FirebaseAuth::WriteConsent(std::string key, bool value, bool doReload) {
    // The key is taken by value because this coroutine outlives the call that started it.
    std::weak_ptr<bool> alive = alive_;
    if (const auto ref = PlayerInfoRef()) {
        try {
            co_await ref->Child(key).SetValueAsync(value);
        } catch (const std::exception& error) {
            Debug::LogError("Failed to write " + key + ": " + error.what());
        }
    } else {
        Debug::LogError("Nobody is signed in; " + key + " was not written.");
    }
    // The reload event goes out even when the write failed or nobody was signed in. The object is
    // tested first because it may have been destroyed during the wait.
    if (doReload && IsAlive(alive)) {
        Raise(DataGatewayInitializedGameEvent);
    }
}

// Writes the one leaf and leaves the rest of the record alone. A missing user, a null record or a
// failed write gives false and a log line.
engine::Task<bool> FirebaseAuth::UpdateRollBankBonus(std::shared_ptr<FirebasePlayerData> data) {
    const auto ref = PlayerInfoRef();
    if (!ref || !data) {
        Debug::LogError("The roll bank cannot be written without a signed-in user and a record.");
        co_return false;
    }
    try {
        co_await ref->Child("BonusRollBank").SetValueAsync(data->BonusRollBank);
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("Failed to store the roll bank: {0}", std::string(error.what()));
        co_return false;
    }
    co_return true;
}

engine::Task<bool> FirebaseAuth::AddIAPPurchaseRecordToAccount(std::string iapId) {
    const auto ref = PlayerInfoRef();
    if (!ref) {
        Debug::LogErrorFormat("Nobody is signed in; the purchase of {0} was not recorded.", iapId);
        co_return false;
    }
    try {
        // Push makes a new child with its own key, so buying the same item again adds an entry
        // instead of replacing the last. The value is the server's time of the purchase.
        co_await ref->Child("IAPData")
            .Child(iapId)
            .Child("Purchases")
            .Push()
            .SetValueAsync(cloud::CloudValue::ServerTimestamp());
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("Failed to record the purchase of {0}: {1}", iapId, std::string(error.what()));
        client_.GetCrashReports().LogException(error);
        co_return false;
    }
    co_return true;
}

void FirebaseAuth::MakeIAPsAvailable(const std::vector<std::string>& iapIds) {
    const auto ref = PlayerInfoRef();
    if (!ref) {
        return;
    }
    // The writes are started without waiting for one another, so one that fails does not hold up
    // the rest. Each continuation copies its id, since the loop's reference may be gone when it
    // runs.
    for (const std::string& id : iapIds) {
        ref->Child("IAPData")
            .Child(id)
            .Child("FirstAvailable")
            .SetValueAsync(cloud::CloudValue::ServerTimestamp())
            .ContinueWith([id](const engine::Task<void>& t) {
                if (!t.IsCompletedSuccessfully()) {
                    Debug::LogErrorFormat("Failed to mark {0} as available.", id);
                }
            });
    }
}

engine::Task<void> FirebaseAuth::ResetPlayerInfo() {
    const auto ref = PlayerInfoRef();
    if (!ref) {
        co_return;
    }
    // The listener is off during the reset, so HandlePlayerInfoChanged does not see a half-cleared
    // record. GetPlayerInfo2 attaches it again at the end and reads the result as a whole.
    if (playerInfoListener_ != 0) {
        ref->RemoveListener(playerInfoListener_);
        playerInfoListener_ = 0;
    }
    for (const char* key : {"BonusRollBank", "LastDateOfDailyRoll"}) {
        co_await ref->Child(key).RemoveValueAsync();
    }
    // The streak, the total and the slots are the server's to reset.
    try {
        // A failed server call is logged, and the remaining steps still run.
        co_await client_.GetFunctions().CallAsync("resetDailyRoll");
    } catch (const std::exception& error) {
        Debug::LogError(std::string("The daily roll could not be reset: ") + error.what());
    }
    co_await ref->Child("FirstLaunch").SetValueAsync(cloud::CloudValue::ServerTimestamp());
    GetPlayerInfo2();
}

// M. Only anonymous accounts exist with this back end, so no device is ever
// linked.
engine::Task<bool> FirebaseAuth::CheckDeviceAuthentication() {
    // Both paths answer false. They differ only in the warning for a signed-in account that is not
    // anonymous.
    if (!User || User->IsAnonymous()) {
        co_return false;
    }
    Debug::LogWarning("Linking a device to a non-anonymous account is not available.");
    co_return false;
}

}  // namespace vr
