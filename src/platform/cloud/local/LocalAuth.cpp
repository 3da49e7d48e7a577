/*
 * Keeps one anonymous player across runs by storing the user id in a file and a backup.
 * Construction reads or restores the id and signs that player in at once; otherwise the first
 * successful sign-in makes an id and stores it before using it. The stored id and the current user
 * are separate, so a session can end while the id waits for the next sign-in. The context is told
 * of each change, because other services read the signed-in id from it.
 */
#include "platform/cloud/local/LocalAuth.h"

#include "platform/cloud/CloudJson.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace vr::cloud::local {

namespace {

constexpr std::string_view kUserIdAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

}  // namespace

namespace {

// The user id a sign-in file holds, if it is whole and a valid database key:
// the player's record is the node named by it.
std::optional<std::string> ReadUserId(const std::filesystem::path& file) {
    std::optional<std::string> text;
    try {
        text = engine::Files::TryReadText(file);
    } catch (const engine::FileError&) {
        return std::nullopt;
    }
    if (!text) {
        return std::nullopt;
    }
    // Damaged text gives a discarded value instead of an exception, so it ends as "no id" like the
    // other failures here.
    const auto parsed = nlohmann::json::parse(*text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("userId") ||
        !parsed["userId"].is_string()) {
        return std::nullopt;
    }
    if (!cloudjson::IsValidKey(parsed["userId"].get_ref<const std::string&>())) {
        engine::Log::Error("Local cloud: sign-in file " + file.string() +
                           " holds a user id that is not a valid database key.");
        return std::nullopt;
    }
    return parsed["userId"].get<std::string>();
}

// The file and its backup, each written whole, so that one of them always
// names the player.
void WriteUserId(const std::filesystem::path& file, const std::string& id) {
    const std::string text = nlohmann::json{{"userId", id}}.dump();
    // The backup goes first: if the run stops between the two writes, a new player's id is already
    // in the backup, and the next start restores it from there.
    engine::Files::WriteAtomic(engine::Files::BackupPathOf(file), text);
    engine::Files::WriteAtomic(file, text);
}

}  // namespace

LocalAuth::LocalAuth(LocalContext& context) : context_(context), file_(context.Folder() / "auth.json") {
    const auto backup = engine::Files::BackupPathOf(file_);
    auto id = ReadUserId(file_);
    // With neither file present this is a first run, and nothing is logged or restored.
    if (!id && (engine::Files::Exists(file_) || engine::Files::Exists(backup))) {
        auto aside = file_;
        // The server time in the name keeps files set aside at different times apart.
        aside += ".damaged-" + std::to_string(context_.ServerNowMs());
        // Noted before the restore, which can create the file; the message below needs to tell
        // damaged from missing.
        const bool present = engine::Files::Exists(file_);
        try {
            if (engine::Files::RestoreFromBackup(file_, aside)) {
                id = ReadUserId(file_);
            } else if (present) {
                // Nothing could be restored, so the unreadable file is moved away before a later
                // sign-in writes a new one in its place.
                engine::Files::Move(file_, aside);
            }
        } catch (const engine::FileError& e) {
            engine::Log::Error(std::string("Local cloud: cannot restore the sign-in file: ") + e.what());
        }
        if (id) {
            engine::Log::Error("Local cloud: sign-in file " + file_.string() +
                               (present ? " is damaged; kept as " + aside.string() + "," : " is missing;") +
                               " the player is restored from its backup.");
        } else {
            engine::Log::Error("Local cloud: sign-in file " + file_.string() +
                               " is damaged and has no usable backup; kept as " + aside.string() +
                               ", a new user will be made.");
        }
    }
    if (!id) {
        return;
    }
    storedUserId_ = *id;
    // No listener can be attached yet, so the user is set without a notification.
    current_ = std::make_shared<const User>(storedUserId_, true);
    context_.SetSignedInUserId(storedUserId_);
    // Renews the pair when the backup is missing, unreadable or names another user. A failure is
    // only logged, since the player is already signed in.
    if (!engine::Files::FileExists(backup) || ReadUserId(backup) != id) {
        try {
            WriteUserId(file_, storedUserId_);
        } catch (const engine::FileError& e) {
            engine::Log::Error(std::string("Local cloud: cannot back up the sign-in file: ") + e.what());
        }
    }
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
    // The ids are gathered first because a callback may add or remove listeners, which would upset
    // a loop over the map. If listener 1 removes listener 2, the lookup skips 2 and goes on to 3;
    // one added during the round waits for the next.
    std::vector<ListenerId> ids;
    for (const auto& [id, listener] : listeners_) {
        ids.push_back(id);
    }
    for (const auto id : ids) {
        const auto found = listeners_.find(id);
        if (found == listeners_.end()) {
            continue;
        }
        // The copy keeps the function alive even if the callback removes its own listener.
        const auto callback = found->second;
        try {
            callback();
        } catch (...) {
            // Reported here so that one failing listener does not keep the rest from being called.
            engine::ReportUnhandledException(std::current_exception(), "cloud sign-in listener");
        }
    }
}

engine::Task<UserPtr> LocalAuth::SignInAnonymouslyAsync() {
    engine::TaskCompletionSource<UserPtr> source;
    context_.Schedule([this, source]() mutable {
        auto& faults = context_.Faults();
        // Injected faults are tested in a fixed order and used up one per attempt. With both a
        // cancel and a failure set, the first attempt is cancelled and the second fails. Being
        // offline is not used up and fails every attempt that gets that far.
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
            // Someone already signed in gets the same user object back, and listeners are not
            // called.
            if (current_) {
                source.SetResult(current_);
                return;
            }
            // An id left by ForceSignOut(false) is used again; only an empty one leads to a new
            // 28-character id.
            if (storedUserId_.empty()) {
                const std::string id = context_.RandomText(28, kUserIdAlphabet);
                try {
                    WriteUserId(file_, id);
                } catch (const std::exception& e) {
                    throw CloudError(CloudService::Auth, CloudErrorCode::OperationFailed,
                                     std::string("cannot keep the new user: ") + e.what());
                }
                // Taken over only after both files are written, so a failed write leaves no id
                // behind and the next attempt makes another.
                storedUserId_ = id;
            }
        } catch (...) {
            source.SetException(std::current_exception());
            return;
        }
        // The user and the context are set before listeners run, so they see the new state, and
        // they run before the task completes.
        current_ = std::make_shared<const User>(storedUserId_, true);
        context_.SetSignedInUserId(storedUserId_);
        NotifyStateChanged();
        source.SetResult(current_);
    });
    return source.GetTask();
}

void LocalAuth::ForceSignOut(bool forgetUser) {
    // The session ends at once, but listeners hear of it later through the schedule, not inside
    // this call.
    current_.reset();
    context_.SetSignedInUserId({});
    if (forgetUser) {
        storedUserId_.clear();
        std::error_code error;
        // Both files must go, or the next start would restore the player from the backup. The
        // error_code form does not throw for a file that cannot be removed.
        std::filesystem::remove(file_, error);
        std::filesystem::remove(engine::Files::BackupPathOf(file_), error);
    }
    context_.Schedule([this] { NotifyStateChanged(); });
}

}  // namespace vr::cloud::local
