/*
 * Carries the gateway from asset binding to a ready connection and clears player data again. Bind
 * fills the asset pointers and OnEnable subscribes to three requests: sign-in result,
 * re-initialisation and character save. InitializeDataConnection finds the sign-in component in
 * the scene and starts it; the result comes back as an event to OnUserAuthenticated, which
 * compares versions before it sets the ready flag and raises the ready event. The later methods
 * empty the in-memory holders, delete or move aside the player folders, and give access to the
 * database and the analytics switch. Most of them accept missing assets or a missing sign-in
 * component and then skip that step.
 */
#include "data/gateway/JsonMixedSODataSource.h"

#include "common/DateTimeOffset.h"
#include "common/Debug.h"
#include "data/catalogue/DataPathConstants.h"
#include "data/gateway/BuildNumber.h"
#include "data/gateway/DottedVersion.h"
#include "data/gateway/FirebaseAuth.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/GatewayCatalogue.h"
#include "messages/records/MessageHistory.h"
#include "data/gateway/PlatformVersionInfo.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Files.h"
#include "platform/engine/Scene.h"
#include "store/records/StoreHolders.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vr {

JsonMixedSODataSource::JsonMixedSODataSource() = default;

// The flag is written through the shared pointer instead of being released, because a callback
// that copied the pointer must still be able to read false after this object is gone.
JsonMixedSODataSource::~JsonMixedSODataSource() {
    *alive_ = false;
}

// May be called while the gateway is enabled. The listeners must then leave the old assets before
// the pointers below are overwritten, since UnregisterListeners finds its assets through those
// same pointers.
void JsonMixedSODataSource::Bind(engine::AssetBinder& binder) {
    const bool wasEnabled = enabled_;
    if (wasEnabled) {
        UnregisterListeners();
    }
    binder.Field("SO_BuildNumber", SO_BuildNumber);
    binder.Field("SO_PlatformVersionInfo", SO_PlatformVersionInfo);
    binder.Field("SO_PlayerDataVersion", SO_PlayerDataVersion);
    binder.Field("UserAuthenticatedGameEvent", UserAuthenticatedGameEvent);
    binder.Field("SE_RequestReInitializeDataConnection", SE_RequestReInitializeDataConnection);
    binder.Field("SE_ReqeustSaveCharacter", SE_ReqeustSaveCharacter);
    binder.Field("SE_RequireAppUpdate", SE_RequireAppUpdate);
    binder.Field("SE_RecommendAppUpdate", SE_RecommendAppUpdate);
    binder.Field("DataGatewayInitializedGameEvent", DataGatewayInitializedGameEvent);
    BindEventFields(binder);
    BindSupportFields(binder);
    binder.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    binder.Field("SO_PlayerIAPData", SO_PlayerIAPData);
    binder.Field("SO_IAPProductsList", SO_IAPProductsList);
    binder.Field("SO_DailyRollConfig", SO_DailyRollConfig);
    binder.Field("SE_DailyRollCountdownItemUpdated", SE_DailyRollCountdownItemUpdated);
    binder.Field("SE_DailyRollCountdownItemRemoved", SE_DailyRollCountdownItemRemoved);
    binder.Field("SE_DailyRollTotalRollsUpdate", SE_DailyRollTotalRollsUpdate);
    binder.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    binder.Field("SE_FirebaseIAPDataUpdated", SE_FirebaseIAPDataUpdated);
    BindPlayerState(binder);
    // Subscribes to the newly bound assets. enabled_ itself did not change during the rebinding,
    // so a gateway that was disabled stays without listeners until OnEnable.
    if (wasEnabled) {
        RegisterListeners();
    }
}

void JsonMixedSODataSource::OnEnable() {
    enabled_ = true;
    RegisterListeners();
}

void JsonMixedSODataSource::OnDisable() {
    UnregisterListeners();
    enabled_ = false;
}

