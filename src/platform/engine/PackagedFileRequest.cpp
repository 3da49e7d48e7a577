/*
 * Serves a packaged file as if it were a web response. Get builds a shared State, Send posts its
 * Run to the main-thread queue, and Run reads the file and ends in Finish, which completes the
 * task. Failures are reported through the result, code and error text, not by a faulted task, so
 * callers must check result() after awaiting.
 */
#include "platform/engine/PackagedFileRequest.h"

#include "platform/engine/App.h"
#include "platform/engine/Files.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/SafePath.h"

#include <exception>
#include <stdexcept>

namespace vr::engine {

struct PackagedFileRequest::State {
    std::filesystem::path assetsFolder;
    std::string path;
    bool sent = false;
    bool disposed = false;
    Result result = Result::InProgress;
    long code = 0;
    std::string text;
    std::string error;
    TaskCompletionSource<void> completion;

    // The outcome is stored before the completion is set, because whoever awaits the task may read
    // it as soon as it resumes.
    void Finish(Result outcome, long responseCode, std::string message) {
        result = outcome;
        code = responseCode;
        error = std::move(message);
        completion.TrySetResult();
    }

    void Run() {
        // Covers a Dispose made between posting and running; the file is then not touched.
        if (disposed) {
            Finish(Result::ConnectionError, 0, "Request aborted");
            return;
        }
        std::filesystem::path file;
        try {
            file = SafePath::JoinRelative(assetsFolder, path);
        } catch (const InvalidPathError& e) {
            Finish(Result::ProtocolError, 400, std::string("HTTP/1.1 400 Bad Request: ") + e.what());
            return;
        }
        // Tested apart from the read, so a missing file gives 404 while a failing read gives a
        // connection error with code 0.
        if (!Files::FileExists(file)) {
            Finish(Result::ProtocolError, 404, "HTTP/1.1 404 Not Found");
            return;
        }
        try {
            text = Files::ReadText(file);
        } catch (const std::exception& e) {
            Finish(Result::ConnectionError, 0, e.what());
            return;
        }
        Finish(Result::Success, 200, {});
    }
};

std::shared_ptr<PackagedFileRequest> PackagedFileRequest::Get(std::filesystem::path assetsFolder,
                                                              std::string path) {
    auto state = std::make_shared<State>();
    state->assetsFolder = std::move(assetsFolder);
    state->path = std::move(path);
    // The constructor is private, so std::make_shared cannot be used here.
    return std::shared_ptr<PackagedFileRequest>(new PackagedFileRequest(std::move(state)));
}

std::shared_ptr<PackagedFileRequest> PackagedFileRequest::Get(std::string path) {
    return Get(App::Current().AssetsFolder(), std::move(path));
}

Task<void> PackagedFileRequest::Send() {
    if (state_->sent) {
        throw std::logic_error("A packaged file request cannot be sent twice");
    }
    state_->sent = true;
    // The queue holds the state, so the request may be dropped while in flight.
    MainThread::Get().Post([state = state_] { state->Run(); });
    return state_->completion.GetTask();
}

bool PackagedFileRequest::IsDone() const {
    return state_->result != Result::InProgress;
}
PackagedFileRequest::Result PackagedFileRequest::result() const {
    return state_->result;
}
long PackagedFileRequest::responseCode() const {
    return state_->code;
}
const std::string& PackagedFileRequest::text() const {
    return state_->text;
}
const std::string& PackagedFileRequest::error() const {
    return state_->error;
}
float PackagedFileRequest::progress() const {
    return IsDone() ? 1.0f : 0.0f;
}
const std::string& PackagedFileRequest::url() const {
    return state_->path;
}

// Does not finish the request itself: one in flight stays InProgress until Run sees the flag, and
// a finished one keeps its result and code.
void PackagedFileRequest::Dispose() {
    state_->disposed = true;
    state_->text.clear();
    state_->text.shrink_to_fit();
}

}  // namespace vr::engine
