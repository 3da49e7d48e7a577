#pragma once

// The app lifecycle's view of the cloud sign-in component on "GameInit".
// Without a sign-in component it reports no recorded user, so the lifecycle
// asks for a fresh data connection instead of a server-time refresh.

#include "app/SignInSession.h"
#include "platform/engine/Handle.h"

namespace vr {

class FirebaseAuth;

class FirebaseSignInSession : public SignInSession {
public:
    std::string TypeName() const override { return "FirebaseSignInSession"; }

    engine::Handle<FirebaseAuth> SignIn;

    bool HasRecordedCurrentUser() const override;
    void OnRequestUpdateServerTime() override;
};

}  // namespace vr
