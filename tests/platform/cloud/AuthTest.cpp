/*
 * Checks anonymous sign-in, forced sign-out and the dependency check of the local cloud. None of
 * them answers inside the call: a test starts one, pumps a frame, and only then looks at the task
 * and the listener's count.
 */
#include "CloudTestSupport.h"

namespace vr::cloud::testing {
namespace {

using SignInTest = LocalCloudTest;

TEST_F(SignInTest, NewInstallHasNoUserUntilAnonymousSignIn) {
    auto& auth = Cloud().GetAuth();
    EXPECT_FALSE(auth.CurrentUser());
    int notified = 0;
    auth.AddStateChangedListener([&] { ++notified; });
    auto task = auth.SignInAnonymouslyAsync();
    // The sign-in is still pending here; listeners hear of it from the pump.
    EXPECT_EQ(notified, 0);
    PumpFrames(Cloud());
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(notified, 1);
    ASSERT_TRUE(auth.CurrentUser());
    EXPECT_EQ(auth.CurrentUser(), task.Result()) << "the same user object";
    EXPECT_TRUE(auth.CurrentUser()->IsAnonymous());
    EXPECT_FALSE(auth.CurrentUser()->UserId().empty());
}

TEST_F(SignInTest, StateListenerSeesTheUserBeforeTheTaskContinues) {
    auto& auth = Cloud().GetAuth();
    std::vector<std::string> order;
    // Both callbacks write to one list, which fixes their order. Reading CurrentUser here shows
    // that the user is already set when listeners run.
    auth.AddStateChangedListener([&] { order.push_back(auth.CurrentUser() ? "signed in" : "signed out"); });
    auth.SignInAnonymouslyAsync().ContinueWith([&](const auto&) { order.push_back("task"); });
    PumpFrames(Cloud());
    EXPECT_EQ(order, (std::vector<std::string>{"signed in", "task"}));
}

TEST_F(SignInTest, ForcedSignOutNotifiesAndTheSamePlayerComesBack) {
    const auto uid = SignIn();
    auto& auth = Cloud().GetAuth();
    const auto before = auth.CurrentUser();
    int notified = 0;
    const auto id = auth.AddStateChangedListener([&] { ++notified; });
    Cloud().ForceSignOut();
    EXPECT_FALSE(auth.CurrentUser());
    // The user is gone at once, but the notice waits for the next frame.
    EXPECT_EQ(notified, 0) << "not inside the call";
    PumpFrames(Cloud());
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(SignIn(), uid);
    EXPECT_NE(auth.CurrentUser(), before) << "a new sign-in is a new user object";
    // By now the count is 2, one for the sign-out and one for the sign-in after it. With the
    // listener removed, the next sign-out must leave it there.
    auth.RemoveStateChangedListener(id);
    Cloud().ForceSignOut(/*forgetUser=*/true);
    PumpFrames(Cloud());
    EXPECT_EQ(notified, 2);
    EXPECT_NE(SignIn(), uid);
}

TEST_F(SignInTest, SignInCanFaultWithACodeOrBeCancelled) {
    auto& auth = Cloud().GetAuth();
    // Used up by one sign-in, as is the cancel below: the plain SignIn at the end succeeds.
    Cloud().FailNextSignIn(CloudErrorCode::OperationFailed);
    auto failed = auth.SignInAnonymouslyAsync();
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(failed), CloudErrorCode::OperationFailed);
    Cloud().CancelNextSignIn();
    auto cancelled = auth.SignInAnonymouslyAsync();
    PumpFrames(Cloud());
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_FALSE(auth.CurrentUser());
    SignIn();
    EXPECT_TRUE(auth.CurrentUser());
}

TEST_F(SignInTest, DependencyCheckAnswersLaterWithItsStatus) {
    auto ok = Cloud().CheckAndFixDependenciesAsync();
    EXPECT_FALSE(ok.IsCompleted());
    PumpFrames(Cloud());
    EXPECT_EQ(ok.Result(), DependencyStatus::Available);
    // Applies to checks started from here on; the first task already has its answer.
    Cloud().SetDependencyStatus(DependencyStatus::UnavailableOther);
    auto bad = Cloud().CheckAndFixDependenciesAsync();
    PumpFrames(Cloud());
    EXPECT_EQ(bad.Result(), DependencyStatus::UnavailableOther);
    EXPECT_EQ(DependencyStatusName(bad.Result()), "UnavailableOther");
}

}  // namespace
}  // namespace vr::cloud::testing
