#pragma once

#include "platform/cloud/CloudClient.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vr::cloud {

namespace local {
class LocalContext;
class LocalAuth;
class LocalDatabase;
class LocalFunctions;
class LocalStorage;
class LocalAnalytics;
class LocalCrashReports;
class LocalEventJobs;
class LocalRollSlots;
class LocalReceiptValidation;
}  // namespace local

struct LocalCloudOptions {
    // The app's data folder; the back end keeps everything in its "cloud"
    // subfolder.
    std::filesystem::path DataFolder;
    // Read when the database is made, and on every open to put back server
    // nodes that are missing.
    std::filesystem::path SeedFolder;
    // How often at most the database is copied while writes come (besides
    // after the open and on close), so a damaged file can be mended.
    std::chrono::milliseconds DatabaseCopyInterval{std::chrono::seconds(10)};
    // The back end's own random source (generated ids, codes); seeded runs
    // give it their seed so they make the same ids.
    std::optional<std::uint64_t> Seed;
    // The app store's receipt key, shared with the store; without one every
    // receipt is refused.
    std::string ReceiptKey;
};

enum class NetworkReachability { NotReachable = 0, ViaCarrierDataNetwork = 1, ViaLocalAreaNetwork = 2 };

// The embedded back end: a complete CloudClient that keeps its data in the
// data folder, with fault injection for tests. Update() must be called once
// per frame: it releases answers held back by the injected latency. Answers
// without latency need only the main thread's queue to be drained; a write's
// task completes once the write is on disk.
class LocalCloud final : public CloudClient {
public:
    explicit LocalCloud(LocalCloudOptions options);
    ~LocalCloud() override;
    LocalCloud(const LocalCloud&) = delete;
    LocalCloud& operator=(const LocalCloud&) = delete;

    engine::Task<DependencyStatus> CheckAndFixDependenciesAsync() override;
    Auth& GetAuth() override;
    Database& GetDatabase() override;
    Functions& GetFunctions() override;
    Storage& GetStorage() override;
    Analytics& GetAnalytics() override;
    CrashReports& GetCrashReports() override;

    void Update();
    // Commits writes not committed yet (also done on destruction).
    void Flush();

    const std::filesystem::path& Folder() const;
    // Where an uploaded object's bytes are kept.
    std::filesystem::path StorageFileOf(const StorageReference& at) const;
    NetworkReachability Reachability() const;

    // Fault injection.
    void SetLatencyFrames(int frames);
    void SetOffline(bool offline);
    void FailNextWrites(int count, std::string_view pathPrefix = {});
    void SetServerClockSkew(std::chrono::milliseconds skew);
    void FailNextSignIn(CloudErrorCode code);
    void CancelNextSignIn();
    void SetDependencyStatus(DependencyStatus status);
    void ForceSignOut(bool forgetUser = false);

    // The event jobs' test hooks: move the server clock on, rank every event
    // now, finalise every ended event now (without the grace period).
    void AdvanceServerClock(std::chrono::milliseconds by);
    void RunEventRankingsNow();
    void FinalizeEventsNow();
    // The daily roll's server side.
    local::LocalRollSlots& RollSlots();
    // The server's own write of a node (JSON text), past the client rules:
    // tests put server-kept records such as purchases in place with it.
    engine::Task<void> ServerWriteJson(const std::string& path, const std::string& json);
    // The signed-in user's id, empty when nobody is signed in.
    const std::string& SignedInUserId() const;

private:
    std::unique_ptr<local::LocalContext> context_;
    std::unique_ptr<local::LocalAuth> auth_;
    std::unique_ptr<local::LocalCrashReports> crashReports_;  // before the database, which reports damage
    std::unique_ptr<local::LocalDatabase> database_;
    std::unique_ptr<local::LocalFunctions> functions_;
    std::unique_ptr<local::LocalStorage> storage_;
    std::unique_ptr<local::LocalAnalytics> analytics_;
    std::unique_ptr<local::LocalEventJobs> eventJobs_;
    std::unique_ptr<local::LocalRollSlots> rollSlots_;  // after the database, which it is a trigger of
    std::unique_ptr<local::LocalReceiptValidation> receipts_;  // likewise
    DependencyStatus dependencyStatus_ = DependencyStatus::Available;
};

}  // namespace vr::cloud
