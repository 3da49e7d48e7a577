/*
 * Runs coroutine routines on a component and checks when they advance and what ends them.
 * StartRoutine runs the body at once up to its first wait, and later steps come from Frame or
 * RunFrames, so a test controls time through the number of frames and the seconds it passes for
 * each. Stopping through the handle, disabling the owner or an exception ends a routine early.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vr::engine {
namespace {

class Host : public Component {};

class RoutineTest : public ::testing::Test {
protected:
    Engine engine;
    // Members are initialized in declaration order, so the engine has to come first: node lives in
    // its scene, and host on that node.
    Node& node = engine.GetScene().CreateRoot("Root");
    Host& host = node.AddComponent<Host>();
};

// Has no end of its own and runs until it is stopped. The coroutine keeps only a reference to the
// counter, which therefore has to outlive it.
Routine Count(int& counter) {
    while (true) {
        ++counter;
        co_await NextFrame{};
    }
}

TEST_F(RoutineTest, RunsSynchronouslyToFirstWaitThenOncePerFrame) {
    int counter = 0;
    host.StartRoutine(Count(counter));
    EXPECT_EQ(counter, 1);
    engine.RunFrames(3, 0.1f);
    // One step at the start and one in each of three frames make 4.
    EXPECT_EQ(counter, 4);
}

TEST_F(RoutineTest, ScaledWaitFreezesAtTimeScaleZeroButRealtimeWaitDoesNot) {
    bool scaled = false;
    bool real = false;
    // The flag is a parameter and not a capture because the lambda object is gone after this
    // statement, while the coroutine resumes frames later. Captures would dangle; parameters are
    // kept in the coroutine's own frame.
    host.StartRoutine([](bool& done) -> Routine {
        co_await WaitForSeconds{1.0};
        done = true;
    }(scaled));
    host.StartRoutine([](bool& done) -> Routine {
        co_await WaitForSecondsRealtime{1.0};
        done = true;
    }(real));
    engine.GetTime().setTimeScale(0.0f);
    engine.RunFrames(20, 0.1f);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    // Each 0.1 frame now adds 0.2 scaled seconds: four frames reach 0.8, short of 1.0, and two
    // more reach 1.2. The 20 frames at scale zero added nothing.
    engine.GetTime().setTimeScale(2.0f);
    engine.RunFrames(4, 0.1f);
    EXPECT_FALSE(scaled);
    engine.RunFrames(2, 0.1f);
    EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, EndsWhenOwnerIsDisabledAndWhenStoppedByHandle) {
    int a = 0;
    int b = 0;
    RoutineHandle ha = host.StartRoutine(Count(a));
    engine.Frame(0.1f);
    ha.Stop();
    EXPECT_FALSE(ha.IsRunning());
    engine.RunFrames(2, 0.1f);
    EXPECT_EQ(a, 2);

    RoutineHandle hb = host.StartRoutine(Count(b));
    // Ends the routine at once, before another frame runs, so b keeps the 1 from its start.
    host.SetEnabled(false);
    EXPECT_FALSE(hb.IsRunning());
    engine.RunFrames(2, 0.1f);
    EXPECT_EQ(b, 1);
}

TEST_F(RoutineTest, CannotStartOnInactiveOwner) {
    int counter = 0;
    node.SetActive(false);
    // The body does not even run to its first wait, which is why the counter stays 0.
    RoutineHandle h = host.StartRoutine(Count(counter));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(counter, 0);
}

TEST_F(RoutineTest, AwaitsTasksConditionsAndChildRoutines) {
    TaskCompletionSource<int> source;
    bool flag = false;
    std::vector<std::string> trace;
    host.StartRoutine([](Task<int> t, bool& f, std::vector<std::string>& out) -> Routine {
        int v = co_await t;
        out.push_back("task " + std::to_string(v));
        co_await WaitUntil{[&f] { return f; }};
        out.push_back("condition");
        co_await [](std::vector<std::string>& o) -> Routine {
            o.push_back("child");
            co_await NextFrame{};
            o.push_back("child done");
        }(out);
        out.push_back("parent done");
    }(source.GetTask(), flag, trace));
    engine.RunFrames(2, 0.1f);
    EXPECT_TRUE(trace.empty());
    source.SetResult(7);
    engine.Frame(0.1f);
    flag = true;
    engine.RunFrames(4, 0.1f);
    // "child done" stands before "parent done" because the parent waits for the whole child
    // routine, including its extra frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"task 7", "condition", "child", "child done", "parent done"}));
}

TEST_F(RoutineTest, ExceptionEndsRoutineAndIsLogged) {
    Log::Capture log;
    RoutineHandle h = host.StartRoutine([]() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("broken step");
    }());
    engine.Frame(0.1f);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(log.Contains("broken step"));
}

TEST_F(RoutineTest, YieldedValuesReachTheObserver) {
    std::vector<int> seen;
    Routine r = []() -> Routine {
        co_yield 1;
        co_yield 2;
    }();
    // The observer is set before the move, since StartRoutine already runs the body and r is given
    // away by that call.
    r.OnYield([&](const std::any& v) { seen.push_back(std::any_cast<int>(v)); });
    host.StartRoutine(std::move(r));
    engine.RunFrames(3, 0.1f);
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace vr::engine
