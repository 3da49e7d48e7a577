/*
 * Builds the embedded back end's services around one shared context and joins them to each other
 * and to the frame loop. The context holds the folder, the signed-in user and the injected faults,
 * so a fault set here is seen by the services that read it there. Server functions registered in
 * the constructor pass their calls on to the receipt and roll services. The owner calls Update
 * once per frame to run answers, then event jobs, then the commit of writes.
 */
#include "platform/cloud/LocalCloud.h"

#include "platform/cloud/local/LocalAnalytics.h"
#include "platform/cloud/local/LocalAuth.h"
#include "platform/cloud/local/LocalContext.h"
#include "platform/cloud/local/LocalCrashReports.h"
#include "platform/cloud/local/LocalDatabase.h"
#include "platform/cloud/local/LocalEventJobs.h"
#include "platform/cloud/local/LocalFunctions.h"
#include "platform/cloud/local/LocalReceiptValidation.h"
#include "platform/cloud/local/LocalRollSlots.h"
#include "platform/cloud/local/LocalStorage.h"

namespace vr::cloud {

// Members are made in the order the header declares them, whatever this list says. That order
// matters: the context comes first because every service takes it, and the database needs the
// crash reports and is itself needed by the jobs, the roll slots and the receipts.
LocalCloud::LocalCloud(LocalCloudOptions options)
    : context_(std::make_unique<local::LocalContext>(options.DataFolder / "cloud", options.Seed)),
      auth_(std::make_unique<local::LocalAuth>(*context_)),
      crashReports_(std::make_unique<local::LocalCrashReports>(*context_)),
      database_(std::make_unique<local::LocalDatabase>(*context_, options.SeedFolder, *crashReports_,
                                                       options.DatabaseCopyInterval)),
      functions_(std::make_unique<local::LocalFunctions>(*context_)),
      storage_(std::make_unique<local::LocalStorage>(*context_)),
      analytics_(std::make_unique<local::LocalAnalytics>(*context_)),
      eventJobs_(std::make_unique<local::LocalEventJobs>(*context_, *database_)),
      rollSlots_(std::make_unique<local::LocalRollSlots>(*context_, *database_)),
      receipts_(std::make_unique<local::LocalReceiptValidation>(*context_, *database_, options.ReceiptKey)) {
    // The handlers keep this object's address and look services up when called.
    functions_->RegisterAsync("validateReceipt", [this](const CloudValue& data) { return receipts_->Validate(data); });
    functions_->RegisterAsync("receiptGranted", [this](const CloudValue& data) { return receipts_->RecordGrant(data); });
    functions_->Register("resetDailyRoll", [this](const CloudValue&) {
        const std::string uid = context_->SignedInUserId();
        if (uid.empty()) {
            throw CloudError(CloudService::Functions, CloudErrorCode::PermissionDenied, "not signed in");
        }
        // The reset's task is dropped on purpose: the function answers with an empty object
        // without waiting for the reset to finish.
        [[maybe_unused]] auto reset = rollSlots_->ResetPlayer(uid);
        return nlohmann::json::object();
    });
}

// Defined here because the header only forward-declares the services, and unique_ptr needs the
// complete types to delete them. Members go in reverse order, so the context outlives every
// service that refers to it.
LocalCloud::~LocalCloud() = default;

engine::Task<DependencyStatus> LocalCloud::CheckAndFixDependenciesAsync() {
    engine::TaskCompletionSource<DependencyStatus> source;
    // The status is copied at the call, so a later SetDependencyStatus does not change an answer
    // already on its way.
    context_->Schedule([source, status = dependencyStatus_]() mutable { source.SetResult(status); });
    return source.GetTask();
}

Auth& LocalCloud::GetAuth() {
    return *auth_;
}
Database& LocalCloud::GetDatabase() {
    return *database_;
}
Functions& LocalCloud::GetFunctions() {
    return *functions_;
}
Storage& LocalCloud::GetStorage() {
    return *storage_;
}
Analytics& LocalCloud::GetAnalytics() {
    return *analytics_;
}
CrashReports& LocalCloud::GetCrashReports() {
    return *crashReports_;
}

local::LocalRollSlots& LocalCloud::RollSlots() {
    return *rollSlots_;
}

// "purchases/p1" becomes the keys "purchases" and "p1". Unlike in references, the path is not
// normalised: a leading or doubled slash yields an empty key, and so does an empty path.
engine::Task<void> LocalCloud::ServerWriteJson(const std::string& path, const std::string& json) {
    std::vector<std::string> keys;
    std::string key;
    for (const char c : path) {
        if (c == '/') {
            keys.push_back(std::move(key));
            // A moved-from string has an unspecified value, so it is cleared before the next key
            // is gathered.
            key.clear();
        } else {
            key.push_back(c);
        }
    }
    keys.push_back(std::move(key));
    // Malformed JSON throws straight to the caller here, before any write is asked for, and not
    // through the task.
    nlohmann::json value = nlohmann::json::parse(json);
    return database_->ServerWrite([keys = std::move(keys), value = std::move(value)](const local::NodeReader&,
                                                                                     std::int64_t) {
        return std::vector<local::NodeChange>{{keys, value}};
    });
}

const std::string& LocalCloud::SignedInUserId() const {
    return context_->SignedInUserId();
}

// The flush comes last so that writes made by this frame's answers and event jobs are included in
// it.
void LocalCloud::Update() {
    context_->OnFrame();
    eventJobs_->OnFrame();
    database_->Flush();
}

// Adds to the skew, whereas SetServerClockSkew replaces it: advancing twice by 1000 ms from zero
// gives 2000.
void LocalCloud::AdvanceServerClock(std::chrono::milliseconds by) {
    context_->Faults().serverClockSkewMs += by.count();
}

void LocalCloud::RunEventRankingsNow() {
    eventJobs_->RunRankingsNow();
}

void LocalCloud::FinalizeEventsNow() {
    eventJobs_->FinalizeNow();
}

void LocalCloud::Flush() {
    database_->Flush();
}

const std::filesystem::path& LocalCloud::Folder() const {
    return context_->Folder();
}

std::filesystem::path LocalCloud::StorageFileOf(const StorageReference& at) const {
    return storage_->FileOf(at);
}

NetworkReachability LocalCloud::Reachability() const {
    return context_->Faults().offline ? NetworkReachability::NotReachable
                                      : NetworkReachability::ViaLocalAreaNetwork;
}

void LocalCloud::SetLatencyFrames(int frames) {
    context_->Faults().latencyFrames = frames;
}

void LocalCloud::SetOffline(bool offline) {
    const bool wasOffline = context_->Faults().offline;
    context_->Faults().offline = offline;
    // Only the step from offline to online resumes listeners; repeating the same state does
    // nothing more.
    if (wasOffline && !offline) {
        database_->ResumeListeners();
    }
}

// A new call replaces the count and prefix of the one before; 2 and then 3 leaves 3, not 5.
void LocalCloud::FailNextWrites(int count, std::string_view pathPrefix) {
    context_->Faults().failingWrites = count;
    context_->Faults().failingWritePrefix = std::string(pathPrefix);
}

void LocalCloud::SetServerClockSkew(std::chrono::milliseconds skew) {
    context_->Faults().serverClockSkewMs = skew.count();
}

// Stays set until a sign-in attempt uses it up, and a second call before that replaces the code.
void LocalCloud::FailNextSignIn(CloudErrorCode code) {
    context_->Faults().failNextSignIn = code;
}
void LocalCloud::CancelNextSignIn() {
    context_->Faults().cancelNextSignIn = true;
}
void LocalCloud::SetDependencyStatus(DependencyStatus status) {
    dependencyStatus_ = status;
}
void LocalCloud::ForceSignOut(bool forgetUser) {
    auth_->ForceSignOut(forgetUser);
}

}  // namespace vr::cloud
