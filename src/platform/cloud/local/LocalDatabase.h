#pragma once

#include "platform/cloud/CrashReports.h"
#include "platform/cloud/Database.h"
#include "platform/cloud/local/LocalContext.h"
#include "platform/cloud/local/NodeStore.h"
#include "platform/cloud/local/ServerTrigger.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <exception>
#include <optional>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vr::cloud::local {

// The embedded realtime database, kept in "database.sqlite" in the context's
// folder (see NodeStore). On the first open it is filled from an old
// "database.json" when one is there (which is then kept aside), else from the
// seed folder. On every open, server nodes of the seed that are missing or of
// another kind are put back from the seed; player nodes are never touched. A
// damaged file is kept aside and never overwritten.
//
// The writes that run while the main thread's queue is drained share one
// transaction, committed at the end of that drain; their tasks (and reads
// made meanwhile) complete only after the commit, so a completed write is on
// the device. Listeners hear of a write when it is applied, before its task
// completes.
//
// Access rules: anyone may read; a signed-in user may write only below
// "Players"/<own id> and "Events"/<event id>/"Players"/<own id>. Refused
// writes fault with PermissionDenied and change nothing.
class LocalDatabase final : public Database {
public:
    // A copy of the database ("database.sqlite.backup") is made after each
    // open that passes the checks, then at most every copyInterval while
    // writes come, and on close: a damaged file's unreadable rows are taken
    // from it. Damage is logged and sent to crashReports.
    LocalDatabase(LocalContext& context, const std::filesystem::path& seedFolder, CrashReports& crashReports,
                  std::chrono::milliseconds copyInterval);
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

    // Commits writes not committed yet and completes their tasks.
    void Flush();
    // Starts listeners that were attached while offline.
    void ResumeListeners();

    using NodePath = std::vector<std::string>;
    // Reads and writes as the server: no access rules, no injected faults;
    // listeners hear the writes as any other. A null value removes.
    nlohmann::json ReadAsServer(const NodePath& path);
    void WriteAsServer(const std::vector<std::pair<NodePath, nlohmann::json>>& changes);
    // Server code run inside every client write, after the access rules, in
    // the order added (not owned; removed before it goes). The one way the
    // server side sees, refuses or adds to a client's write.
    void AddTrigger(ServerTrigger* trigger);
    void RemoveTrigger(ServerTrigger* trigger);
    // A write of the back end itself: no access rules, no triggers, the same
    // transaction and completion as a client's write.
    engine::Task<void> ServerWrite(
        std::function<std::vector<NodeChange>(const NodeReader& read, std::int64_t serverMs)> build);

private:
    using Path = std::vector<std::string>;
    using Change = NodeChange;
    // A change as applied: the node's value before and after.
    struct Applied {
        Path path;
        nlohmann::json before;
        nlohmann::json after;
    };
    struct Listener {
        ListenerKind kind;
        DatabaseReference reference;
        Path path;
        DatabaseListener callback;
        bool active = false;
        bool starting = false;
        // Value listeners: the node's value, changed in place by each write
        // below it while no snapshot handed out still shares it.
        std::shared_ptr<nlohmann::json> value;
    };
    using Delivery = std::pair<ListenerId, DatabaseEvent>;
    using ChangeBuilder = std::function<std::vector<Change>(std::int64_t serverMs)>;
    // Completes one task of the open transaction; failure is set when the
    // commit failed.
    using Completion = std::function<void(const std::exception_ptr& failure)>;

    void Open(const std::filesystem::path& seedFolder);
    void OpenInMemory(const std::filesystem::path& seedFolder, const std::string& why);
    // Rebuilds a damaged file from what it still gives and from the copy.
    void Recover(const std::filesystem::path& seedFolder, const nlohmann::json& seed, const std::string& why,
                 bool existed);
    // The copy in memory, none when it is not there or holds no tree.
    std::unique_ptr<NodeStore> ReadCopy();
    // Of a copy with pages that cannot be read, the rows it gives, in memory;
    // none when it gives nothing.
    std::unique_ptr<NodeStore> ReadableRowsOfCopy(NodeStore& copy);
    // Moves rows that do not decode to a file beside the database.
    void SetAsideRows(const std::vector<StoredRow>& rows);
    // `checked`: the file passed its check and nothing was written since.
    // made: the file's bytes as SQLite has just made them, which need neither the check nor a read.
    void KeepCopy(bool checked = false, std::string_view made = {});
    void RemoveCopyLeftovers();
    void Report(const std::string& message);
    void Create(const std::filesystem::path& seedFolder, bool onDisk);
    bool Import();
    void KeepAside(const std::filesystem::path& file, const std::string& why);
    void Seed(const nlohmann::json& seed);
    // Looks the tree up in leaves (a scan's, taken since the last write) when
    // given, else in the file.
    // Returns how many nodes it put back.
    std::size_t RestoreServerNodes(const nlohmann::json& seed, const ScanLeaves* leaves = nullptr);
    // Notes that the seed's server nodes are all there as the seed has them,
    // for the seed files and server leaves of `leaves`.
    void NoteServerNodesChecked(const std::filesystem::path& seedFolder, const ScanLeaves& leaves);
    engine::Task<void> Write(const DatabaseReference& at, ChangeBuilder build);
    void CheckWritable(const Path& path) const;
    bool ConsumeFailingWrite(const Path& path);
    void JoinTransaction();
    void Complete(Completion completion);
    void CommitTransaction();
    void Apply(const std::vector<Change>& changes);
    void Notify(const std::vector<Applied>& applied,
                const std::map<ListenerId, std::map<std::string, bool>>& childrenBefore);
    std::map<ListenerId, std::map<std::string, bool>> ChildrenTouched(const std::vector<Applied>& applied);
    void Start(ListenerId id);
    void Deliver(std::vector<Delivery> deliveries);

    LocalContext& context_;
    CrashReports& crashReports_;
    std::filesystem::path file_;
    std::filesystem::path copy_;
    std::chrono::milliseconds copyInterval_;
    std::chrono::steady_clock::time_point lastCopy_ = std::chrono::steady_clock::now();
    bool uncopied_ = false;  // commits since the last copy
    bool inMemory_ = false;
    std::unique_ptr<NodeStore> store_;
    std::vector<Completion> waiting_;  // tasks of the open transaction
    std::map<ListenerId, Listener> listeners_;
    ListenerId nextListenerId_ = 1;
    std::int64_t lastPushMs_ = -1;
    std::string lastPushTail_;
    std::vector<ServerTrigger*> triggers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // The start on a file as the last clean close left it.
    bool LeftCleanly() const;
    bool OpenAsLeft(const std::filesystem::path& seedFolder);
    // The file was found whole (checked, scanned, the seed's server nodes restored).
    void NoteChecked(const std::filesystem::path& seedFolder);
    void NoteCleanClose();
    bool clean_ = false;               // found whole at the open, every commit since saved
    bool serverNodesWritten_ = false;  // a write outside the players' records since
    std::string checkedSeed_;          // the seed files' digest the server nodes were checked for
};

}  // namespace vr::cloud::local
