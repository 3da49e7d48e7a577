/*
 * Checks which database paths a client may write, by trying a set, a raw JSON set and a removal on
 * each path and expecting the same answer from all three. Signed-in users reach only their own
 * nodes, under Players and under an event's Players. The last two tests check that a refused write
 * leaves the data as it was, both without a sign-in and on a read-only node.
 */
#include "CloudTestSupport.h"

namespace vr::cloud::testing {
namespace {

struct RuleCase {
    const char* name;
    const char* path;  // "{uid}" stands for the signed-in user's id
    bool allowed;
};

class WriteRules : public LocalCloudTest, public ::testing::WithParamInterface<RuleCase> {};

// All three writes are issued before the frames are pumped, so none waits for another's outcome.
// On an allowed path they act on one node in turn, and the removal comes last.
TEST_P(WriteRules, AllowOnlyTheOwnPlayerNodes) {
    const auto uid = SignIn();
    const std::string path = WithUserId(GetParam().path, uid);
    auto set = Ref(path).SetValueAsync(1);
    auto raw = Ref(path).SetRawJsonValueAsync("2");
    auto remove = Ref(path).RemoveValueAsync();
    PumpFrames(Cloud());
    for (const auto* task : {&set, &raw, &remove}) {
        if (GetParam().allowed) {
            EXPECT_TRUE(task->IsCompletedSuccessfully()) << ErrorOf(*task);
        } else {
            EXPECT_EQ(FaultCode(*task), CloudErrorCode::PermissionDenied);
        }
    }
}

// The Rankings row ends in the user's own id and is still refused: the id has to stand in the
// right place in the path. The own record may be written as a whole, but its parent Players may
// not.
INSTANTIATE_TEST_SUITE_P(Paths, WriteRules,
                         ::testing::Values(RuleCase{"OwnRecord", "Players/{uid}/EventKeyBalance", true},
                                           RuleCase{"OwnNode", "Players/{uid}", true},
                                           RuleCase{"OwnEventRecord", "Events/e1/Players/{uid}/LastKeyAwardedTime", true},
                                           RuleCase{"OtherPlayer", "Players/someone/EventKeyBalance", false},
                                           RuleCase{"AllPlayers", "Players", false},
                                           RuleCase{"OtherEventPlayer", "Events/e1/Players/someone", false},
                                           RuleCase{"TotalRuns", "Events/e1/totalruns", false},
                                           RuleCase{"Finalized", "Events/e1/finalized", false},
                                           RuleCase{"Rankings", "Events/e1/Rankings/overall/RankList/{uid}",
                                                    false},
                                           RuleCase{"EventDefinitions", "EventData/e1", false},
                                           RuleCase{"Catalogue", "CoreData/v1/DataVersions", false},
                                           RuleCase{"AppVersions", "AppVersions/Android/MinVersion", false},
                                           RuleCase{"Root", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LocalCloudTest, WritesBeforeSignInAreRefusedAndChangeNothing) {
    auto task = Ref("Players/anyone/X").SetValueAsync(1);
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(task), CloudErrorCode::PermissionDenied);
    // Reads the top node, so a leftover at any depth below it would be noticed.
    EXPECT_FALSE(Read("Players").Exists());
}

TEST_F(LocalCloudTest, RefusedWriteLeavesTheReadOnlyNodeAsItWas) {
    SignIn();
    auto task = Ref("AppVersions/Android/MinVersion").SetValueAsync("9.9.9.9");
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(task), CloudErrorCode::PermissionDenied);
    EXPECT_EQ(Read("AppVersions/Android/MinVersion").AsText(), "1.0.0.0");
}

}  // namespace
}  // namespace vr::cloud::testing
