/*
 * Checks how the local database runs server triggers on a client's write. Each RecordingTrigger
 * puts its name in a shared list and returns a node to add or throws to refuse, so the tests can
 * tell who ran, in what order and what was stored. The fixture owns two triggers and lends their
 * addresses to the database, so they are taken out again before the cloud is torn down.
 */
#include "CloudTestSupport.h"

#include "platform/cloud/local/LocalDatabase.h"
#include "platform/cloud/local/ServerTrigger.h"

#include <string>
#include <vector>

namespace vr::cloud::testing {
namespace {

// Server code of its own on every client write: it notes that it ran, adds
// a node of its own, or refuses the write.
class RecordingTrigger final : public local::ServerTrigger {
public:
    RecordingTrigger(std::string name, std::vector<std::string>& order) : name_(std::move(name)), order_(order) {}

    // The name is noted before the refusal, so a trigger that refuses still appears in the order.
    // What it returns is a change to "By" plus its name in the writer's record, for example
    // Players/<uid>/ByFirst set to true.
    std::vector<local::NodeChange> OnClientWrite(const std::string& uid, const std::vector<local::NodeChange>& changes,
                                                 const local::NodeReader&, std::int64_t) override {
        order_.push_back(name_);
        seen_ = changes.size();
        if (refuse) {
            throw CloudError(CloudService::Database, CloudErrorCode::PermissionDenied, name_ + " refuses");
        }
        return {{{"Players", uid, "By" + name_}, true}};
    }

    bool refuse = false;
    std::size_t seen_ = 0;

private:
    std::string name_;
    std::vector<std::string>& order_;
};

class ServerTriggersTest : public LocalCloudTest {
protected:
    // The cast to a reference throws std::bad_cast if the cloud's database is of another kind.
    local::LocalDatabase& Database() { return dynamic_cast<local::LocalDatabase&>(Cloud().GetDatabase()); }

    // The database holds plain pointers to members of this fixture, so they go before the base
    // class tears down. One test has already removed first_ by then, so removing a trigger twice
    // must be harmless.
    void TearDown() override {
        if (cloud_) {
            Database().RemoveTrigger(&first_);
            Database().RemoveTrigger(&second_);
        }
        LocalCloudTest::TearDown();
    }

    // Has to stay above the triggers: members are built in the order declared, and both triggers
    // keep a reference to this list.
    std::vector<std::string> order_;
    RecordingTrigger first_{"First", order_};
    RecordingTrigger second_{"Second", order_};
};

TEST_F(ServerTriggersTest, EveryTriggerOfAWriteRunsInTheOrderAddedAndAllTheirChangesAreApplied) {
    const auto uid = SignIn();
    Database().AddTrigger(&first_);
    Database().AddTrigger(&second_);
    Write("Players/" + uid + "/LastLogin", 5);
    EXPECT_EQ(order_, (std::vector<std::string>{"First", "Second"}));
    // Still 1 although First has added a node by now: a trigger is not shown what earlier ones
    // added.
    EXPECT_EQ(second_.seen_, 1u) << "each trigger sees the client's changes";
    EXPECT_EQ(Read("Players/" + uid + "/LastLogin").AsInt64(), 5);
    EXPECT_TRUE(Read("Players/" + uid + "/ByFirst").Exists());
    EXPECT_TRUE(Read("Players/" + uid + "/BySecond").Exists());
}

TEST_F(ServerTriggersTest, ARefusingTriggerRefusesTheWholeWriteWhateverTheOthersAdded) {
    const auto uid = SignIn();
    Database().AddTrigger(&first_);
    Database().AddTrigger(&second_);
    // The second one refuses, so the first has already run and returned its node when the write
    // fails. That node must be dropped too.
    second_.refuse = true;
    auto task = Ref("Players/" + uid + "/LastLogin").SetValueAsync(5);
    PumpFrames(Cloud());
    EXPECT_EQ(FaultCode(task), CloudErrorCode::PermissionDenied);
    EXPECT_EQ(order_, (std::vector<std::string>{"First", "Second"}));
    EXPECT_FALSE(Read("Players/" + uid).Exists()) << "neither the client's node nor the first trigger's";
}

TEST_F(ServerTriggersTest, ARemovedTriggerNoLongerRunsAndTheOthersStay) {
    const auto uid = SignIn();
    Database().AddTrigger(&first_);
    Database().AddTrigger(&second_);
    // Removal goes by address, so the second trigger, of the same type, stays registered.
    Database().RemoveTrigger(&first_);
    Write("Players/" + uid + "/LastLogin", 5);
    EXPECT_EQ(order_, (std::vector<std::string>{"Second"}));
    EXPECT_FALSE(Read("Players/" + uid + "/ByFirst").Exists());
}

}  // namespace
}  // namespace vr::cloud::testing
