/*
 * Checks which events database listeners get, in what order and when. A listener hears the current
 * value in a frame after it was attached, then the changes that touch its node. Most tests keep
 * the events as text and compare the whole list, so a wrong order and an event too many both fail.
 * Lists are cleared or counted from the first report on, since that one comes without any write.
 */
#include "CloudTestSupport.h"

#include "platform/engine/Log.h"

namespace vr::cloud::testing {
namespace {

using Listeners = LocalCloudTest;

// Gathers the events of several listeners in one list, so that their order among each other shows,
// as lines like "added s1=10". The listeners made by As point back to the recorder, which
// therefore has to stay in place while frames are pumped.
struct Recorder {
    std::vector<std::string> lines;
    DatabaseListener As(std::string tag) {
        return [this, tag](const DatabaseEvent& e) {
            lines.push_back(tag + " " + e.Snapshot.Key() + "=" + e.Snapshot.RawJson() +
                            (e.Error ? " error" : ""));
        };
    }
};

TEST_F(Listeners, ValueListenerFiresAfterAttachThenOnChangesAtOrBelowOnly) {
    auto uid = SignIn();
    const std::string node = "Players/" + uid;
    Write(node + "/TotalRolls", 1);
    Recorder rec;
    Ref(node + "/TotalRolls").AddValueListener(rec.As("total"));
    Ref(node).AddValueListener(rec.As("player"));
    EXPECT_TRUE(rec.lines.empty()) << "never inside the attach call";
    PumpFrames(Cloud());
    EXPECT_EQ(rec.lines,
              (std::vector<std::string>{"total TotalRolls=1", "player " + uid + R"(={"TotalRolls":1})"}));

    rec.lines.clear();
    Write(node + "/Deep/Below", true);
    // The listener on TotalRolls stays silent, since the write is beside its node. Keys come
    // sorted, so Deep stands before TotalRolls although it was written later.
    EXPECT_EQ(rec.lines,
              (std::vector<std::string>{"player " + uid + R"(={"Deep":{"Below":true},"TotalRolls":1})"}));

    rec.lines.clear();
    Write(node + "/TotalRolls", 1);                  // same value: nothing changed
    Write("Events/e1/Players/" + uid + "/LastKeyAwardedTime", 1);  // elsewhere
    EXPECT_TRUE(rec.lines.empty());
}

TEST_F(Listeners, AbsentNodeReportsAnEmptyValue) {
    Recorder rec;
    Ref("Events/e1/totalruns").AddValueListener(rec.As("runs"));
    PumpFrames(Cloud());
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"runs totalruns=null"}));
}

TEST_F(Listeners, OwnWriteReachesListenersBeforeItsTaskCompletes) {
    auto uid = SignIn();
    std::vector<std::string> order;
    auto ref = Ref("Players/" + uid + "/TermsAccept");
    ref.AddValueListener(
        [&](const DatabaseEvent& e) { order.push_back("listener " + e.Snapshot.RawJson()); });
    PumpFrames(Cloud());
    // Drops the first report, made for attaching, so that only the events of the write remain.
    order.clear();
    ref.SetValueAsync(true).ContinueWith([&](const engine::Task<void>&) { order.push_back("task"); });
    PumpFrames(Cloud());
    EXPECT_EQ(order, (std::vector<std::string>{"listener true", "task"}));
}

TEST_F(Listeners, ChildListenersReportAddedChangedAndRemovedWithLastValue) {
    auto uid = SignIn();
    auto slots = Ref("Players/" + uid + "/RollTimes");
    Write(slots.Path(), CloudValue::Map{{"s2", 20}, {"s1", 10}, {"s10", 100}});
    Recorder rec;
    slots.AddChildAddedListener(rec.As("added"));
    slots.AddChildChangedListener(rec.As("changed"));
    slots.AddChildRemovedListener(rec.As("removed"));
    PumpFrames(Cloud());
    // Children are ordered by key as text, which puts s10 before s2, whatever order they were
    // written in.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"added s1=10", "added s10=100", "added s2=20"}));

    rec.lines.clear();
    // An empty value in an update removes that child.
    auto update = slots.UpdateChildrenAsync({{"s1", 11}, {"s3", 30}, {"s2", CloudValue()}});
    PumpFrames(Cloud());
    ASSERT_TRUE(update.IsCompletedSuccessfully());
    // Events of one update are grouped by kind and not by key: s3 added comes before s1 changed.
    // The removed child carries its last value, 20.
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"added s3=30", "changed s1=11", "removed s2=20"}));
}

TEST_F(Listeners, RemovedListenerHearsNothingMoreAndDetachThenAttachDoesNotDouble) {
    auto uid = SignIn();
    auto ref = Ref("Players/" + uid + "/BonusRollBank");
    int calls = 0;
    auto handler = [&](const DatabaseEvent&) { ++calls; };
    ListenerId id = ref.AddValueListener(handler);
    // Removed before any frame has run, so its first report must be dropped as well; otherwise the
    // count below would be 2.
    ref.RemoveListener(id);
    id = ref.AddValueListener(handler);
    PumpFrames(Cloud());
    EXPECT_EQ(calls, 1);
    ref.RemoveListener(id);
    Write(ref.Path(), 5);
    EXPECT_EQ(calls, 1);
}

TEST_F(Listeners, ListenerOnAnInvalidPathGetsOneError) {
    Recorder rec;
    Ref("Players/bad.key").AddValueListener(rec.As("bad"));
    // Several frames are pumped to show that the error is not repeated.
    PumpFrames(Cloud(), 3);
    EXPECT_EQ(rec.lines, (std::vector<std::string>{"bad bad.key=null error"}));
}

TEST_F(Listeners, MultiChildUpdateIsOneChangeForValueListeners) {
    auto uid = SignIn();
    auto node = Ref("Events/e1/Players/" + uid);
    std::vector<std::string> seen;
    node.AddValueListener([&](const DatabaseEvent& e) { seen.push_back(e.Snapshot.RawJson()); });
    PumpFrames(Cloud());
    auto update = node.UpdateChildrenAsync({{"EventKeyBoost", 1.5}, {"EventChestBoost", 2.0}});
    PumpFrames(Cloud());
    ASSERT_TRUE(update.IsCompletedSuccessfully()) << ErrorOf(update);
    EXPECT_EQ(seen, (std::vector<std::string>{"null", R"({"EventChestBoost":2.0,"EventKeyBoost":1.5})"}));
}

TEST_F(Listeners, ExceptionInAListenerDoesNotFailTheWrite) {
    auto uid = SignIn();
    auto ref = Ref("Players/" + uid + "/X");
    // Throws only once the node exists, so the first report passes quietly and the write is what
    // sets it off.
    ref.AddValueListener([](const DatabaseEvent& e) {
        if (e.Snapshot.Exists()) {
            throw std::runtime_error("listener bug");
        }
    });
    PumpFrames(Cloud());
    engine::Log::Capture capture;
    auto task = ref.SetValueAsync(1);
    PumpFrames(Cloud());
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_TRUE(capture.Contains("listener bug"));
}

}  // namespace
}  // namespace vr::cloud::testing
