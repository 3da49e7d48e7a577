#pragma once

// What the app lifecycle needs of the cloud sign-in: whether the signed-in
// user is still the one recorded at sign-in, and a fresh server-time fetch
// (which ends by raising SE_ServerTimeOffsetUpdated). The composition root
// puts an adapter over the sign-in component on the "GameInit" object.

#include "platform/engine/Component.h"

namespace vr {

class SignInSession : public engine::Component {
public:
    // The authentication service has a current user and it is the user
    // recorded at sign-in.
    virtual bool HasRecordedCurrentUser() const = 0;
    virtual void OnRequestUpdateServerTime() = 0;
};

}  // namespace vr
