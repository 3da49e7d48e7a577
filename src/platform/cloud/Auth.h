#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/engine/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace vr::cloud {

// A signed-in cloud user. One object stands for one sign-in: compare users by
// identity (the shared pointer), ids by UserId().
class User {
public:
    User(std::string userId, bool anonymous) : userId_(std::move(userId)), anonymous_(anonymous) {}

    const std::string& UserId() const { return userId_; }
    bool IsAnonymous() const { return anonymous_; }

private:
    std::string userId_;
    bool anonymous_;
};

using UserPtr = std::shared_ptr<const User>;

// Authentication. State listeners are called on the main thread after every
// change of the current user (sign-in, sign-out), never inside the call that
// attached them or caused the change. An anonymous sign-in completes with the
// user, faults with a CloudError of the Auth service, or is cancelled.
class Auth {
public:
    virtual ~Auth() = default;

    // None while nobody is signed in.
    virtual UserPtr CurrentUser() const = 0;
    virtual ListenerId AddStateChangedListener(std::function<void()> listener) = 0;
    virtual void RemoveStateChangedListener(ListenerId id) = 0;
    virtual engine::Task<UserPtr> SignInAnonymouslyAsync() = 0;
};

}  // namespace vr::cloud