// Each request passes through two stages: the shared asset calls a listener object, which fires a
// cue event of this gateway, which runs the lambda. The lambda is added first, so that an event
// arriving as soon as the asset knows the listener already finds its handler. An unbound asset
// skips the second stage only.
void JsonMixedSODataSource::RegisterListeners() {
    userAuthenticatedResponse_ =
        UserAuthenticatedCueEvent.AddListener([this](bool success) { OnUserAuthenticated(success); });
    if (UserAuthenticatedGameEvent) {
        UserAuthenticatedGameEvent->RegisterListener(
            userAuthenticatedListener.Get(UserAuthenticatedGameEvent, UserAuthenticatedCueEvent));
    }
    // Nobody awaits this task, so the continuation is where a failure surfaces. A
    // DataConnectionError thrown by InitializeDataConnection, for instance, is stored in the task
    // by the coroutine and ends here as a log line.
    reInitializeResponse_ = RequestReInitializeDataConnection.AddListener([this] {
        OnRequestReInitializeDataConnection().ContinueWith([](const engine::Task<void>& task) {
            if (task.IsFaulted()) {
                try {
                    std::rethrow_exception(task.Exception());
                } catch (const std::exception& error) {
                    Debug::LogError(error.what());
                }
            }
        });
    });
    if (SE_RequestReInitializeDataConnection) {
        SE_RequestReInitializeDataConnection->RegisterListener(requestReInitializeDataConnectionListener.Get(
            SE_RequestReInitializeDataConnection, RequestReInitializeDataConnection));
    }
    saveCharacterResponse_ = RequestSaveCharacterEvent.AddListener(
        [this](const std::shared_ptr<PlayerCharacter>& pc) { SavePlayerCharacter(pc); });
    if (SE_ReqeustSaveCharacter) {
        SE_ReqeustSaveCharacter->RegisterListener(
            requestSaveCharacterListener.Get(SE_ReqeustSaveCharacter, RequestSaveCharacterEvent));
    }
}

// Undoes RegisterListeners stage by stage, asset side first. The IsMade checks keep Get from
// creating a listener merely to remove it, as when the asset was unbound at registration. The cue
// responses are removed whether or not an asset is bound, because they were added unconditionally.
void JsonMixedSODataSource::UnregisterListeners() {
    if (UserAuthenticatedGameEvent && userAuthenticatedListener.IsMade()) {
        UserAuthenticatedGameEvent->UnregisterListener(
            userAuthenticatedListener.Get(UserAuthenticatedGameEvent, UserAuthenticatedCueEvent));
    }
    UserAuthenticatedCueEvent.RemoveListener(userAuthenticatedResponse_);
    if (SE_RequestReInitializeDataConnection && requestReInitializeDataConnectionListener.IsMade()) {
        SE_RequestReInitializeDataConnection->UnregisterListener(
            requestReInitializeDataConnectionListener.Get(SE_RequestReInitializeDataConnection,
                                                          RequestReInitializeDataConnection));
    }
    RequestReInitializeDataConnection.RemoveListener(reInitializeResponse_);
    if (SE_ReqeustSaveCharacter && requestSaveCharacterListener.IsMade()) {
        SE_ReqeustSaveCharacter->UnregisterListener(
            requestSaveCharacterListener.Get(SE_ReqeustSaveCharacter, RequestSaveCharacterEvent));
    }
    RequestSaveCharacterEvent.RemoveListener(saveCharacterResponse_);
}

bool JsonMixedSODataSource::DataConnectionInitialized() const {
    return dataConnectionInitialized;
}

