/*
 * Exercises a request that reads a packaged file but behaves like a web request, with a result
 * kind, a response code and a task to await. Sending returns a task that stays incomplete until
 * the main-thread queue is drained, so each test decides when completion happens. Failures are
 * reported through the request's fields while the task itself still completes.
 */
#include "platform/engine/PackagedFileRequest.h"

#include "platform/engine/Files.h"
#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

namespace vr::engine {
namespace {

class PackagedFileRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        Files::CreateFolders(temp / "Data" / "Model");
        Files::WriteText(temp / "Data" / "Model" / "BuildNumber.json", "{\"BuildNumber\":7}");
    }
    // The queue is shared by the whole process, so work a test left behind, as the one that sends
    // twice does, has to run before the next test starts.
    void TearDown() override { MainThread::Get().Drain(); }
    testing::TempFolder temp;
};

TEST_F(PackagedFileRequestTest, FinishesOnlyWhenTheMainThreadQueueRuns) {
    auto request = PackagedFileRequest::Get(temp.Path(), "Data/Model/BuildNumber.json");
    Task<void> task = request->Send();
    EXPECT_FALSE(request->IsDone());
    EXPECT_FALSE(task.IsCompleted());
    EXPECT_EQ(request->progress(), 0.0f);
    MainThread::Get().Drain();
    ASSERT_TRUE(request->IsDone());
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(request->result(), PackagedFileRequest::Result::Success);
    EXPECT_EQ(request->responseCode(), 200);
    EXPECT_EQ(request->text(), "{\"BuildNumber\":7}");
    EXPECT_EQ(request->downloadProgress(), 1.0f);
    request->Dispose();
    EXPECT_TRUE(request->text().empty());
}

// A missing file and a folder both give 404, while an absolute path or one that climbs out of the
// root gives 400.
struct FailureCase {
    const char* path;
    PackagedFileRequest::Result result;
    long code;
};

class PackagedFileFailureTest : public PackagedFileRequestTest,
                                public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PackagedFileFailureTest, EndsWithItsErrorKind) {
    auto request = PackagedFileRequest::Get(temp.Path(), GetParam().path);
    Task<void> task = request->Send();
    MainThread::Get().Drain();
    // Code that awaits the request sees no exception for a bad path, so it has to check result()
    // itself.
    EXPECT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(request->result(), GetParam().result);
    EXPECT_EQ(request->responseCode(), GetParam().code);
    EXPECT_FALSE(request->error().empty());
    EXPECT_TRUE(request->text().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Paths, PackagedFileFailureTest,
    ::testing::Values(FailureCase{"Data/Missing.json", PackagedFileRequest::Result::ProtocolError, 404},
                      FailureCase{"Data", PackagedFileRequest::Result::ProtocolError, 404},
                      FailureCase{"../outside.json", PackagedFileRequest::Result::ProtocolError, 400},
                      FailureCase{"/etc/passwd", PackagedFileRequest::Result::ProtocolError, 400}));

TEST_F(PackagedFileRequestTest, DisposedInFlightEndsAsConnectionErrorAndWakesAwaiters) {
    auto request = PackagedFileRequest::Get(temp.Path(), "Data/Model/BuildNumber.json");
    Task<void> task = request->Send();
    // Disposing before the drain must not strand the task, or a coroutine waiting on it would
    // never resume.
    request->Dispose();
    MainThread::Get().Drain();
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(request->result(), PackagedFileRequest::Result::ConnectionError);
}

TEST_F(PackagedFileRequestTest, DroppedRequestStillCompletesItsTask) {
    // The last visible owner of the request is gone when this statement ends, so completion cannot
    // depend on the caller keeping it.
    Task<void> task = PackagedFileRequest::Get(temp.Path(), "Data/Model/BuildNumber.json")->Send();
    MainThread::Get().Drain();
    EXPECT_TRUE(task.IsCompletedSuccessfully());
}

TEST_F(PackagedFileRequestTest, SendingTwiceIsRefused) {
    auto request = PackagedFileRequest::Get(temp.Path(), "Data/Model/BuildNumber.json");
    (void)request->Send();
    EXPECT_THROW((void)request->Send(), std::logic_error);
}

// The pointer is taken by value so the coroutine's frame owns the request while suspended. A
// reference to the caller's temporary would dangle by the time text() is read.
Task<std::string> ReadBuildFile(std::shared_ptr<PackagedFileRequest> request) {
    co_await request->Send();
    co_return request->text();
}

TEST_F(PackagedFileRequestTest, AwaitableFromAnAsyncMethod) {
    Task<std::string> text =
        ReadBuildFile(PackagedFileRequest::Get(temp.Path(), "Data/Model/BuildNumber.json"));
    // The coroutine is suspended at its co_await, and the drain below both finishes the request
    // and lets it run on to its result.
    EXPECT_FALSE(text.IsCompleted());
    MainThread::Get().Drain();
    ASSERT_TRUE(text.IsCompletedSuccessfully());
    EXPECT_EQ(text.Result(), "{\"BuildNumber\":7}");
}

}  // namespace
}  // namespace vr::engine
