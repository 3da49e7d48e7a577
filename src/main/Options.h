#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vr {

// What the command line asks of one run of the game.
struct Options {
    bool headless = false;
    std::optional<int> frames;
    std::optional<double> seconds;
    float dt = 1.0f / 60.0f;
    std::string dataDir;
    std::string assetsDir;
    std::optional<std::uint64_t> seed;
    // Headless runs only: the calendar clock starts at this Unix time and
    // then follows the frames, so a seeded run plays the same wherever it runs.
    std::optional<std::int64_t> clockStart;
    std::string screenshot;
    std::string script;
};

// Parses argv; returns the exit code to leave with when the run should not
// go on (help shown, bad options), else nothing.
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace vr
