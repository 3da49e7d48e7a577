/*
 * Forks a child that writes to a data folder, kills it with SIGKILL, reopens the folder in the
 * parent and checks that every write the child reported is there. This is repeated 200 times on
 * the same folder, so each round also opens what the earlier kills left behind. The child reports
 * over a pipe, as raw 64-bit numbers, and only after a write's task has completed. The parent
 * carries the user id and the highest counter from round to round, and neither may be lost again.
 */
#include "CloudTestSupport.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>

namespace vr::cloud::testing {
namespace {

// The writer: signs in, then writes frame after frame until it is killed.
// Each frame updates the counter and adds a log entry in one update, and
// every few frames rewrites a larger node; the value of every write whose task
// completed goes down the pipe at once.
[[noreturn]] void RunWriter(const std::filesystem::path& data, const std::filesystem::path& seed, int out) {
    // Opened after the fork, while the parent closes its own cloud before the next fork, so the
    // two processes never share an open store.
    LocalCloud cloud(LocalCloudOptions{data, seed});
    auto signIn = cloud.GetAuth().SignInAnonymouslyAsync();
    PumpFrames(cloud);
    if (!signIn.IsCompletedSuccessfully()) {
        // _exit leaves at once, without the exit handlers and buffers the child has inherited from
        // the test process. Codes 3 and 4 fail the parent's check of the status.
        _exit(3);
    }
    const std::string node = "Players/" + signIn.Result()->UserId();
    auto counter = cloud.GetDatabase().GetReference(node + "/Counter").GetValueAsync();
    PumpFrames(cloud);
    if (!counter.IsCompletedSuccessfully()) {
        _exit(4);
    }
    // Numbers go on across kills: with a stored Counter of 41 the first write is 42.
    std::int64_t next = counter.Result().AsInt64() + 1;
    const std::string bulk(4096, 'b');
    for (int frame = 0; frame < 100000; ++frame) {
        for (int i = 0; i < 3; ++i, ++next) {
            const std::int64_t n = next;
            CloudValue::Map update{{"Counter", n}, {"Log/" + std::to_string(n), n}};
            // For 14, Bulk gets n = 14 and a text of 4096 letters ending in 14. The parent
            // compares the two, so a half-applied update would show.
            if (n % 7 == 0) {
                update["Bulk"] = CloudValue::Map{{"n", n}, {"text", bulk + std::to_string(n)}};
            }
            cloud.GetDatabase()
                .GetReference(node)
                .UpdateChildrenAsync(std::move(update))
                .ContinueWith([out, n](const engine::Task<void>& task) {
                    if (task.IsCompletedSuccessfully()) {
                        [[maybe_unused]] auto written = ::write(out, &n, sizeof n);
                    }
                });
        }
        PumpFrames(cloud);
    }
    _exit(0);
}

// Completed values from the writer: up to limit of them, or all until it ends.
std::vector<std::int64_t> ReadValues(int in, std::size_t limit = SIZE_MAX) {
    std::vector<std::int64_t> values;
    while (values.size() < limit) {
        std::int64_t value = 0;
        std::size_t have = 0;
        while (have < sizeof value) {
            // A read from a pipe may return fewer bytes than asked for, so a value is put together
            // until it is whole. One cut short by the end of the pipe is dropped.
            const auto got = ::read(in, reinterpret_cast<char*>(&value) + have, sizeof value - have);
            if (got <= 0) {
                return values;
            }
            have += static_cast<std::size_t>(got);
        }
        values.push_back(value);
    }
    return values;
}

TEST(CloudKill, EveryCompletedWriteSurvivesAKillAtAnyMoment) {
    const auto root = std::filesystem::path(VR_BINARY_DIR) / "test-cloud" / "kill";
    std::filesystem::remove_all(root);
    const auto data = root / "data";
    const auto seed = root / "seed";
    WriteFile(seed / "AppVersions.json", R"({"Android": {"MinVersion": "1.0.0.0"}})");
    WriteFile(seed / "CoreData" / "v1.json", R"({"DataVersions": {"Races": 3}})");
    std::mt19937 random(20261218);
    std::string uid;
    std::int64_t completed = 0;
    int killedWhileWriting = 0;
    constexpr int kKills = 200;
    for (int kill = 0; kill < kKills; ++kill) {
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            RunWriter(data, seed, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        std::vector<std::int64_t> written;
        if (kill % 8 == 0) {
            // At any moment from the start: the open, the sign-in, the first frames.
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 5000)(random)));
        } else {
            // While it writes: after some completed writes, a little later.
            written = ReadValues(pipeEnds[0], std::uniform_int_distribution<std::size_t>(1, 12)(random));
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<int>(0, 2000)(random)));
            ++killedWhileWriting;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Collects what was reported between the first reading and the kill. It ends because the
        // child is dead and the parent has closed its own writing end; with that still open, the
        // read would wait forever.
        for (const auto n : ReadValues(pipeEnds[0])) {
            written.push_back(n);
        }
        ::close(pipeEnds[0]);
        // A writer that got through all its frames exits with 0, which is as good as a kill here.
        ASSERT_TRUE(WIFSIGNALED(status) || WEXITSTATUS(status) == 0)
            << "writer failed with " << WEXITSTATUS(status);

