#pragma once

#include "platform/cloud/DataSnapshot.h"
#include "platform/cloud/DatabaseReference.h"

#include <string>
#include <string_view>

namespace vr::cloud {

enum class ListenerKind { Value, ChildAdded, ChildChanged, ChildRemoved };

// The realtime database: one JSON tree of nodes reached by references.
// Guarantees of every implementation: answers and listener calls arrive on
// the main thread and never inside the call that caused them; a write by
// this client reaches its own listeners before its task completes; keys
// containing "/", ".", "#", "$", "[", "]" or empty keys are refused.
// References use the operations below; callers normally go through them.
class Database {
public:
    virtual ~Database() = default;

    DatabaseReference RootReference() { return DatabaseReference(this, ""); }
    DatabaseReference GetReference(std::string_view path) { return DatabaseReference(this, path); }

    // Kept for callers that switch the client's disk cache off; this client
    // has none.
    virtual void SetPersistenceEnabled(bool enabled) = 0;

    virtual engine::Task<DataSnapshot> GetValue(const DatabaseReference& at) = 0;
    virtual engine::Task<void> SetValue(const DatabaseReference& at, CloudValue value) = 0;
    virtual engine::Task<void> SetRawJson(const DatabaseReference& at, std::string json) = 0;
    virtual engine::Task<void> UpdateChildren(const DatabaseReference& at, CloudValue::Map children) = 0;
    // A 20-character key; keys made later sort after keys made earlier.
    virtual std::string NewPushKey() = 0;
    virtual ListenerId AddListener(const DatabaseReference& at, ListenerKind kind,
                                   DatabaseListener listener) = 0;
    virtual void RemoveListener(ListenerId id) = 0;
};

}  // namespace vr::cloud
