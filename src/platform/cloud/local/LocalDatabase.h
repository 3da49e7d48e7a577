#pragma once

#include "platform/cloud/Database.h"
#include "platform/cloud/local/LocalContext.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace vr::cloud::local {

// The embedded realtime database: one JSON tree, loaded from "database.json"
// in the context's folder (seeded from the seed folder on first run, a
// damaged file is kept aside and never overwritten) and written back
// atomically at most once per frame after a change.
//
// Access rules: anyone may read; a signed-in user may write only below
// "Players"/<own id> and "Events"/<event id>/"Players"/<own id>. Refused
// writes fault with PermissionDenied and change nothing.
class LocalDatabase final : public Database {
public:
    LocalDatabase(LocalContext& context, const std::filesystem::path& seedFolder);
    ~LocalDatabase() override;

    void SetPersistenceEnabled(bool) override {}
    engine::Task<DataSnapshot> GetValue(const DatabaseReference& at) override;
    engine::Task<void> SetValue(const DatabaseReference& at, CloudValue value) override;
    engine::Task<void> SetRawJson(const DatabaseReference& at, std::string json) override;
    engine::Task<void> UpdateChildren(const DatabaseReference& at, CloudValue::Map children) override;
    std::string NewPushKey() override;
    ListenerId AddListener(const DatabaseReference& at, ListenerKind kind,
                           DatabaseListener listener) override;
    void RemoveListener(ListenerId id) override;

    // Writes the tree when it changed since the last write.
    void Flush();
    // Starts listeners that were attached while offline.
    void ResumeListeners();

private:
    struct Change {
        std::vector<std::string> path;
        nlohmann::json value;  // null removes
    };
    struct Listener {
        ListenerKind kind;
        DatabaseReference reference;
        std::vector<std::string> path;
        DatabaseListener callback;
        bool active = false;
        bool starting = false;
        nlohmann::json last;
    };
    using Delivery = std::pair<ListenerId, DatabaseEvent>;
    using ChangeBuilder = std::function<std::vector<Change>(std::int64_t serverMs)>;

    void Load(const std::filesystem::path& seedFolder);
    void Seed(const std::filesystem::path& seedFolder);
    void KeepAside(const std::string& why);
    engine::Task<void> Write(const DatabaseReference& at, ChangeBuilder build);
    void CheckWritable(const std::vector<std::string>& path) const;
    bool ConsumeFailingWrite(const std::vector<std::string>& path);
    void Apply(const std::vector<Change>& changes);
    void SetAt(const std::vector<std::string>& path, const nlohmann::json& value);
    nlohmann::json ValueAt(const std::vector<std::string>& path) const;
    void Start(ListenerId id);
    void Deliver(std::vector<Delivery> deliveries);

    LocalContext& context_;
    std::filesystem::path file_;
    nlohmann::json tree_ = nlohmann::json::object();
    bool dirty_ = false;
    bool persist_ = true;
    std::map<ListenerId, Listener> listeners_;
    ListenerId nextListenerId_ = 1;
    std::int64_t lastPushMs_ = -1;
    std::string lastPushTail_;
};

}  // namespace vr::cloud::local
