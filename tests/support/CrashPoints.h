#pragma once

// Crash points of the real executable: a run killed by the preloaded shim just
// before or just after the K-th rename, removal or flush of the player's files
// (counted from the first group of saves), and what a data folder may not hold
// after the next start.

#include "support/GameRun.h"

#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace vr::testing {

inline std::optional<nlohmann::json> TryJson(const std::filesystem::path& path) {
    if (!std::filesystem::is_regular_file(path)) {
        return std::nullopt;
    }
    nlohmann::json value = nlohmann::json::parse(ReadText(path), nullptr, false);
    return value.is_discarded() ? std::nullopt : std::optional<nlohmann::json>(value);
}

// Files that do not read, damaged files kept aside, and leftovers of saves:
// temporary files, an unfinished group, cloud marks never sent.
inline std::vector<std::string> CrashProblems(const std::filesystem::path& data) {
    std::vector<std::string> problems;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
        const std::string shown = std::filesystem::relative(entry.path(), data).string();
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || shown.starts_with("cloud")) {
            continue;
        }
        if ((name.ends_with(".json") || name.ends_with(".backup")) && !TryJson(entry.path())) {
            problems.push_back(shown + " does not parse");
        } else if (name.find(".corrupt") != std::string::npos) {
            problems.push_back(shown + " was kept aside as damaged");
        } else if (name.ends_with(".tmp")) {
            problems.push_back(shown + " is a leftover temporary file");
        } else if (name == ".saves-in-progress.json") {
            problems.push_back(shown + " is an unfinished group of saves");
        } else if (name == ".cloud-marks-pending.json") {
            problems.push_back(shown + " holds cloud marks the restart did not send");
        }
    }
    return problems;
}

// How a run is made: the game, its shim and the folders it reads.
struct CrashRunner {
    std::filesystem::path executable;
    std::filesystem::path shim;
    std::filesystem::path assets;
    std::filesystem::path scripts;
    std::filesystem::path root;

    // One run of script on folder; with k >= 0, killed by the shim at the k-th
    // call (0: only counted, into "<folder>.count"). The exit code, or minus the signal.
    int Run(const std::filesystem::path& folder, const std::string& script, long k, bool after) const {
        std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
        if (k >= 0) {
            // The shim comes after the sanitizers' runtime, which must be first.
            env += " LD_PRELOAD=\"$(ldd '" + executable.string() + "' | awk '/libasan/ {print $3}') " +
                   shim.string() + "\" ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
            env += " VR_CRASH_DIR='" + folder.string() + "' VR_CRASH_ARM=saves-in-progress";
            env += " VR_CRASH_AT=" + std::to_string(k) + " VR_CRASH_AFTER=" + (after ? "1" : "0");
            env += " VR_CRASH_COUNT='" + folder.string() + ".count'";
        }
        const std::string command = "cd '" + root.string() + "' && " + env + " exec '" + executable.string() +
                                    "' --headless --seed 5 --clock 1800000000 --assets '" + assets.string() +
                                    "' --data-dir '" + folder.string() + "' --script '" +
                                    (scripts / (script + ".json")).string() + "' >> '" + folder.string() +
                                    ".log' 2>&1";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            return -1;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The calls the counting run of folder made.
    static long Calls(const std::filesystem::path& folder) {
        return std::stol("0" + ReadText(folder.string() + ".count"));
    }
};

// killedAt(k, after) for every k of 1..calls (every VR_CRASH_POINTS_STRIDE-th
// only, for a quick look on a busy machine), six k side by side; what they
// found wrong.
inline std::vector<std::string> AtEveryCrashPoint(long calls,
                                                  const std::function<std::string(long, bool)>& killedAt) {
    const char* strideText = std::getenv("VR_CRASH_POINTS_STRIDE");
    const long stride = std::max(1L, strideText ? std::atol(strideText) : 1L);
    std::vector<long> points;
    for (long k = 1; k <= calls; k += stride) {
        points.push_back(k);
    }
    std::vector<std::string> wrong;
    constexpr std::size_t kSideBySide = 6;
    for (std::size_t first = 0; first < points.size(); first += kSideBySide) {
        std::vector<std::future<std::string>> runs;
        for (std::size_t i = first; i < first + kSideBySide && i < points.size(); ++i) {
            for (bool after : {false, true}) {
                runs.push_back(std::async(std::launch::async, [&killedAt, k = points[i], after] {
                    return killedAt(k, after);
                }));
            }
        }
        for (auto& run : runs) {
            if (std::string problem = run.get(); !problem.empty()) {
                wrong.push_back(problem);
            }
        }
    }
    return wrong;
}

}  // namespace vr::testing
