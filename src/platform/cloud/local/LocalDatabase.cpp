#include "platform/cloud/local/LocalDatabase.h"

#include "platform/cloud/CloudJson.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

namespace vr::cloud::local {

using nlohmann::json;

namespace {

constexpr std::string_view kPushAlphabet = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

CloudError DatabaseError(CloudErrorCode code, const std::string& detail) {
    return CloudError(CloudService::Database, code, detail);
}

std::vector<std::string> ValidPath(std::string_view path) {
    auto parts = cloudjson::SplitPath(path);
    for (const auto& key : parts) {
        if (!cloudjson::IsValidKey(key)) {
            throw DatabaseError(CloudErrorCode::InvalidArgument,
                                "invalid key \"" + key + "\" in path \"" + std::string(path) + "\"");
        }
    }
    return parts;
}

bool StartsWith(const std::vector<std::string>& path, const std::vector<std::string>& prefix) {
    return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

bool Related(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    return StartsWith(a, b) || StartsWith(b, a);
}

DataSnapshot SnapshotOf(const DatabaseReference& ref, const json& value) {
    return DataSnapshot(ref, value.is_null() ? nullptr : std::make_shared<const json>(value));
}

std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot open " + file.string());
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

LocalDatabase::LocalDatabase(LocalContext& context, const std::filesystem::path& seedFolder)
    : context_(context), file_(context.Folder() / "database.json") {
    Load(seedFolder);
}

LocalDatabase::~LocalDatabase() {
    Flush();
}

void LocalDatabase::Load(const std::filesystem::path& seedFolder) {
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) {
        Seed(seedFolder);
        return;
    }
    try {
        json loaded = json::parse(ReadText(file_));
        if (!loaded.is_object()) {
            throw std::runtime_error("the top level is not an object");
        }
        tree_ = cloudjson::Normalise(loaded, context_.ServerNowMs());
        if (tree_.is_null()) {
            tree_ = json::object();
        }
    } catch (const std::exception& e) {
        KeepAside(e.what());
        Seed(seedFolder);
    }
}

void LocalDatabase::KeepAside(const std::string& why) {
    auto aside = file_;
    aside += ".damaged-" + std::to_string(context_.ServerNowMs());
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    if (error) {
        // Never overwrite data that could not be moved out of the way.
        persist_ = false;
        engine::Log::Error("Local cloud: database file " + file_.string() + " is unreadable (" + why +
                           ") and cannot be moved aside (" + error.message() +
                           "); changes will not be saved.");
        return;
    }
    engine::Log::Error("Local cloud: database file " + file_.string() + " is damaged (" + why +
                       "); kept as " + aside.string() + ", starting from the seed.");
}

void LocalDatabase::Seed(const std::filesystem::path& seedFolder) {
    tree_ = json::object();
    dirty_ = true;
    std::error_code error;
    if (seedFolder.empty() || !std::filesystem::is_directory(seedFolder, error)) {
        if (!seedFolder.empty()) {
            engine::Log::Warning("Local cloud: no seed folder at " + seedFolder.string());
        }
        return;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(seedFolder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    // Each file is the node named by its path below the seed folder.
    for (const auto& file : files) {
        auto relative = std::filesystem::relative(file, seedFolder, error);
        relative.replace_extension();
        try {
            const auto path = ValidPath(relative.generic_string());
            SetAt(path, cloudjson::Normalise(json::parse(ReadText(file)), context_.ServerNowMs()));
        } catch (const std::exception& e) {
            engine::Log::Error("Local cloud: seed file " + file.string() + " skipped: " + e.what());
        }
    }
}

void LocalDatabase::Flush() {
    if (!dirty_ || !persist_) {
        return;
    }
    try {
        WriteFileAtomically(file_, tree_.dump(1));
        dirty_ = false;
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Local cloud: cannot save the database: ") + e.what());
    }
}

json LocalDatabase::ValueAt(const std::vector<std::string>& path) const {
    const json* node = &tree_;
    for (const auto& key : path) {
        if (!node->is_object()) {
            return nullptr;
        }
        const auto found = node->find(key);
        if (found == node->end()) {
            return nullptr;
        }
        node = &*found;
    }
    return *node;
}

void LocalDatabase::SetAt(const std::vector<std::string>& path, const json& value) {
    if (path.empty()) {
        tree_ = value.is_object() ? value : json::object();
        return;
    }
    if (value.is_null()) {
        std::vector<json*> chain{&tree_};
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            json* node = chain.back();
            if (!node->is_object() || !node->contains(path[i])) {
                return;
            }
            chain.push_back(&(*node)[path[i]]);
        }
        if (!chain.back()->is_object()) {
            return;
        }
        chain.back()->erase(path.back());
        // A map that lost its last child no longer exists.
        for (std::size_t i = chain.size() - 1; i > 0 && chain[i]->empty(); --i) {
            chain[i - 1]->erase(path[i - 1]);
        }
        return;
    }
    json* node = &tree_;
    for (const auto& key : path) {
        if (!node->is_object()) {
            *node = json::object();
        }
        node = &(*node)[key];
    }
    *node = value;
}

void LocalDatabase::CheckWritable(const std::vector<std::string>& path) const {
    const auto& uid = context_.SignedInUserId();
    if (uid.empty()) {
        throw DatabaseError(CloudErrorCode::PermissionDenied,
                            "not signed in; write to \"" + cloudjson::JoinPath(path) + "\"");
    }
    const bool ownPlayer = path.size() >= 2 && path[0] == "Players" && path[1] == uid;
    const bool ownEventPlayer =
        path.size() >= 4 && path[0] == "Events" && path[2] == "Players" && path[3] == uid;
    if (!ownPlayer && !ownEventPlayer) {
        throw DatabaseError(CloudErrorCode::PermissionDenied,
                            "write to \"" + cloudjson::JoinPath(path) + "\" refused");
    }
}

bool LocalDatabase::ConsumeFailingWrite(const std::vector<std::string>& path) {
    auto& faults = context_.Faults();
    if (faults.failingWrites <= 0 || !StartsWith(path, cloudjson::SplitPath(faults.failingWritePrefix))) {
        return false;
    }
    --faults.failingWrites;
    return true;
}

engine::Task<DataSnapshot> LocalDatabase::GetValue(const DatabaseReference& at) {
    engine::TaskCompletionSource<DataSnapshot> source;
    context_.Schedule([this, source, at]() mutable {
        try {
            const auto path = ValidPath(at.Path());
            if (context_.Faults().offline) {
                throw DatabaseError(CloudErrorCode::NetworkError, "offline; read of \"" + at.Path() + "\"");
            }
            source.SetResult(SnapshotOf(at, ValueAt(path)));
        } catch (...) {
            source.SetException(std::current_exception());
        }
    });
    return source.GetTask();
}

engine::Task<void> LocalDatabase::Write(const DatabaseReference& at, ChangeBuilder build) {
    engine::TaskCompletionSource<void> source;
    context_.Schedule([this, source, at, build = std::move(build)]() mutable {
        try {
            const auto changes = build(context_.ServerNowMs());
            if (context_.Faults().offline) {
                throw DatabaseError(CloudErrorCode::NetworkError, "offline; write to \"" + at.Path() + "\"");
            }
            for (const auto& change : changes) {
                CheckWritable(change.path);
            }
            for (const auto& change : changes) {
                if (ConsumeFailingWrite(change.path)) {
                    throw DatabaseError(CloudErrorCode::OperationFailed,
                                        "injected failure; write to \"" + at.Path() + "\"");
                }
            }
            Apply(changes);
        } catch (...) {
            source.SetException(std::current_exception());
            return;
        }
        source.SetResult();
    });
    return source.GetTask();
}

engine::Task<void> LocalDatabase::SetValue(const DatabaseReference& at, CloudValue value) {
    return Write(at, [at, value = std::move(value)](std::int64_t serverMs) {
        return std::vector<Change>{
            {ValidPath(at.Path()), cloudjson::Normalise(cloudjson::ToJson(value), serverMs)}};
    });
}

engine::Task<void> LocalDatabase::SetRawJson(const DatabaseReference& at, std::string text) {
    return Write(at, [at, text = std::move(text)](std::int64_t serverMs) {
        json parsed = json::parse(text, nullptr, false);
        if (parsed.is_discarded()) {
            throw DatabaseError(CloudErrorCode::InvalidArgument, "malformed JSON for \"" + at.Path() + "\"");
        }
        return std::vector<Change>{{ValidPath(at.Path()), cloudjson::Normalise(parsed, serverMs)}};
    });
}

engine::Task<void> LocalDatabase::UpdateChildren(const DatabaseReference& at, CloudValue::Map children) {
    return Write(at, [at, children = std::move(children)](std::int64_t serverMs) {
        const auto base = ValidPath(at.Path());
        std::vector<Change> changes;
        for (const auto& [relative, value] : children) {
            auto path = base;
            const auto tail = ValidPath(relative);
            if (tail.empty()) {
                throw DatabaseError(CloudErrorCode::InvalidArgument,
                                    "empty path in an update of \"" + at.Path() + "\"");
            }
            path.insert(path.end(), tail.begin(), tail.end());
            for (const auto& other : changes) {
                if (Related(other.path, path)) {
                    throw DatabaseError(CloudErrorCode::InvalidArgument,
                                        "overlapping paths in an update of \"" + at.Path() + "\"");
                }
            }
            changes.push_back({std::move(path), cloudjson::Normalise(cloudjson::ToJson(value), serverMs)});
        }
        return changes;
    });
}

std::string LocalDatabase::NewPushKey() {
    // Eight characters of time, then twelve random ones; within one
    // millisecond (or when the clock steps back) the random part counts up,
    // so keys keep their creation order.
    std::int64_t now = std::max(context_.ServerNowMs(), lastPushMs_);
    if (now == lastPushMs_) {
        std::size_t i = lastPushTail_.size();
        while (i > 0) {
            --i;
            const auto digit = kPushAlphabet.find(lastPushTail_[i]);
            if (digit + 1 < kPushAlphabet.size()) {
                lastPushTail_[i] = kPushAlphabet[digit + 1];
                break;
            }
            lastPushTail_[i] = kPushAlphabet.front();
            if (i == 0) {
                ++now;  // all twelve overflowed: borrow the next millisecond
            }
        }
    } else {
        lastPushTail_ = context_.RandomText(12, kPushAlphabet);
    }
    lastPushMs_ = now;
    std::string key(8, '-');
    for (int i = 7; i >= 0; --i) {
        key[static_cast<std::size_t>(i)] = kPushAlphabet[static_cast<std::size_t>(now % 64)];
        now /= 64;
    }
    return key + lastPushTail_;
}

ListenerId LocalDatabase::AddListener(const DatabaseReference& at, ListenerKind kind,
                                      DatabaseListener listener) {
    const ListenerId id = nextListenerId_++;
    listeners_.emplace(id, Listener{kind, at, {}, std::move(listener), false, false, nullptr});
    Start(id);
    return id;
}

void LocalDatabase::RemoveListener(ListenerId id) {
    listeners_.erase(id);
}

void LocalDatabase::ResumeListeners() {
    for (auto& [id, listener] : listeners_) {
        if (!listener.active) {
            Start(id);
        }
    }
}

void LocalDatabase::Start(ListenerId id) {
    auto& starting = listeners_.at(id);
    if (starting.starting) {
        return;
    }
    starting.starting = true;
    context_.Schedule([this, id] {
        const auto found = listeners_.find(id);
        if (found == listeners_.end()) {
            return;
        }
        Listener& listener = found->second;
        listener.starting = false;
        std::vector<Delivery> deliveries;
        try {
            listener.path = ValidPath(listener.reference.Path());
        } catch (const CloudError& error) {
            // A location that can never be listened to: report once, then drop it.
            deliveries.push_back({id, DatabaseEvent{DataSnapshot(listener.reference, nullptr), error}});
            Deliver(std::move(deliveries));
            listeners_.erase(id);
            return;
        }
        if (context_.Faults().offline) {
            return;  // starts again when the back end is reachable
        }
        listener.active = true;
        listener.last = ValueAt(listener.path);
        if (listener.kind == ListenerKind::Value) {
            deliveries.push_back(
                {id, DatabaseEvent{SnapshotOf(listener.reference, listener.last), std::nullopt}});
        } else if (listener.kind == ListenerKind::ChildAdded) {
            for (const auto& key : cloudjson::OrderedKeys(listener.last)) {
                deliveries.push_back(
                    {id, DatabaseEvent{SnapshotOf(listener.reference.Child(key), listener.last[key]),
                                       std::nullopt}});
            }
        }
        Deliver(std::move(deliveries));
    });
}

void LocalDatabase::Apply(const std::vector<Change>& changes) {
    for (const auto& change : changes) {
        SetAt(change.path, change.value);
    }
    if (!changes.empty()) {
        dirty_ = true;
    }
    std::vector<Delivery> childEvents;
    std::vector<Delivery> valueEvents;
    for (auto& [id, listener] : listeners_) {
        if (!listener.active ||
            std::none_of(changes.begin(), changes.end(), [&path = listener.path](const Change& change) {
                return Related(change.path, path);
            })) {
            continue;
        }
        json now = ValueAt(listener.path);
        if (now == listener.last) {
            continue;
        }
        const json& before = listener.last;
        auto childOf = [](const json& node, const std::string& key) -> json {
            if (!node.is_object()) {
                return nullptr;
            }
            const auto found = node.find(key);
            return found == node.end() ? json() : *found;
        };
        std::set<std::string, bool (*)(const std::string&, const std::string&)> keys(
            [](const std::string& a, const std::string& b) { return cloudjson::KeyLess(a, b); });
        for (const auto& key : cloudjson::OrderedKeys(before)) {
            keys.insert(key);
        }
        for (const auto& key : cloudjson::OrderedKeys(now)) {
            keys.insert(key);
        }
        switch (listener.kind) {
            case ListenerKind::Value:
                valueEvents.push_back({id, DatabaseEvent{SnapshotOf(listener.reference, now), std::nullopt}});
                break;
            case ListenerKind::ChildAdded:
            case ListenerKind::ChildChanged:
            case ListenerKind::ChildRemoved:
                for (const auto& key : keys) {
                    const json oldChild = childOf(before, key);
                    const json newChild = childOf(now, key);
                    const bool fires = (listener.kind == ListenerKind::ChildAdded && oldChild.is_null() &&
                                        !newChild.is_null()) ||
                                       (listener.kind == ListenerKind::ChildChanged && !oldChild.is_null() &&
                                        !newChild.is_null() && oldChild != newChild) ||
                                       (listener.kind == ListenerKind::ChildRemoved && !oldChild.is_null() &&
                                        newChild.is_null());
                    if (fires) {
                        const json& shown = listener.kind == ListenerKind::ChildRemoved ? oldChild : newChild;
                        childEvents.push_back(
                            {id,
                             DatabaseEvent{SnapshotOf(listener.reference.Child(key), shown), std::nullopt}});
                    }
                }
                break;
        }
        listener.last = std::move(now);
    }
    // Child events before value events, as hosted databases deliver them.
    childEvents.insert(childEvents.end(), std::make_move_iterator(valueEvents.begin()),
                       std::make_move_iterator(valueEvents.end()));
    Deliver(std::move(childEvents));
}

void LocalDatabase::Deliver(std::vector<Delivery> deliveries) {
    for (auto& [id, event] : deliveries) {
        const auto found = listeners_.find(id);
        if (found == listeners_.end()) {
            continue;  // removed by an earlier callback of this batch
        }
        const DatabaseListener callback = found->second.callback;
        try {
            callback(event);
        } catch (...) {
            engine::ReportUnhandledException(std::current_exception(), "cloud database listener");
        }
    }
}

}  // namespace vr::cloud::local
