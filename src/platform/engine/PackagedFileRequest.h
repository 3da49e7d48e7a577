#pragma once

#include "platform/engine/Task.h"

#include <filesystem>
#include <memory>
#include <string>

namespace vr::engine {

// An asynchronous GET of a file under the packaged assets, standing in for a
// web request of a packaged file. It never finishes inside Send(): the file
// is read from the main-thread queue, so a routine sees it done on a later
// frame at the earliest. A missing file is a protocol error with code 404, a
// path that leaves the assets folder one with code 400, and a file that
// cannot be read a connection error. Await the task Send() returns, or poll
// IsDone() from a routine (co_await the shared request).
class PackagedFileRequest {
public:
    enum class Result { InProgress, Success, ConnectionError, ProtocolError };

    // path is relative to the assets folder ("Data/Model/BuildNumber.json").
    static std::shared_ptr<PackagedFileRequest> Get(std::filesystem::path assetsFolder, std::string path);
    // Under the current App's assets folder.
    static std::shared_ptr<PackagedFileRequest> Get(std::string path);

    // Starts the request; a second call fails with logic_error, as
    // restarting a request is not supported.
    Task<void> Send();

    bool IsDone() const;
    Result result() const;
    long responseCode() const;
    // The downloaded text; empty unless the result is Success.
    const std::string& text() const;
    const std::string& error() const;
    // 0 until done, then 1.
    float progress() const;
    float downloadProgress() const { return progress(); }
    const std::string& url() const;

    // Drops the text; a request still in progress ends as a connection error.
    void Dispose();

    struct State;

private:
    explicit PackagedFileRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}
    std::shared_ptr<State> state_;
};

}  // namespace vr::engine
