/*
 * Runs the in-process back end slow, offline or failing and checks what callers and listeners get
 * to see. Each test sets its fault on Cloud() first, starts operations next and looks at their
 * tasks only after pumping frames, because answers and events are delivered there. The fault
 * settings belong to the one cloud of the test, so their order against the calls decides which
 * calls they hit.
 */
#include "CloudTestSupport.h"

namespace vr::cloud::testing {
namespace {

using Faults = LocalCloudTest;

TEST_F(Faults, LatencyHoldsAnswersForThatManyFramesInOrder) {
    const auto uid = SignIn();
    Cloud().SetLatencyFrames(3);
    std::vector<std::string> order;
    Ref("Players/" + uid + "/A").SetValueAsync(1).ContinueWith([&](const auto&) {
        order.push_back("write");
    });
    // The read asks for no delay of its own but waits behind the write: nothing after two frames,
    // both answers in the third.
    Cloud().SetLatencyFrames(0);
    Ref("Players/" + uid + "/A").GetValueAsync().ContinueWith([&](const auto& t) {
        order.push_back("read " + t.Result().RawJson());
    });
    PumpFrames(Cloud(), 2);
    EXPECT_TRUE(order.empty());
    PumpFrames(Cloud(), 1);
    EXPECT_EQ(order, (std::vector<std::string>{"write", "read 1"})) << "a later call never overtakes";
}

TEST_F(Faults, OfflineFaultsOperationsAndReportsNoReachability) {
    const auto uid = SignIn();
    Cloud().SetOffline(true);
    EXPECT_EQ(Cloud().Reachability(), NetworkReachability::NotReachable);
    auto read = Ref("AppVersions").GetValueAsync();
    auto write = Ref("Players/" + uid + "/A").SetValueAsync(1);
    auto call = Cloud().GetFunctions().CallAsync("getServerTimestamp");
    Cloud().ForceSignOut();
    auto signIn = Cloud().GetAuth().SignInAnonymouslyAsync();
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(read), CloudErrorCode::NetworkError);
    EXPECT_EQ(FaultCode(write), CloudErrorCode::NetworkError);
    EXPECT_EQ(FaultCode(call), CloudErrorCode::NetworkError);
    EXPECT_EQ(FaultCode(signIn), CloudErrorCode::NetworkError);
    Cloud().SetOffline(false);
    EXPECT_EQ(Cloud().Reachability(), NetworkReachability::ViaLocalAreaNetwork);
    // A plain ForceSignOut keeps the account, so signing in again gives the same uid.
    EXPECT_EQ(SignIn(), uid);
}

TEST_F(Faults, ListenerAttachedOfflineStartsWhenTheBackEndIsReachable) {
    Cloud().SetOffline(true);
    std::vector<std::string> seen;
    Ref("AppVersions/Android/MinVersion").AddValueListener([&](const DatabaseEvent& e) {
        seen.push_back(e.Snapshot.AsText());
    });
    PumpFrames(Cloud(), 3);
    EXPECT_TRUE(seen.empty());
    Cloud().SetOffline(false);
    PumpFrames(Cloud());
    EXPECT_EQ(seen, (std::vector<std::string>{"1.0.0.0"}));
}

TEST_F(Faults, FailingWriteFaultsOnlyMatchingWritesAndChangesNothing) {
    const auto uid = SignIn();
    const std::string base = "Players/" + uid;
    // One failure is armed for paths below RollTimes. Other does not use it up, the removal of s1
    // does, and s2 finds none left.
    Cloud().FailNextWrites(1, base + "/RollTimes");
    auto other = Ref(base + "/Other").SetValueAsync(1);
    auto failing = Ref(base + "/RollTimes/s1").RemoveValueAsync();
    auto next = Ref(base + "/RollTimes/s2").SetValueAsync(2);
    PumpFrames(Cloud());
    EXPECT_TRUE(other.IsCompletedSuccessfully());
    EXPECT_EQ(FaultCode(failing), CloudErrorCode::OperationFailed);
    EXPECT_TRUE(next.IsCompletedSuccessfully());
}

TEST_F(Faults, FailedWriteIsNotSeenByListeners) {
    const auto uid = SignIn();
    auto ref = Ref("Players/" + uid + "/A");
    int calls = 0;
    ref.AddValueListener([&](const DatabaseEvent&) { ++calls; });
    PumpFrames(Cloud());
    Cloud().FailNextWrites(1);
    auto write = ref.SetValueAsync(1);
    PumpFrames(Cloud());
    EXPECT_TRUE(write.IsFaulted());
    // The one call is the first report after attaching, for the absent node.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(Read(ref.Path()).Exists());
}

}  // namespace
}  // namespace vr::cloud::testing