// Throws DataConnectionError when no scene is set, no object has the name, or the object has no
// sign-in component. On success it only starts the sign-in; the connection counts as initialised
// later, in OnUserAuthenticated.
void JsonMixedSODataSource::InitializeDataConnection() {
    engine::Node* found = scene_ ? scene_->FindRoot("GameInit") : nullptr;
    if (scene_ && !found) {
        // The object is not a root, so each root's descendants are searched in order and the first
        // match wins. When one root has no match, found is null again and the next root is tried.
        for (const auto& root : scene_->Roots()) {
            if ((found = root->FindDeep("GameInit"))) {
                break;
            }
        }
    }
    if (!found) {
        throw DataConnectionError("No object called GameInit found in scene for use with Firebase.");
    }
    // Stored before the component is checked, so after the second throw the object is known while
    // the component is not. OnRequestReInitializeDataConnection tests both for that reason and
    // repeats the whole search.
    gameInitObject = found;
    currentFirebaseAuth = found->GetComponentInChildren<FirebaseAuth>(true);
    Debug::Log("InitializeFirebaseAuth from InitializeDataConnection");
    if (!currentFirebaseAuth) {
        throw DataConnectionError("The object GameInit carries no FirebaseAuth component.");
    }
    currentFirebaseAuth->Initialize();
}

// Takes one of three ways: the full search when the object or component is unknown, a reload of
// the player's data when the same user is still signed in, or a new sign-in. Exceptions travel in
// the returned task.
engine::Task<void> JsonMixedSODataSource::OnRequestReInitializeDataConnection() {
    if (!gameInitObject || !currentFirebaseAuth) {
        Debug::Log("InitializeDataConnection");
        InitializeDataConnection();
        co_return;
    }
    Debug::Log("InitializeFirebaseAuth from OnRequestReInitializeDataConnection");
    FirebaseAuth* auth = currentFirebaseAuth.Get();
    // The user the component remembers must be the one the auth service currently reports. After a
    // sign-out or a change of user the two differ, and reloading data alone would not establish
    // the new session.
    if (auth->User && auth->GetAuth() && auth->GetAuth()->CurrentUser() == auth->User) {
        co_await auth->InitializeFirebaseData();
    } else {
        auth->Initialize();
    }
}

void JsonMixedSODataSource::InitGameData() {}

// Asks the auth service at every call and stores nothing. The answer is independent of
// DataConnectionInitialized: a player stopped by the minimum version is authenticated although the
// gateway never announced itself ready for that sign-in.
bool JsonMixedSODataSource::IsAuthenticated() const {
    const FirebaseAuth* auth = currentFirebaseAuth.Get();
    return auth && auth->GetAuth() && auth->GetAuth()->CurrentUser() != nullptr;
}

// Runs for each sign-in result. A failure is logged and leaves the ready flag as it was; a success
// goes through the version gate and, unless the build is below the minimum, ends with the ready
// event.
void JsonMixedSODataSource::OnUserAuthenticated(bool success) {
    if (!success) {
        Debug::LogError("Failed to authenticate to Firebase.");
        return;
    }
    const auto platform = SO_PlatformVersionInfo ? SO_PlatformVersionInfo->Value : nullptr;
    const auto build = SO_BuildNumber ? SO_BuildNumber->Value : nullptr;
    // Without both records there is nothing to compare, and the connection becomes ready with no
    // version check.
    if (platform && build) {
        const std::string buildText = build->mobileBuildVersion();
        const auto thisBuild = DottedVersion::Parse(buildText);
        const auto minimum = DottedVersion::Parse(platform->MinVersion);
        const auto recommended = DottedVersion::Parse(platform->RecoVersion);
        // A version text that is no dotted version cannot prove this build
        // too old: the gate passes on it, and the crash reports learn of it
        // so that a broken platform record does not go unseen.
        auto reportUnparsable = [this](const std::string& which, const std::string& text) {
            const std::string message =
                "The " + which + " version \"" + text + "\" is not a dotted version; not compared.";
            Debug::LogError(message);
            // The crash report client is reached through the sign-in component, so without one the
            // message stays in the log.
            if (const FirebaseAuth* auth = currentFirebaseAuth.Get()) {
                auth->Client().GetCrashReports().LogException(std::runtime_error(message));
            }
        };
        if (!thisBuild) {
            reportUnparsable("build's", buildText);
        }
        if (!minimum) {
            reportUnparsable("minimum", platform->MinVersion);
        }
        if (!recommended) {
            reportUnparsable("recommended", platform->RecoVersion);
        }
        // The comparison is strict, so a build equal to the minimum passes. Build 1.4.0 against
        // minimum 1.5.0 raises the required-update event and returns before the ready flag is set,
        // even when that event asset is unbound.
        if (thisBuild && minimum && *thisBuild < *minimum) {
            if (SE_RequireAppUpdate) {
                SE_RequireAppUpdate->Raise();
            }
            return;
        }
        // Advice only, so there is no return here. Build 1.5.0 with minimum 1.4.0 and recommended
        // 1.6.0 raises this event and then the ready event.
        if (thisBuild && recommended && *thisBuild < *recommended && SE_RecommendAppUpdate) {
            SE_RecommendAppUpdate->Raise();
        }
    }
    // Set before the event is raised, so that a listener asking DataConnectionInitialized from its
    // handler already gets true.
    dataConnectionInitialized = true;
    if (DataGatewayInitializedGameEvent) {
        DataGatewayInitializedGameEvent->Raise();
    }
}

