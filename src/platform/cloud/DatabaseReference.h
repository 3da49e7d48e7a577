#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/CloudValue.h"
#include "platform/engine/Task.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vr::cloud {

class Database;
class DataSnapshot;

// What a database listener receives: the node's snapshot (for child
// listeners, the child's; for a removed child, its last value), or an error
// when the location cannot be listened to.
struct DatabaseEvent;
using DatabaseListener = std::function<void(const DatabaseEvent&)>;

// A location in the realtime database. A cheap value: references to the same
// location of the same database compare equal and hash alike, so they can key
// maps. Making a reference never fails; an invalid key in its path makes its
// operations fault with InvalidArgument. Every operation answers later on the
// main thread, never inside the call.
class DatabaseReference {
public:
    DatabaseReference() = default;
    DatabaseReference(Database* database, std::string_view path);

    // The location's path without leading or trailing "/", empty for the root.
    const std::string& Path() const { return path_; }
    // The last key of the path, empty for the root.
    std::string Key() const;
    Database* Owner() const { return database_; }

    DatabaseReference Child(std::string_view path) const;
    DatabaseReference Parent() const;
    DatabaseReference Root() const;
    // A child with a new time-ordered key; nothing is written.
    DatabaseReference Push() const;

    engine::Task<DataSnapshot> GetValueAsync() const;
    engine::Task<void> SetValueAsync(CloudValue value) const;
    engine::Task<void> SetRawJsonValueAsync(std::string json) const;
    // Writes every (relative path, value) pair as one atomic change.
    engine::Task<void> UpdateChildrenAsync(CloudValue::Map children) const;
    engine::Task<void> RemoveValueAsync() const;

    // Value listeners fire once after attaching and after every change of the
    // node or anything below it. Child listeners: added fires for every
    // existing child after attaching, then for new children; changed and
    // removed fire as their names say.
    ListenerId AddValueListener(DatabaseListener listener) const;
    ListenerId AddChildAddedListener(DatabaseListener listener) const;
    ListenerId AddChildChangedListener(DatabaseListener listener) const;
    ListenerId AddChildRemovedListener(DatabaseListener listener) const;
    void RemoveListener(ListenerId id) const;

    bool operator==(const DatabaseReference& other) const = default;

private:
    Database* database_ = nullptr;
    std::string path_;
};

}  // namespace vr::cloud

template <>
struct std::hash<vr::cloud::DatabaseReference> {
    std::size_t operator()(const vr::cloud::DatabaseReference& ref) const noexcept {
        return std::hash<std::string>()(ref.Path()) ^ (std::hash<const void*>()(ref.Owner()) << 1);
    }
};
