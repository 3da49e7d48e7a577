/*
 * Checks when coroutine tasks run and when their frames are freed. Awaiting an unfinished task
 * suspends the coroutine, completing the source queues its continuation on the main thread, and
 * Drain runs it. The tests therefore complete a source, look at what has not happened yet, then
 * drain and look again. Small coroutines write to a trace and hold a counting local, so both a
 * resumption and the freeing of a suspended frame can be seen.
 */
#include "platform/engine/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr::engine {
namespace {

class TaskTest : public ::testing::Test {
protected:
    // The queue is reached through MainThread::Get() and shared by the tests, so whatever one
    // leaves behind runs here and not inside the next one.
    void TearDown() override { MainThread::Get().Drain(); }
};

// The source is taken by value, so the coroutine's frame holds its own task across the suspension.
// The trace is only referenced and has to outlive the coroutine.
Task<int> AddOne(Task<int> source, std::vector<std::string>& trace) {
    trace.push_back("before");
    int v = co_await source;
    trace.push_back("after");
    co_return v + 1;
}

TEST_F(TaskTest, AsyncMethodRunsSynchronouslyUntilFirstUnfinishedAwait) {
    std::vector<std::string> trace;
    TaskCompletionSource<int> source;
    Task<int> t = AddOne(source.GetTask(), trace);
    EXPECT_EQ(trace, std::vector<std::string>{"before"});
    EXPECT_FALSE(t.IsCompleted());

    source.SetResult(41);
    // The continuation waits for the main-thread queue.
    EXPECT_EQ(trace.size(), 1u);
    MainThread::Get().Drain();
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
    // 41 came out of the await and the coroutine returned v + 1.
    EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskTest, AwaitingFinishedTaskContinuesInline) {
    std::vector<std::string> trace;
    Task<int> t = AddOne(Task<int>::FromResult(1), trace);
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
    ASSERT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(t.Result(), 2);
    // The await found a finished task and never suspended, so nothing was queued.
    EXPECT_EQ(MainThread::Get().PendingCount(), 0u);
}

TEST_F(TaskTest, FaultAndCancelPropagateThroughAwait) {
    std::vector<std::string> trace;
    Task<int> faulted =
        AddOne(Task<int>::FromException(std::make_exception_ptr(std::runtime_error("boom"))), trace);
    EXPECT_TRUE(faulted.IsFaulted());
    // The exception leaves AddOne at its co_await, is stored in the returned task and is thrown
    // again by Result().
    EXPECT_THROW(faulted.Result(), std::runtime_error);

    Task<int> canceled = AddOne(Task<int>::Canceled(), trace);
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_THROW(canceled.Result(), TaskCanceledError);
}

// Counts its own destruction, to show a suspended coroutine's frame was freed.
struct Tracked {
    // Points at a counter in the test, which must outlive each frame that holds a Tracked.
    int* destroyed;
    explicit Tracked(int* d) : destroyed(d) {}
    // Without copies, one local adds exactly one to the counter.
    Tracked(const Tracked&) = delete;
    ~Tracked() { ++*destroyed; }
};

Task<int> HoldAndAwait(Task<int> source, int* destroyed, std::vector<std::string>& trace) {
    Tracked held(destroyed);
    const int v = co_await source;
    trace.push_back("resumed");
    co_return v;
}

// Adds a second suspended frame above HoldAndAwait, so a cancellation has to pass through two
// levels.
Task<int> AwaitInner(Task<int> source, int* destroyed, std::vector<std::string>& trace) {
    Tracked held(destroyed);
    const int v = co_await HoldAndAwait(std::move(source), destroyed, trace);
    trace.push_back("outer resumed");
    co_return v;
}

TEST_F(TaskTest, DroppedSourceCancelsTheTaskAndFreesTheChainAwaitingIt) {
    int destroyed = 0;
    std::vector<std::string> trace;
    Task<int> outer;
    {
        TaskCompletionSource<int> source;
        // Two handles to one source leave the scope together, so the checks after the block see
        // the state with no producer left.
        TaskCompletionSource<int> copy = source;
        outer = AwaitInner(source.GetTask(), &destroyed, trace);
        EXPECT_EQ(destroyed, 0);
    }
    MainThread::Get().Drain();
    // One Tracked lives in AwaitInner's frame and one in HoldAndAwait's, which makes 2.
    EXPECT_EQ(destroyed, 2) << "both suspended frames are gone";
    EXPECT_TRUE(trace.empty()) << "nothing runs after the producer is gone";
    EXPECT_TRUE(outer.IsCanceled());
}

TEST_F(TaskTest, DroppedContinuationOfAFinishedTaskFreesTheFrame) {
    int destroyed = 0;
    std::vector<std::string> trace;
    {
        TaskCompletionSource<int> source;
        // The returned task is dropped at once, so the test itself keeps no hold on the coroutine.
        HoldAndAwait(source.GetTask(), &destroyed, trace);
        source.SetResult(1);
    }
    // SetResult moved the continuation into the queue, where it outlives the source.
    EXPECT_EQ(MainThread::Get().PendingCount(), 1u);
    // Discard drops queued work without running it. The frame must still be destroyed, which the
    // counter shows while the trace stays empty.
    MainThread::Get().Discard();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(trace.empty());
}

TEST_F(TaskTest, CompletionSourceSetsOnce) {
    TaskCompletionSource<> source;
    EXPECT_TRUE(source.TrySetResult());
    // Once a result is set, the Try form refuses by returning false and the plain form throws. The
    // first outcome stays.
    EXPECT_FALSE(source.TrySetCanceled());
    EXPECT_THROW(source.SetResult(), std::logic_error);
    EXPECT_TRUE(source.GetTask().IsCompletedSuccessfully());
}

TEST_F(TaskTest, ContinueWithRunsOnMainThreadWhenFinishedLater) {
    TaskCompletionSource<std::string> source;
    std::string seen;
    source.GetTask().ContinueWith([&](const Task<std::string>& t) { seen = t.Result(); });
    source.SetResult("ok");
    EXPECT_EQ(seen, "");
    MainThread::Get().Drain();
    EXPECT_EQ(seen, "ok");
}

TEST_F(TaskTest, WhenAllReportsFirstFault) {
    TaskCompletionSource<> a;
    TaskCompletionSource<> b;
    Task<void> all = WhenAll({a.GetTask(), b.GetTask()});
    b.SetException(std::make_exception_ptr(std::runtime_error("b")));
    MainThread::Get().Drain();
    // One fault is already known, but the combined task stays open until the other task has
    // finished too.
    EXPECT_FALSE(all.IsCompleted());
    a.SetResult();
    MainThread::Get().Drain();
    EXPECT_TRUE(all.IsFaulted());
}

TEST_F(TaskTest, ContinuationChainsFinishWithinOneDrain) {
    // An answer that completes a task, whose continuation completes another,
    // all lands in the frame the answer arrived.
    TaskCompletionSource<int> first;
    TaskCompletionSource<int> second;
    int seen = 0;
    // Sets the second source while Drain is running, so Drain must also take work queued during
    // its own pass. The value goes from 1 to 1 + 1 = 2.
    first.GetTask().ContinueWith([&](const Task<int>& t) { second.SetResult(t.Result() + 1); });
    second.GetTask().ContinueWith([&](const Task<int>& t) { seen = t.Result(); });
    MainThread::Get().Post([&] { first.SetResult(1); });
    MainThread::Get().Drain();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(MainThread::Get().PendingCount(), 0u);
}

}  // namespace
}  // namespace vr::engine
