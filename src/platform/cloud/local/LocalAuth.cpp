#include "platform/cloud/local/LocalAuth.h"

#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <vector>

namespace vr::cloud::local {

namespace {

constexpr std::string_view kUserIdAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

LocalAuth::LocalAuth(LocalContext& context) : context_(context), file_(context.Folder() / "auth.json") {
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) {
        return;
    }
    std::ifstream in(file_, std::ios::binary);
    const auto parsed = nlohmann::json::parse(in, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_object() && parsed.contains("userId") &&
        parsed["userId"].is_string() && !parsed["userId"].get<std::string>().empty()) {
        storedUserId_ = parsed["userId"].get<std::string>();
        current_ = std::make_shared<const User>(storedUserId_, true);
        context_.SetSignedInUserId(storedUserId_);
        return;
    }
    in.close();
    auto aside = file_;
    aside += ".damaged-" + std::to_string(context_.ServerNowMs());
    std::filesystem::rename(file_, aside, error);
    engine::Log::Error("Local cloud: sign-in file " + file_.string() + " is damaged; kept as " +
                       aside.string() + ", a new user will be made.");
}

ListenerId LocalAuth::AddStateChangedListener(std::function<void()> listener) {
    const ListenerId id = nextListenerId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void LocalAuth::RemoveStateChangedListener(ListenerId id) {
    listeners_.erase(id);
}

void LocalAuth::NotifyStateChanged() {
    std::vector<ListenerId> ids;
    for (const auto& [id, listener] : listeners_) {
        ids.push_back(id);
    }
    for (const auto id : ids) {
        const auto found = listeners_.find(id);
        if (found == listeners_.end()) {
            continue;
        }
        const auto callback = found->second;
        try {
            callback();
        } catch (...) {
            engine::ReportUnhandledException(std::current_exception(), "cloud sign-in listener");
        }
    }
}

engine::Task<UserPtr> LocalAuth::SignInAnonymouslyAsync() {
    engine::TaskCompletionSource<UserPtr> source;
    context_.Schedule([this, source]() mutable {
        auto& faults = context_.Faults();
        if (faults.cancelNextSignIn) {
            faults.cancelNextSignIn = false;
            source.SetCanceled();
            return;
        }
        try {
            if (faults.failNextSignIn) {
                const auto code = *faults.failNextSignIn;
                faults.failNextSignIn.reset();
                throw CloudError(CloudService::Auth, code, "injected sign-in failure");
            }
            if (faults.offline) {
                throw CloudError(CloudService::Auth, CloudErrorCode::NetworkError,
                                 "offline; anonymous sign-in");
            }
            if (current_) {
                source.SetResult(current_);
                return;
            }
            if (storedUserId_.empty()) {
                const std::string id = context_.RandomText(28, kUserIdAlphabet);
                try {
                    WriteFileAtomically(file_, nlohmann::json{{"userId", id}}.dump());
                } catch (const std::exception& e) {
                    throw CloudError(CloudService::Auth, CloudErrorCode::OperationFailed,
                                     std::string("cannot keep the new user: ") + e.what());
                }
                storedUserId_ = id;
            }
        } catch (...) {
            source.SetException(std::current_exception());
            return;
        }
        current_ = std::make_shared<const User>(storedUserId_, true);
        context_.SetSignedInUserId(storedUserId_);
        NotifyStateChanged();
        source.SetResult(current_);
    });
    return source.GetTask();
}

void LocalAuth::ForceSignOut(bool forgetUser) {
    current_.reset();
    context_.SetSignedInUserId({});
    if (forgetUser) {
        storedUserId_.clear();
        std::error_code error;
        std::filesystem::remove(file_, error);
    }
    context_.Schedule([this] { NotifyStateChanged(); });
}

}  // namespace vr::cloud::local
