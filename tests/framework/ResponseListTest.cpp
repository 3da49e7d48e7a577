/*
 * Checks the order, removal and copying of callbacks held in a list that calls them with the
 * invoked arguments. Most cases record each call in a trace of strings and compare the whole
 * trace, so a missing, extra or misplaced call fails. Several callbacks change the list while it
 * is being invoked, which pins down when an added or removed callback takes effect.
 */
#include "framework/ResponseList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr {
namespace {

using Trace = std::vector<std::string>;

// Has two methods with the same signature, so that removal has to tell methods apart as well as
// objects. It holds a reference, so the trace must outlive it.
class Handler {
public:
    explicit Handler(Trace& trace) : trace_(trace) {}
    void OnValue(int v) { trace_.push_back("h" + std::to_string(v)); }
    void OnOther(int v) { trace_.push_back("o" + std::to_string(v)); }

private:
    Trace& trace_;
};

TEST(ResponseListTest, SceneWiredCallbacksRunBeforeRunTimeOnesEachInOrderAdded) {
    Trace trace;
    ResponseList<int> list;
    list.AddListener([&](int v) { trace.push_back("r1:" + std::to_string(v)); });
    list.AddPersistentListener([&](int v) { trace.push_back("p1:" + std::to_string(v)); });
    list.AddListener([&](int v) { trace.push_back("r2:" + std::to_string(v)); });
    list.AddPersistentListener([&](int v) { trace.push_back("p2:" + std::to_string(v)); });
    list.Invoke(3);
    EXPECT_EQ(trace, (Trace{"p1:3", "p2:3", "r1:3", "r2:3"}));
}

TEST(ResponseListTest, HandleRemovesExactlyItsCallback) {
    Trace trace;
    ResponseList<int> list;
    auto first = list.AddListener([&](int) { trace.push_back("first"); });
    list.AddListener([&](int) { trace.push_back("second"); });
    list.RemoveListener(first);
    // Removing with a used handle, or with an empty one as on the next line, changes nothing: one
    // callback is still counted at the end.
    list.RemoveListener(first);
    list.RemoveListener(ResponseHandle{});
    list.Invoke(0);
    EXPECT_EQ(trace, (Trace{"second"}));
    EXPECT_EQ(list.Count(), 1u);
}

TEST(ResponseListTest, OwnerRemovesItsOwnMethodWithoutAHandle) {
    Trace trace;
    Handler mine(trace);
    Handler theirs(trace);
    ResponseList<int> list;
    list.AddListener<&Handler::OnValue>(&mine);
    list.AddListener<&Handler::OnOther>(&mine);
    list.AddListener<&Handler::OnValue>(&theirs);
    // Both the method and the object must match. OnOther on mine and OnValue on theirs stay,
    // giving "o1" and then "h1".
    list.RemoveListener<&Handler::OnValue>(&mine);
    list.Invoke(1);
    EXPECT_EQ(trace, (Trace{"o1", "h1"}));
}

TEST(ResponseListTest, CallbackRemovedDuringInvokeIsNotCalledAfterRemoval) {
    Trace trace;
    ResponseList<int> list;
    // Declared before the first callback, which captures it by reference, and filled in
    // afterwards. The first Invoke removes the second callback before its turn; the second Invoke
    // removes with a stale handle, which does nothing.
    ResponseHandle second;
    list.AddListener([&](int) {
        trace.push_back("first");
        list.RemoveListener(second);
    });
    second = list.AddListener([&](int) { trace.push_back("second"); });
    list.Invoke(0);
    list.Invoke(0);
    EXPECT_EQ(trace, (Trace{"first", "first"}));
    EXPECT_EQ(list.Count(), 1u);
}

TEST(ResponseListTest, CallbackMayRemoveItselfWhileRunning) {
    int calls = 0;
    ResponseList<> list;
    ResponseHandle self;
    self = list.AddListener([&] {
        list.RemoveListener(self);
        // Runs after the removal and still reads a capture, so the list must keep a callable alive
        // until it returns.
        ++calls;
    });
    list.Invoke();
    list.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(ResponseListTest, CallbackAddedDuringInvokeRunsFromTheNextInvoke) {
    Trace trace;
    ResponseList<int> list;
    list.AddListener([&](int v) {
        trace.push_back("outer" + std::to_string(v));
        // Adds just once. Invoke(1) records only "outer1", with no "added1", and Invoke(2) records
        // "outer2" and then "added2".
        if (v == 1) {
            list.AddListener([&](int w) { trace.push_back("added" + std::to_string(w)); });
        }
    });
    list.Invoke(1);
    list.Invoke(2);
    EXPECT_EQ(trace, (Trace{"outer1", "outer2", "added2"}));
}

TEST(ResponseListTest, CopyTakesSceneWiredCallbacksOnly) {
    Trace trace;
    ResponseList<int> original;
    original.AddPersistentListener([&](int) { trace.push_back("wired"); });
    original.AddListener([&](int) { trace.push_back("runtime"); });
    ResponseList<int> copy = original;
    copy.Invoke(0);
    EXPECT_EQ(trace, (Trace{"wired"}));
    EXPECT_EQ(copy.PersistentCount(), 1u);
}

TEST(ResponseListTest, RemoveAllListenersKeepsSceneWiredOnes) {
    int wired = 0;
    int runtime = 0;
    ResponseList<> list;
    list.AddPersistentListener([&] { ++wired; });
    list.AddListener([&] { ++runtime; });
    list.RemoveAllListeners();
    list.Invoke();
    EXPECT_EQ(wired, 1);
    EXPECT_EQ(runtime, 0);
}

TEST(ResponseListTest, ExceptionFromCallbackEndsInvokeAndListStaysUsable) {
    Trace trace;
    ResponseList<int> list;
    ResponseHandle thrower = list.AddListener([](int) { throw std::runtime_error("bad"); });
    list.AddListener([&](int) { trace.push_back("after"); });
    EXPECT_THROW(list.Invoke(0), std::runtime_error);
    EXPECT_TRUE(trace.empty());
    // With the thrower gone, the next Invoke reaches the second callback, which shows that the
    // cut-off call left no lasting state behind.
    list.RemoveListener(thrower);
    list.Invoke(0);
    EXPECT_EQ(trace, (Trace{"after"}));
}

}  // namespace
}  // namespace vr
