#include "platform/engine/Files.h"

#include "platform/engine/Random.h"
#include "platform/engine/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace vr::engine {
namespace {

// A child process saves ever newer generations of a large file and is killed
// at random moments; whatever moment it dies at, the file must be one whole
// generation, never a mix or a truncation.
constexpr std::size_t kBodySize = 256 << 10;

std::string Content(long generation) {
    std::string text = std::to_string(generation) + "\n";
    text.append(kBodySize, static_cast<char>('a' + generation % 26));
    text += "\nend " + std::to_string(generation);
    return text;
}

// The generation the text is, or -1 when it is no whole generation.
long GenerationOf(const std::string& text) {
    std::size_t newline = text.find('\n');
    if (newline == std::string::npos) {
        return -1;
    }
    long generation = -1;
    try {
        generation = std::stol(text.substr(0, newline));
    } catch (const std::exception&) {
        return -1;
    }
    return text == Content(generation) ? generation : -1;
}

enum class Mode { Atomic, WithBackup };

class AtomicWriteCrashTest : public ::testing::TestWithParam<Mode> {};

TEST_P(AtomicWriteCrashTest, KilledWriterLeavesTheOldOrTheNewFileNeverATornOne) {
    testing::TempFolder temp;
    const std::filesystem::path target = temp / "PlayerCharacter.json";
    const std::filesystem::path backup = Files::BackupPathOf(target);

    auto save = [&](long g) {
        if (GetParam() == Mode::Atomic) {
            Files::WriteAtomic(target, Content(g));
        } else {
            Files::ReplaceWithBackup(target, Content(g));
        }
    };
    // Kill moments spread over about two saves, so they land in every step
    // of one: writing, flushing, the backup copy, the renames.
    const auto started = std::chrono::steady_clock::now();
    save(1);
    const auto saveMicros = std::max<long>(
        50, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
                .count());

    Random schedule(424242);
    long last = 1;
    int roundsThatSaved = 0;
    for (int round = 0; round < 30; ++round) {
        const long from = last;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                ::close(ready[0]);
                for (long g = from + 1;; ++g) {
                    save(g);
                    if (g == from + 1) {
                        (void)!::write(ready[1], "s", 1);
                    }
                }
            } catch (const std::exception& error) {
                std::fprintf(stderr, "writer failed: %s\n", error.what());
                ::_exit(3);
            }
        }
        ::close(ready[1]);
        char signal = 0;
        // Every other round waits for one save to get through first.
        if (round % 2 == 0) {
            ASSERT_EQ(::read(ready[0], &signal, 1), 1);
        }
        std::this_thread::sleep_for(
            std::chrono::microseconds(schedule.Range(0, 2 * static_cast<int>(saveMicros))));
        ::kill(child, SIGKILL);
        ::close(ready[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself with status " << status;

        const long now = GenerationOf(Files::ReadText(target));
        ASSERT_GE(now, last) << "round " << round << ": the file is torn or went back in time";
        if (GetParam() == Mode::WithBackup && Files::FileExists(backup)) {
            const long previous = GenerationOf(Files::ReadText(backup));
            ASSERT_GE(previous, 0) << "round " << round << ": the backup is torn";
            // A kill between the backup's rename and the target's leaves the
            // backup a copy of the target: the same generation, nothing lost.
            ASSERT_LE(previous, now) << "round " << round << ": the backup is newer than the file";
        }
        roundsThatSaved += now > last ? 1 : 0;
        last = now;
    }
    EXPECT_GT(roundsThatSaved, 0) << "no round got a save through; the test proved nothing";
    for (const std::string& name : Files::ListFiles(temp.Path())) {
        EXPECT_TRUE(name == "PlayerCharacter.json" || name == "PlayerCharacter.json.backup") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, AtomicWriteCrashTest, ::testing::Values(Mode::Atomic, Mode::WithBackup),
                         [](const auto& info) {
                             return info.param == Mode::Atomic ? "Atomic" : "WithBackup";
                         });

}  // namespace
}  // namespace vr::engine
