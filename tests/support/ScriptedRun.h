#pragma once

// One headless run of the real executable on a data folder, driven by a
// script file; its log is kept beside the run and handed back.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vr::testing {

inline std::string ReadTextFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `executable` from `folder` (where the script's screenshots land) on
// `data` with `script`; expects exit code 0 and "Script passed" unless told
// otherwise, and gives the exit code through `exitCode`.
inline std::string RunScripted(const std::filesystem::path& executable, const std::filesystem::path& assets,
                               const std::filesystem::path& folder, const std::filesystem::path& data,
                               const std::filesystem::path& script, const std::filesystem::path& log,
                               int* exitCode = nullptr) {
    const std::string command =
        "cd '" + folder.string() + "' && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" +
        executable.string() + "' --headless --assets '" + assets.string() + "' --data-dir '" + data.string() +
        "' --script '" + script.string() + "' > '" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (exitCode) {
        *exitCode = code;
    }
    const std::string text = ReadTextFile(log);
    EXPECT_EQ(code, 0) << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    EXPECT_NE(text.find("Script passed"), std::string::npos) << script;
    return text;
}

}  // namespace vr::testing
