#pragma once

// Runs of the real executable, headless, driven by a script, on a data folder
// of the test's own, and the files they leave.

#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <thread>
#include <spawn.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

extern char** environ;

namespace vr::testing {

inline std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline nlohmann::json ReadJson(const std::filesystem::path& path) {
    return nlohmann::json::parse(ReadText(path));
}

struct GameRunResult {
    int exitCode = -1;
    std::string log;
};

// Runs `executable` from `workFolder` (where the script's screenshots land)
// on `dataFolder` with `script` and any further `options`; its output goes to
// `log`.
inline GameRunResult RunGameScript(const std::filesystem::path& executable,
                                   const std::filesystem::path& assets,
                                   const std::filesystem::path& workFolder,
                                   const std::filesystem::path& dataFolder,
                                   const std::filesystem::path& script, const std::filesystem::path& log,
                                   const std::string& options = "") {
    const std::string command =
        "cd '" + workFolder.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
        executable.string() + "' --headless " + options + " --assets '" + assets.string() + "' --data-dir '" +
        dataFolder.string() + "' --script '" + script.string() + "' > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(log)};
}

// The same, expecting exit code 0 and "Script passed" unless told otherwise
// through `exitCode`; the log of the run.
inline std::string RunScripted(const std::filesystem::path& executable, const std::filesystem::path& assets,
                               const std::filesystem::path& workFolder,
                               const std::filesystem::path& dataFolder, const std::filesystem::path& script,
                               const std::filesystem::path& log, int* exitCode = nullptr,
                               const std::string& options = "") {
    const GameRunResult run = RunGameScript(executable, assets, workFolder, dataFolder, script, log, options);
    if (exitCode) {
        *exitCode = run.exitCode;
    }
    const std::string& text = run.log;
    EXPECT_EQ(run.exitCode, 0) << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    EXPECT_NE(text.find("Script passed"), std::string::npos) << script;
    return text;
}

// A fixture for runs of the real executable: a folder of the test's own
// (`root`, kept when the test fails, for its logs and screenshots) with the
// game's data folder `data` inside, made empty before the test.
class GameRunFolder : public ::testing::Test {
protected:
    explicit GameRunFolder(std::string prefix) : prefix_(std::move(prefix)) {}

    void SetUp() override {
        root = TestFolderPath(prefix_);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        data = root / "data";
    }
    // VR_KEEP_TEST_RUNS keeps a passing run's folder, to look at its screenshots.
    void TearDown() override {
        if (!HasFailure() && std::getenv("VR_KEEP_TEST_RUNS") == nullptr) {
            std::filesystem::remove_all(root);
        }
    }

#ifdef VR_SCRIPTS_DIR
    // Runs the game once with the script `script`.json of the test's source
    // folder, expecting it to pass; the log of the run.
    std::string Run(const std::string& script, int* exitCode = nullptr) {
        return RunScripted(VR_EXECUTABLE, VR_ASSETS_DIR, root, data,
                           std::filesystem::path(VR_SCRIPTS_DIR) / (script + ".json"),
                           root / (script + "-" + std::to_string(++runs_) + ".log"), exitCode, Options);
    }

    // Runs `script` and kills the game (SIGKILL) as soon as `done` holds,
    // or after `limit`; tells whether it was killed that way.
    bool RunUntilThenKill(const std::string& script, const std::function<bool()>& done,
                          std::chrono::seconds limit = std::chrono::seconds(400)) {
        const std::string exe = VR_EXECUTABLE;
        const std::string scriptPath = (std::filesystem::path(VR_SCRIPTS_DIR) / (script + ".json")).string();
        const std::string log = (root / (script + "-killed.log")).string();
        const std::string command = "cd '" + root.string() +
                                    "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy exec '" + exe +
                                    "' --headless " + Options + " --assets '" + VR_ASSETS_DIR + "' --data-dir '" +
                                    data.string() + "' --script '" + scriptPath + "' > '" + log + "' 2>&1";
        const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
            return false;
        }
        const auto until = std::chrono::steady_clock::now() + limit;
        bool hit = false;
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                ADD_FAILURE() << "the game ended before it was killed:\n" << ReadText(log);
                return false;
            }
            if (done()) {
                hit = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        return hit;
    }
#endif

    std::filesystem::path CharacterFile(const std::string& name = "PlayerCharacter1.json") const {
        return data / "Character" / name;
    }

    std::filesystem::path root;
    std::filesystem::path data;
    // Further command-line options of every run (a fixed seed, say).
    std::string Options;

private:
    std::string prefix_;
    int runs_ = 0;
};

}  // namespace vr::testing
