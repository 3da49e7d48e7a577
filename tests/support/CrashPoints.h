#pragma once

// Crash points of the real executable: the data folder as a kill by the
// preloaded shim leaves it just before or just after the K-th rename, removal
// or flush of the player's files (counted from the first group of saves), and
// what a data folder may not hold after the next start.
//
// One run of the road makes every crash point: the shim copies the folder
// around each call, and a killed process leaves exactly the bytes it wrote, so
// the copy is the folder a kill at that instant leaves. Only the restarts run
// once per point.

#include "support/GameRun.h"

#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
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
    // call (0: only counted, into "<folder>.count"), the folder copied around
    // each call into copies when it is given. The exit code, or minus the signal.
    int Run(const std::filesystem::path& folder, const std::string& script, long k, bool after,
            const std::filesystem::path& copies = {}) const {
        std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
        if (k >= 0) {
            // The shim comes after the sanitizers' runtime, which must be first.
            env += " LD_PRELOAD=\"$(ldd '" + executable.string() + "' | awk '/libasan/ {print $3}') " +
                   shim.string() + "\" ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
            env += " VR_CRASH_DIR='" + folder.string() + "' VR_CRASH_ARM=saves-in-progress";
            env += " VR_CRASH_AT=" + std::to_string(k) + " VR_CRASH_AFTER=" + (after ? "1" : "0");
            env += " VR_CRASH_COUNT='" + folder.string() + ".count'";
            if (!copies.empty()) {
                env += " VR_CRASH_COPIES='" + copies.string() + "'";
            }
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

    // The copy of the folder as a kill at call k leaves it, made by a run with copies.
    static std::filesystem::path KilledAt(const std::filesystem::path& copies, long k, bool after) {
        return copies / ("k" + std::to_string(k) + (after ? "-after" : "-before"));
    }
};

// How many kill points run side by side: the test's PROCESSORS, which ctest
// keeps free for it (VR_CRASH_POINTS_SIDE_BY_SIDE sets it for a run by hand).
inline std::size_t CrashPointsSideBySide() {
    const char* text = std::getenv("VR_CRASH_POINTS_SIDE_BY_SIDE");
    const long wanted = text ? std::atol(text) : 0;
    return wanted > 0 ? static_cast<std::size_t>(wanted) : VR_CRASH_POINTS_SIDE_BY_SIDE;
}

// killedAt(k, after) for every k of 1..calls and both sides of it (every
// VR_CRASH_POINTS_STRIDE-th k only, for a quick look on a busy machine); what
// they found wrong, in the order of the points. Each worker takes the next
// point as soon as its last one is done, so one slow run holds up no other.
inline std::vector<std::string> AtEveryCrashPoint(long calls,
                                                  const std::function<std::string(long, bool)>& killedAt) {
    const char* strideText = std::getenv("VR_CRASH_POINTS_STRIDE");
    const long stride = std::max(1L, strideText ? std::atol(strideText) : 1L);
    std::vector<std::pair<long, bool>> points;
    for (long k = 1; k <= calls; k += stride) {
        points.emplace_back(k, false);
        points.emplace_back(k, true);
    }
    std::vector<std::string> found(points.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::future<void>> workers;
    for (std::size_t w = 0; w < std::min(CrashPointsSideBySide(), points.size()); ++w) {
        workers.push_back(std::async(std::launch::async, [&] {
            for (std::size_t i = next++; i < points.size(); i = next++) {
                found[i] = killedAt(points[i].first, points[i].second);
            }
        }));
    }
    for (auto& worker : workers) {
        worker.get();
    }
    std::vector<std::string> wrong;
    std::copy_if(found.begin(), found.end(), std::back_inserter(wrong), [](const std::string& p) { return !p.empty(); });
    return wrong;
}

}  // namespace vr::testing
