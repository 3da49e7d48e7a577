#include "platform/engine/Task.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vr::engine {
namespace {

class TaskTest : public ::testing::Test {
protected:
    void TearDown() override { MainThread::Get().Drain(); }
};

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
    EXPECT_EQ(t.Result(), 42);
}

TEST_F(TaskTest, AwaitingFinishedTaskContinuesInline) {
    std::vector<std::string> trace;
    Task<int> t = AddOne(Task<int>::FromResult(1), trace);
    EXPECT_EQ(trace, (std::vector<std::string>{"before", "after"}));
    ASSERT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(t.Result(), 2);
    EXPECT_EQ(MainThread::Get().PendingCount(), 0u);
}

TEST_F(TaskTest, FaultAndCancelPropagateThroughAwait) {
    std::vector<std::string> trace;
    Task<int> faulted =
        AddOne(Task<int>::FromException(std::make_exception_ptr(std::runtime_error("boom"))), trace);
    EXPECT_TRUE(faulted.IsFaulted());
    EXPECT_THROW(faulted.Result(), std::runtime_error);

    Task<int> canceled = AddOne(Task<int>::Canceled(), trace);
    EXPECT_TRUE(canceled.IsCanceled());
    EXPECT_THROW(canceled.Result(), TaskCanceledError);
}

TEST_F(TaskTest, CompletionSourceSetsOnce) {
    TaskCompletionSource<> source;
    EXPECT_TRUE(source.TrySetResult());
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
    first.GetTask().ContinueWith([&](const Task<int>& t) { second.SetResult(t.Result() + 1); });
    second.GetTask().ContinueWith([&](const Task<int>& t) { seen = t.Result(); });
    MainThread::Get().Post([&] { first.SetResult(1); });
    MainThread::Get().Drain();
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(MainThread::Get().PendingCount(), 0u);
}

}  // namespace
}  // namespace vr::engine