// Removes the data folder of the current version from disk and then empties the holders in memory.
// Folders of other versions stay.
void JsonMixedSODataSource::ClearCachedData() {
    const std::string version = SO_PlayerDataVersion ? SO_PlayerDataVersion->Value : std::string();
    // A blank version would name the cache root itself.
    if (!version.empty()) {
        const std::filesystem::path folder =
            std::filesystem::path(DataPathConstants::RootDataVersionPath()) / version;
        if (engine::Files::FolderExists(folder)) {
            engine::Files::DeleteRecursively(folder);
        }
    }
    ClearLocallyCachedData();
}

namespace {

// The holder keeps its list object; only the records go.
template <class Holder>
void EmptyList(Holder* holder) {
    // An unbound holder and a holder without a list are both skipped.
    if (holder && holder->Values()) {
        holder->Values()->clear();
    }
}

// A config holder drops its record altogether, so readers must expect null until the config is
// loaded again.
template <class Holder>
void EmptyConfig(Holder* holder) {
    if (holder) {
        holder->Value = nullptr;
    }
}

}  // namespace

// Touches memory only. Without a catalogue the catalogue's holders are skipped, but the product
// list, daily-roll config, message history and event data are still cleared, because the gateway
// reaches those by itself.
void JsonMixedSODataSource::ClearLocallyCachedData() {
    GameDataHolders* holders = catalogue_ ? catalogue_->Holders : nullptr;
    // The hero moves stay: no getter of this run fills them again.
    if (holders) {
        EmptyList(holders->SO_SlottedGear);
        EmptyList(holders->SO_HeroClasses);
        EmptyList(holders->SO_SpecialPowers);
        EmptyList(holders->SO_VrcMessages);
        EmptyList(holders->SO_CharacterClasses);
        EmptyList(holders->SO_AbilityMoves);
        EmptyList(holders->SO_BasePotions);
        EmptyList(holders->SO_Races);
        EmptyList(holders->SO_BaseUpgrades);
        EmptyList(holders->SO_Dungeonalities);
        EmptyList(holders->SO_QuestBranches);
        EmptyList(holders->SO_QuestingAuthoredDrops);
        EmptyList(holders->SO_AdPermBenefits);
    }
    EmptyList(SO_IAPProductsList);
    if (holders) {
        EmptyConfig(holders->SO_VersionConfig);
        EmptyConfig(holders->SO_DropConfig);
        EmptyConfig(holders->SO_ForgeConfig);
        EmptyConfig(holders->SO_CombatConfig);
    }
    EmptyConfig(SO_DailyRollConfig);
    if (holders) {
        EmptyList(holders->SO_BaseMilestones);
        EmptyList(holders->SO_AvailableCollectibles);
        EmptyList(holders->SO_MotivationCollectibles);
        EmptyList(holders->SO_CollectibleSets);
        EmptyList(holders->SO_Hunts);
        EmptyList(holders->SO_DailyRollDropLevels);
        EmptyList(holders->SO_RewardMilestones);
        EmptyList(holders->SO_PartyMoves);
        EmptyList(holders->SO_TowerTreasures);
        EmptyList(holders->SO_TowerLandings);
        EmptyList(holders->SO_TowerDropTables);
        EmptyList(holders->SO_TributeTables);
        EmptyList(holders->SO_NpcBaseDatas);
        EmptyList(holders->SO_DropTables);
        EmptyList(holders->SO_NpcCategories);
        EmptyList(holders->SO_Tilesets);
        EmptyList(holders->SO_DungeonSimpleInfo);
        EmptyList(holders->SO_DungeonSets);
        EmptyList(holders->SO_DungeonChains);
    }
    // Dungeons, their base data, bosses and reward tables, the enhanced and
    // by-category drop tables, the dungeon keys and the daily-roll tables.
    if (catalogue_) {
        catalogue_->Lookups.reset();
    }
    if (SO_MessageHistory) {
        SO_MessageHistory->Value()->Messages().clear();
    }
    ClearEventCachedData();
    ClearLeaderboardRefs();
}