        // Starts before the store is reopened, so that a line logged while opening is caught.
        engine::Log::Capture capture;
        {
            LocalCloud cloud(LocalCloudOptions{data, seed});
            auto user = cloud.GetAuth().CurrentUser();
            // Until a user has been seen once, a kill may have come before the sign-in was saved.
            // From then on each round must find the same user.
            if (!uid.empty()) {
                ASSERT_TRUE(user) << "kill " << kill;
                ASSERT_EQ(user->UserId(), uid) << "kill " << kill;
            } else if (user) {
                uid = user->UserId();
            }
            if (!user) {
                // With no user stored, no write can have been reported.
                ASSERT_TRUE(written.empty());
                continue;
            }
            auto node = cloud.GetDatabase().GetReference("Players/" + uid).GetValueAsync();
            auto versions =
                cloud.GetDatabase().GetReference("CoreData/v1/DataVersions/Races").GetValueAsync();
            PumpFrames(cloud);
            ASSERT_TRUE(node.IsCompletedSuccessfully()) << "kill " << kill;
            ASSERT_EQ(versions.Result().AsInt64(), 3) << "kill " << kill;
            const auto& record = node.Result();
            for (const auto n : written) {
                ASSERT_EQ(record.Child("Log/" + std::to_string(n)).AsInt64(), n) << "kill " << kill;
            }
            // Counter is checked from below only, as a write can be on disk before its report is
            // sent: with 43 reported last, 45 is fine and 42 is a loss.
            const std::int64_t counter = record.Child("Counter").AsInt64();
            ASSERT_GE(counter, completed) << "kill " << kill;
            for (const auto n : written) {
                ASSERT_GE(counter, n) << "kill " << kill;
            }
            if (record.HasChild("Bulk")) {
                const auto n = record.Child("Bulk/n").AsInt64();
                ASSERT_EQ(record.Child("Bulk/text").AsText(), std::string(4096, 'b') + std::to_string(n));
            }
            completed = counter;
        }
        engine::MainThread::Get().Drain();
        ASSERT_FALSE(capture.Contains("damaged")) << "kill " << kill << ": " << capture.Text();
    }
    // Each round that waited for reports added at least one new number to the counter.
    EXPECT_GE(completed, killedWhileWriting);
    // Of 200 rounds, the 25 whose number divides by 8 are killed at any moment; the other 175,
    // which is 200 * 7 / 8, wait for writes first.
    EXPECT_GE(killedWhileWriting, kKills * 7 / 8);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace vr::cloud::testing
