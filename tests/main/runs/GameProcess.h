#pragma once

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vr::testing {

// One run of the real executable, headless, on a data folder of the test's
// own, its console output kept in a file.
struct GameRun {
    bool killed = false;
    bool timedOut = false;
    int exitCode = -1;
    // How long after the start the watched text first appeared in the output.
    std::optional<std::chrono::milliseconds> seenAt;
    std::string output;
};

// When to end a run with `signal` (SIGKILL unless told): `delay` after the
// start, or, with a text, `delay` after that text first appears in the output.
struct KillPlan {
    std::chrono::milliseconds delay{0};
    std::string afterText;
    int signal = SIGKILL;
};

// Starts the game with the packaged assets and the given script and waits
// for its end; a run that outlives `timeout` is killed and reported.
// `options` are further command-line options (--seconds 20, say). A run
// ended by a signal other than SIGKILL is waited for: it may save first.
GameRun RunGame(const std::filesystem::path& dataFolder, const std::filesystem::path& script,
                const std::optional<KillPlan>& kill = std::nullopt, const std::string& watchFor = {},
                std::chrono::seconds timeout = std::chrono::seconds(120),
                const std::vector<std::string>& options = {});

// The whole content of a file; empty when it cannot be read.
std::string ReadAll(const std::filesystem::path& file);

// Writes a UI script (a JSON list of steps) to the file.
void WriteScript(const std::filesystem::path& file, const std::vector<std::string>& steps);

}  // namespace vr::testing