// Deletes the player folders for good and skips those that do not exist. Other content of the data
// folder and the holders in memory stay as they are.
void JsonMixedSODataSource::DebugResetGame() {
    const std::filesystem::path root = PersistentDataPath();
    for (const char* folder : kPlayerFolders) {
        if (engine::Files::FolderExists(root / folder)) {
            engine::Files::DeleteRecursively(root / folder);
        }
    }
}

std::optional<std::filesystem::path> JsonMixedSODataSource::MovePlayerFoldersAside() {
    const std::filesystem::path root = PersistentDataPath();
    const DateTimeOffset now = DateTimeOffset::UtcNow();
    const std::time_t seconds = static_cast<std::time_t>(now.ToUnixTimeSeconds());
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[64];
    // tm_year counts from 1900 and tm_mon from 0, hence the additions. The last field is the rest
    // below one second: 1700000000123 ms less 1700000000 s times 1000 gives 123.
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(now.UnixMilliseconds - now.ToUnixTimeSeconds() * 1000));
    std::filesystem::path target = root / "Reset" / stamp;
    // A second reset within the same millisecond would meet its own folder name, so "-1", "-2" and
    // so on are tried until a name is free. Earlier resets are thus never merged or overwritten.
    for (int suffix = 1; engine::Files::Exists(target); ++suffix) {
        target = root / "Reset" / (std::string(stamp) + "-" + std::to_string(suffix));
    }
    bool moved = false;
    for (const char* folder : kPlayerFolders) {
        if (!engine::Files::FolderExists(root / folder)) {
            continue;
        }
        // Created only once a folder to move is found, so a call with nothing to move leaves no
        // empty reset folder behind.
        engine::Files::CreateFolders(target);
        engine::Files::Move(root / folder, target / folder);
        moved = true;
    }
    if (!moved) {
        return std::nullopt;
    }
    Debug::Log("Player folders moved aside to " + target.string());
    return target;
}

// Null until the sign-in component has been found; callers have to check.
cloud::Database* JsonMixedSODataSource::GetDatabase() const {
    const FirebaseAuth* auth = currentFirebaseAuth.Get();
    return auth ? &auth->Client().GetDatabase() : nullptr;
}

std::filesystem::path JsonMixedSODataSource::PersistentDataPath() const {
    return DataPathConstants::PersistentDataPath();
}

// Collection needs both consents: accepted terms with an opt-out give false, as do terms not
// accepted. Without a sign-in component the setting is left unchanged.
void JsonMixedSODataSource::SetAnalyticsCollection(bool termsAccepted, bool optedOut) const {
    if (const FirebaseAuth* auth = currentFirebaseAuth.Get()) {
        auth->Client().GetAnalytics().SetAnalyticsCollectionEnabled(termsAccepted && !optedOut);
    }
}

}  // namespace vr
