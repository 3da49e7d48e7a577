#pragma once

#include "platform/cloud/CloudError.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

namespace vr::cloud::local {

// Fault injection of the local back end, for tests.
struct LocalFaults {
    int latencyFrames = 0;
    bool offline = false;
    int failingWrites = 0;           // the next n database writes fault
    std::string failingWritePrefix;  // … when at or below this path
    std::int64_t serverClockSkewMs = 0;
    std::optional<CloudErrorCode> failNextSignIn;
    bool cancelNextSignIn = false;
};

// What the local services share: the data folder, the faults, the server
// clock, the signed-in user and the queue that turns calls into later
// answers. Scheduled work runs on the main thread in the order it was
// scheduled, after the configured latency, and is dropped when the context is
// gone.
class LocalContext {
public:
    explicit LocalContext(std::filesystem::path folder, std::optional<std::uint64_t> seed = std::nullopt);
    LocalContext(const LocalContext&) = delete;
    LocalContext& operator=(const LocalContext&) = delete;

    const std::filesystem::path& Folder() const { return folder_; }
    LocalFaults& Faults() { return faults_; }
    const LocalFaults& Faults() const { return faults_; }

    // The server's clock: the wall clock plus the injected skew.
    std::int64_t ServerNowMs() const;

    const std::string& SignedInUserId() const { return signedInUserId_; }
    void SetSignedInUserId(std::string id) { signedInUserId_ = std::move(id); }

    std::mt19937_64& Random() { return random_; }
    std::string RandomText(std::size_t length, std::string_view alphabet);

    void Schedule(std::function<void()> work);
    // Advances one frame and hands due work to the main thread.
    void OnFrame();
    std::int64_t Frame() const { return frame_; }

private:
    struct Pending {
        std::int64_t dueFrame;
        std::function<void()> work;
    };

    void Post(std::function<void()> work);

    std::filesystem::path folder_;
    LocalFaults faults_;
    std::string signedInUserId_;
    std::mt19937_64 random_;
    std::deque<Pending> pending_;
    std::int64_t frame_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

// Appends one line (a newline is added). Returns false and logs on failure.
bool AppendLine(const std::filesystem::path& file, std::string_view line);

}  // namespace vr::cloud::local
