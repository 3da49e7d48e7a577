// Kill points that leave the same folder start the game once, and what that
// start found is still reported for every point that shares the folder.

#include "support/CrashPoints.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace vr::test {
namespace {

namespace fs = std::filesystem;
using vr::testing::CrashRunner;

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class CrashPointFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        copies =
            fs::temp_directory_path() / ("vr-crash-point-folders-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(copies);
    }
    void TearDown() override { fs::remove_all(copies); }

    // Calls made of every point, and each point's answer.
    std::vector<std::string> Run(long calls, const std::set<std::pair<long, bool>>& failing) {
        return vr::testing::AtEveryCrashPoint(calls, copies, [&](long k, bool after) {
            const std::lock_guard<std::mutex> lock(mutex);
            started.emplace(k, after);
            return failing.count({k, after}) ? "broken at " + std::to_string(k) : std::string();
        });
    }

    fs::path copies;
    std::mutex mutex;
    std::set<std::pair<long, bool>> started;
};

TEST_F(CrashPointFoldersTest, PointsOfOneFolderStartOnceAndAllReportItsFault) {
    // Before and after call 1 the same bytes; before call 2 a file differs in
    // its contents only, after it in a name only.
    Write(CrashRunner::KilledAt(copies, 1, false) / "Character" / "Party.json", "{\"gold\":1}");
    Write(CrashRunner::KilledAt(copies, 1, true) / "Character" / "Party.json", "{\"gold\":1}");
    Write(CrashRunner::KilledAt(copies, 2, false) / "Character" / "Party.json", "{\"gold\":2}");
    Write(CrashRunner::KilledAt(copies, 2, true) / "Character" / "Party.json.tmp", "{\"gold\":2}");

    const std::vector<std::string> wrong = Run(2, {{1, false}});

    EXPECT_EQ(started, (std::set<std::pair<long, bool>>{{1, false}, {2, false}, {2, true}}));
    ASSERT_EQ(wrong.size(), 2u);
    EXPECT_EQ(wrong[0], "broken at 1");
    EXPECT_EQ(wrong[1], "killed after call 1 leaves the folder killed before call 1 does");
}

TEST_F(CrashPointFoldersTest, AnEmptyFolderOrAMissingOneIsNotTakenForAnother) {
    // An empty sub-folder is part of what the game reads; a missing copy is
    // reported by the check itself, each on its own.
    Write(CrashRunner::KilledAt(copies, 1, false) / "Character" / "Party.json", "{}");
    Write(CrashRunner::KilledAt(copies, 1, true) / "Character" / "Party.json", "{}");
    fs::create_directories(CrashRunner::KilledAt(copies, 1, true) / "Purchases");

    const std::vector<std::string> wrong = Run(2, {{2, false}, {2, true}});

    EXPECT_EQ(started.size(), 4u);
    EXPECT_EQ(wrong, (std::vector<std::string>{"broken at 2", "broken at 2"}));
}

TEST_F(CrashPointFoldersTest, TheSharesOfARoadTogetherKillAtEveryPointOnce) {
    constexpr int kParts = 3;
    const long calls = 3 * vr::testing::CrashPointShare::kBlock + 5;
    for (long k = 1; k <= calls; ++k) {
        Write(CrashRunner::KilledAt(copies, k, false) / "Character" / "Party.json", std::to_string(k));
        Write(CrashRunner::KilledAt(copies, k, true) / "Character" / "Party.json", std::to_string(-k));
    }
    std::multiset<std::pair<long, bool>> all;
    for (int part = 0; part < kParts; ++part) {
        started.clear();
        const vr::testing::CrashPointShare share{part, kParts};
        vr::testing::AtEveryCrashPoint(calls, copies, [&](long k, bool after) {
            const std::lock_guard<std::mutex> lock(mutex);
            started.emplace(k, after);
            return std::string();
        }, share);
        EXPECT_FALSE(started.empty()) << "share " << share.Name();
        all.insert(started.begin(), started.end());
    }
    std::multiset<std::pair<long, bool>> every;
    for (long k = 1; k <= calls; ++k) {
        every.emplace(k, false);
        every.emplace(k, true);
    }
    EXPECT_EQ(all, every);
}

}  // namespace
}  // namespace vr::test
