#pragma once

#include <chrono>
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
    std::string output;
};

// Starts the game with the packaged assets and the given script; with
// `killAfter`, kills it (SIGKILL) that long after the start unless it ended
// by itself before. A run that outlives `timeout` is killed and reported.
GameRun RunGame(const std::filesystem::path& dataFolder, const std::filesystem::path& script,
                std::optional<std::chrono::milliseconds> killAfter = std::nullopt,
                std::chrono::seconds timeout = std::chrono::seconds(120));

// Writes a UI script (a JSON list of steps) to the file.
void WriteScript(const std::filesystem::path& file, const std::vector<std::string>& steps);

}  // namespace vr::testing
