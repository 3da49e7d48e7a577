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
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <ostream>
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

// One share of a road's kill points, so that a long road runs as several
// tests, each well within its time, that together kill at every point. The
// calls go in blocks of kBlock, block b to share b % parts: neighbouring
// calls, which often leave the same folder, stay in one share, and every
// share gets as much of the road's start, middle and end.
struct CrashPointShare {
    static constexpr long kBlock = 8;
    int part = 0;  // from 0
    int parts = 1;

    bool Holds(long k) const { return k >= 1 && ((k - 1) / kBlock) % parts == part; }
    // Named alike in every build, as "2of4".
    std::string Name() const { return std::to_string(part + 1) + "of" + std::to_string(parts); }
};

// The name, so each test is named alike in every build.
inline void PrintTo(const CrashPointShare& share, std::ostream* out) {
    *out << share.Name();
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
    // each call of share into copies when it is given. The exit code, or minus the signal.
    int Run(const std::filesystem::path& folder, const std::string& script, long k, bool after,
            const std::filesystem::path& copies = {}, const CrashPointShare& share = {}) const {
        std::string env = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
        if (k >= 0) {
            // The shim comes after the sanitizers' runtime, which must be first.
            env += " LD_PRELOAD=\"$(ldd '" + executable.string() + "' | awk '/libasan/ {print $3}') " +
                   shim.string() + "\" ASAN_OPTIONS=\"$ASAN_OPTIONS:verify_asan_link_order=0\"";
            env += " VR_CRASH_DIR='" + folder.string() + "' VR_CRASH_ARM=saves-in-progress";
            env += " VR_CRASH_AT=" + std::to_string(k) + " VR_CRASH_AFTER=" + (after ? "1" : "0");
            env += " VR_CRASH_COUNT='" + folder.string() + ".count'";
            if (!copies.empty()) {
                env += " VR_CRASH_COPIES='" + copies.string() + "' VR_CRASH_COPY_SHARE='" +
                       std::to_string(share.part) + " " + std::to_string(share.parts) + " " +
                       std::to_string(CrashPointShare::kBlock) + "'";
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

#ifndef VR_CRASH_POINTS_SIDE_BY_SIDE
#define VR_CRASH_POINTS_SIDE_BY_SIDE 2
#endif

// How many kill points run side by side: the test's PROCESSORS, which ctest
// keeps free for it (VR_CRASH_POINTS_SIDE_BY_SIDE sets it for a run by hand).
inline std::size_t CrashPointsSideBySide() {
    const char* text = std::getenv("VR_CRASH_POINTS_SIDE_BY_SIDE");
    const long wanted = text ? std::atol(text) : 0;
    return wanted > 0 ? static_cast<std::size_t>(wanted) : VR_CRASH_POINTS_SIDE_BY_SIDE;
}

// The bytes of a folder as one value: every file's and folder's name under it,
// in order, with each file's contents. Two folders of one value are the same
// input to a start of the game.
inline std::size_t FolderDigest(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        entries.push_back(entry.path());
    }
    std::sort(entries.begin(), entries.end());
    std::string all;
    for (const auto& entry : entries) {
        all += std::filesystem::relative(entry, folder).string();
        all += std::filesystem::is_regular_file(entry) ? '\1' : '\2';
        if (std::filesystem::is_regular_file(entry)) {
            const std::string bytes = ReadText(entry);
            all += std::to_string(bytes.size()) + '\0' + bytes;
        }
    }
    return std::hash<std::string>{}(all);
}

// killedAt(k, after) for every k of 1..calls that share holds and both sides
// of it (every VR_CRASH_POINTS_STRIDE-th k only, for a quick look on a busy
// machine); what they found wrong, in the order of the points. Each worker takes the next
// point as soon as its last one is done, so one slow run holds up no other.
//
// Between two counted calls the game often writes nothing, so many points
// leave the very same folder: a start of the game is the same on each (its
// seed and clock are fixed), so the first of them is started and what it
// found stands for the others too.
inline std::vector<std::string> AtEveryCrashPoint(long calls, const std::filesystem::path& copies,
                                                  const std::function<std::string(long, bool)>& killedAt,
                                                  const CrashPointShare& share = {}) {
    const char* strideText = std::getenv("VR_CRASH_POINTS_STRIDE");
    const long stride = std::max(1L, strideText ? std::atol(strideText) : 1L);
    std::vector<std::pair<long, bool>> points;
    for (long k = 1; k <= calls; k += stride) {
        if (!share.Holds(k)) {
            continue;
        }
        points.emplace_back(k, false);
        points.emplace_back(k, true);
    }
    // Each point's first point of the same folder; a point whose folder is
    // missing stands alone, so killedAt reports it.
    std::vector<std::size_t> sameAs(points.size());
    std::vector<std::pair<std::size_t, std::size_t>> seen;  // digest, point
    for (std::size_t i = 0; i < points.size(); ++i) {
        sameAs[i] = i;
        const std::filesystem::path folder = CrashRunner::KilledAt(copies, points[i].first, points[i].second);
        if (!std::filesystem::is_directory(folder)) {
            continue;
        }
        const std::size_t digest = FolderDigest(folder);
        const auto match =
            std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == digest; });
        if (match != seen.end()) {
            sameAs[i] = match->second;
        } else {
            seen.emplace_back(digest, i);
        }
    }
    std::vector<std::size_t> started;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (sameAs[i] == i) {
            started.push_back(i);
        }
    }
    std::printf("%zu kill points leave %zu folders of their own: the game starts on each of those\n", points.size(),
                started.size());
    std::vector<std::string> found(points.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::future<void>> workers;
    for (std::size_t w = 0; w < std::min(CrashPointsSideBySide(), started.size()); ++w) {
        workers.push_back(std::async(std::launch::async, [&] {
            for (std::size_t n = next++; n < started.size(); n = next++) {
                found[started[n]] = killedAt(points[started[n]].first, points[started[n]].second);
            }
        }));
    }
    for (auto& worker : workers) {
        worker.get();
    }
    const auto name = [&](std::size_t i) {
        return std::string(points[i].second ? "after" : "before") + " call " +
               std::to_string(points[i].first);
    };
    std::vector<std::string> wrong;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const std::string& problem = found[sameAs[i]];
        if (problem.empty()) {
            continue;
        }
        wrong.push_back(sameAs[i] == i
                            ? problem
                            : "killed " + name(i) + " leaves the folder killed " + name(sameAs[i]) + " does");
    }
    return wrong;
}

}  // namespace vr::testing
