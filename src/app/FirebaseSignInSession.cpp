/*
 * Answers the lifecycle from the sign-in component, treating a missing component, auth object or
 * user as not signed in.
 */
#include "app/FirebaseSignInSession.h"

#include "data/gateway/FirebaseAuth.h"
#include "platform/cloud/Auth.h"

namespace vr {

bool FirebaseSignInSession::HasRecordedCurrentUser() const {
    const FirebaseAuth* signIn = SignIn.Get();
    if (!signIn || !signIn->GetAuth() || !signIn->User) {
        return false;
    }
    // A recorded user counts only while the auth object still has that same user as current.
    return signIn->GetAuth()->CurrentUser() == signIn->User;
}

void FirebaseSignInSession::OnRequestUpdateServerTime() {
    if (FirebaseAuth* signIn = SignIn.Get()) {
        // The fetch ends by raising SE_ServerTimeOffsetUpdated; nothing waits here.
        [[maybe_unused]] engine::Task<void> fetch = signIn->OnRequestUpdateServerTime();
    }
}

}  // namespace vr
