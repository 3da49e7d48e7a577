#pragma once

#include "platform/cloud/Auth.h"

namespace vr {

enum class SignInResult : int { IsCanceled = 0, IsFaulted = 1, IsCompleted = 2 };

// The outcome of one sign-in and the user it gave, for listeners that want
// both in one event argument.
struct FirebaseSignInInfo {
    vr::SignInResult SignInResult = vr::SignInResult::IsCanceled;
    cloud::UserPtr User;
};

}  // namespace vr
