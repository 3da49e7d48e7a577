#pragma once

#include "platform/cloud/Auth.h"
#include "platform/cloud/local/LocalContext.h"

#include <functional>
#include <map>
#include <string>

namespace vr::cloud::local {

// Anonymous sign-in against the local back end. The user id is kept in
// "auth.json" in the context's folder, so the same player comes back on the
// next run: a kept id is signed in from the start.
class LocalAuth final : public Auth {
public:
    explicit LocalAuth(LocalContext& context);

    UserPtr CurrentUser() const override { return current_; }
    ListenerId AddStateChangedListener(std::function<void()> listener) override;
    void RemoveStateChangedListener(ListenerId id) override;
    engine::Task<UserPtr> SignInAnonymouslyAsync() override;

    // Ends the session as an expired token would. The next anonymous sign-in
    // gets the same id back unless forgetUser drops it.
    void ForceSignOut(bool forgetUser);

private:
    void NotifyStateChanged();

    LocalContext& context_;
    std::filesystem::path file_;
    std::string storedUserId_;
    UserPtr current_;
    std::map<ListenerId, std::function<void()>> listeners_;
    ListenerId nextListenerId_ = 1;
};

}  // namespace vr::cloud::local
