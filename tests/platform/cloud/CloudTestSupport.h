#pragma once

#include "platform/cloud/LocalCloud.h"
#include "platform/engine/MainThread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace vr::cloud::testing {

// Runs frames of the loop as the game does: the back end's Update(), then the
// main-thread queue.
inline void PumpFrames(LocalCloud& cloud, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
        cloud.Update();
        engine::MainThread::Get().Drain();
    }
}

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// The text with "{uid}" replaced by the user id, for tables of paths.
inline std::string WithUserId(std::string text, const std::string& uid) {
    if (const auto at = text.find("{uid}"); at != std::string::npos) {
        text.replace(at, 5, uid);
    }
    return text;
}

// A fresh data folder and seed folder per test, and a signed-in client.
class LocalCloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        // ctest runs each test in a process of its own, side by side: suites that share a test's name
        // (and the counter's first value) must not share its folder.
        static std::atomic<int> counter{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name() + "-" +
                           std::to_string(::getpid()) + "-" + std::to_string(counter++);
        std::replace(name.begin(), name.end(), '/', '_');
        root_ = std::filesystem::path(VR_BINARY_DIR) / "test-cloud" / name;
        std::filesystem::remove_all(root_);
        WriteFile(SeedFolder() / "AppVersions.json", R"({"Android": {"MinVersion": "1.0.0.0"}})");
        WriteFile(SeedFolder() / "CoreData" / "v1.json", R"({"DataVersions": {"Races": 3}})");
        // The back end accepts player records only under an event it defines.
        WriteFile(SeedFolder() / "EventData.json", R"({"e1": {"StartSec": 0, "EndSec": 1, "dungeons": {"d1": {"SortOrder": 1}}}})");
        engine::MainThread::Get().Drain();
    }

    void TearDown() override {
        cloud_.reset();
        engine::MainThread::Get().Drain();
        std::filesystem::remove_all(root_);
    }

    std::filesystem::path DataFolder() const { return root_ / "data"; }
    std::filesystem::path SeedFolder() const { return root_ / "seed"; }
    // The store's receipt key the back end checks receipts with.
    std::string receiptKey_;

    LocalCloud& Cloud() {
        if (!cloud_) {
            LocalCloudOptions options;
            options.DataFolder = DataFolder();
            options.SeedFolder = SeedFolder();
            options.DatabaseCopyInterval = copyInterval_;
            options.ReceiptKey = receiptKey_;
            cloud_ = std::make_unique<LocalCloud>(std::move(options));
        }
        return *cloud_;
    }

    // Closes the client (saving its data) and opens a new one on the same folder.
    LocalCloud& Restart() {
        cloud_.reset();
        engine::MainThread::Get().Drain();
        return Cloud();
    }

    std::string SignIn() {
        auto task = Cloud().GetAuth().SignInAnonymouslyAsync();
        PumpFrames(Cloud());
        EXPECT_TRUE(task.IsCompletedSuccessfully());
        return task.IsCompletedSuccessfully() ? task.Result()->UserId() : std::string();
    }

    DatabaseReference Ref(std::string_view path) { return Cloud().GetDatabase().GetReference(path); }

    template <class T>
    T Await(const engine::Task<T>& task, int maxFrames = 10) {
        for (int i = 0; i < maxFrames && !task.IsCompleted(); ++i) {
            PumpFrames(Cloud());
        }
        EXPECT_TRUE(task.IsCompleted());
        return task.Result();
    }

    DataSnapshot Read(std::string_view path) { return Await(Ref(path).GetValueAsync()); }

    void Write(std::string_view path, CloudValue value) {
        auto task = Ref(path).SetValueAsync(std::move(value));
        PumpFrames(Cloud());
        ASSERT_TRUE(task.IsCompletedSuccessfully()) << ErrorOf(task);
    }

    template <class T>
    static std::string ErrorOf(const engine::Task<T>& task) {
        if (!task.IsFaulted()) {
            return "not faulted";
        }
        try {
            std::rethrow_exception(task.Exception());
        } catch (const std::exception& e) {
            return e.what();
        }
    }

    template <class T>
    static std::optional<CloudErrorCode> FaultCode(const engine::Task<T>& task) {
        if (!task.IsFaulted()) {
            return std::nullopt;
        }
        try {
            std::rethrow_exception(task.Exception());
        } catch (const CloudError& e) {
            return e.Code();
        } catch (...) {
            return std::nullopt;
        }
    }

    std::filesystem::path root_;
    std::chrono::milliseconds copyInterval_ = LocalCloudOptions{}.DatabaseCopyInterval;
    std::unique_ptr<LocalCloud> cloud_;
};

}  // namespace vr::cloud::testing
