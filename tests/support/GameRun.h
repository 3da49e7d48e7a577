#pragma once

// One headless run of the real executable with a script, on a given data
// folder, and the files it leaves. For the end-to-end tests that run the
// game several times on one data folder.

#include "support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>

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

// Runs `executable` headless in `workFolder` on `dataFolder` with the script
// `scriptsFolder/script.json`; its output goes to `log`.
inline GameRunResult RunGameScript(const std::string& executable, const std::string& assets,
                                   const std::filesystem::path& workFolder,
                                   const std::filesystem::path& dataFolder, const std::string& scriptsFolder,
                                   const std::string& script, const std::filesystem::path& log) {
    const std::string command =
        "cd '" + workFolder.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + executable +
        "' --headless --assets '" + assets + "' --data-dir '" + dataFolder.string() + "' --script '" +
        scriptsFolder + "/" + script + ".json' > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(log)};
}

// A fixture whose folder of its own holds the runs' logs and, under "data",
// the data folder they share; kept when the test fails.
class GameRunsFolder : public ::testing::Test {
protected:
    explicit GameRunsFolder(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        root = TestFolderPath(prefix_);
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        data = root / "data";
    }
    void TearDown() override {
        if (!HasFailure()) {
            std::filesystem::remove_all(root);
        }
    }

    std::filesystem::path root;
    std::filesystem::path data;

private:
    std::string prefix_;
};

}  // namespace vr::testing
