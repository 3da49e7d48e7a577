/*
 * Turns a location and an operation into a call on the database the reference points to, passing
 * the reference itself as the location. The constructor normalises the path, and every derived
 * reference goes back through it. The database is held by plain pointer and not owned, so it must
 * outlive the reference's use. Without one, operations answer with a faulted task and listener
 * calls with id 0.
 */
#include "platform/cloud/DatabaseReference.h"

#include "platform/cloud/CloudJson.h"
#include "platform/cloud/Database.h"

namespace vr::cloud {

namespace {

engine::Task<void> Unbound() {
    return engine::Task<void>::FromException(std::make_exception_ptr(
        CloudError(CloudService::Database, CloudErrorCode::InvalidArgument, "reference without a database")));
}

}  // namespace

DatabaseReference::DatabaseReference(Database* database, std::string_view path)
    : database_(database), path_(cloudjson::JoinPath(cloudjson::SplitPath(path))) {}

// "players/p1/name" gives "name". A path without a slash is returned whole, which also gives the
// empty key for the root.
std::string DatabaseReference::Key() const {
    const auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

// On the root this builds "/players"; the constructor drops the leading slash. A path of several
// keys goes down several levels at once.
DatabaseReference DatabaseReference::Child(std::string_view path) const {
    return DatabaseReference(database_, path_ + "/" + std::string(path));
}

// "players/p1" gives "players", a single key gives the root, and the root is its own parent.
DatabaseReference DatabaseReference::Parent() const {
    const auto slash = path_.rfind('/');
    return DatabaseReference(database_, slash == std::string::npos ? std::string() : path_.substr(0, slash));
}

DatabaseReference DatabaseReference::Root() const {
    return DatabaseReference(database_, "");
}

// Keys come from the database, so a reference without one returns itself; a write to it then
// faults.
DatabaseReference DatabaseReference::Push() const {
    return database_ ? Child(database_->NewPushKey()) : *this;
}

engine::Task<DataSnapshot> DatabaseReference::GetValueAsync() const {
    if (!database_) {
        return engine::Task<DataSnapshot>::FromException(std::make_exception_ptr(CloudError(
            CloudService::Database, CloudErrorCode::InvalidArgument, "reference without a database")));
    }
    return database_->GetValue(*this);
}

engine::Task<void> DatabaseReference::SetValueAsync(CloudValue value) const {
    return database_ ? database_->SetValue(*this, std::move(value)) : Unbound();
}

engine::Task<void> DatabaseReference::SetRawJsonValueAsync(std::string json) const {
    return database_ ? database_->SetRawJson(*this, std::move(json)) : Unbound();
}

engine::Task<void> DatabaseReference::UpdateChildrenAsync(CloudValue::Map children) const {
    return database_ ? database_->UpdateChildren(*this, std::move(children)) : Unbound();
}

// Removal is a write of a default-made value, so it follows the same route and faults in the same
// case.
engine::Task<void> DatabaseReference::RemoveValueAsync() const {
    return SetValueAsync(CloudValue());
}

// The id 0 means nothing was attached: the listener is dropped and will not be called.
ListenerId DatabaseReference::AddValueListener(DatabaseListener listener) const {
    return database_ ? database_->AddListener(*this, ListenerKind::Value, std::move(listener)) : 0;
}

ListenerId DatabaseReference::AddChildAddedListener(DatabaseListener listener) const {
    return database_ ? database_->AddListener(*this, ListenerKind::ChildAdded, std::move(listener)) : 0;
}

ListenerId DatabaseReference::AddChildChangedListener(DatabaseListener listener) const {
    return database_ ? database_->AddListener(*this, ListenerKind::ChildChanged, std::move(listener)) : 0;
}

ListenerId DatabaseReference::AddChildRemovedListener(DatabaseListener listener) const {
    return database_ ? database_->AddListener(*this, ListenerKind::ChildRemoved, std::move(listener)) : 0;
}

void DatabaseReference::RemoveListener(ListenerId id) const {
    if (database_) {
        database_->RemoveListener(id);
    }
}

}  // namespace vr::cloud
