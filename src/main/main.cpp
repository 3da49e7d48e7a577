#include "Options.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

namespace {

namespace fs = std::filesystem;

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return (fs::path(xdg) / "vaultreach").string();
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return (fs::path(home) / ".local" / "share" / "vaultreach").string();
    }
    return "vaultreach-data";
}

std::string DefaultAssetsDir(const char* argv0) {
    fs::path beside = fs::path(argv0).parent_path() / "assets";
    if (fs::is_directory(beside)) {
        return beside.string();
    }
    return "assets";
}

bool EnsureWritableFolder(const std::string& folder, std::string& error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = ec.message();
        return false;
    }
    fs::path probe = fs::path(folder) / ".write-test";
    {
        std::ofstream out(probe);
        if (!(out << "ok")) {
            error = "cannot write files there";
            return false;
        }
    }
    fs::remove(probe, ec);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    vr::Options options;
    if (auto exit = vr::ParseOptions(argc, argv, options)) {
        return *exit;
    }
    if (options.assetsDir.empty()) {
        options.assetsDir = DefaultAssetsDir(argv[0]);
    }
    if (!fs::is_directory(options.assetsDir)) {
        std::cerr << fmt::format("vaultreach: the assets folder '{}' does not exist (use --assets)\n",
                                 options.assetsDir);
        return 2;
    }
    if (options.dataDir.empty()) {
        options.dataDir = DefaultDataDir();
    }
    if (std::string error; !EnsureWritableFolder(options.dataDir, error)) {
        std::cerr << fmt::format("vaultreach: the data folder '{}' is not writable: {} (use --data-dir)\n",
                                 options.dataDir, error);
        return 3;
    }
    vr::engine::Log::OpenFile(options.dataDir);

    vr::engine::Engine engine;
    engine.LoadScene();

    int frames = 0;
    if (options.frames) {
        frames = *options.frames;
    } else if (options.seconds) {
        frames = static_cast<int>(std::ceil(*options.seconds / options.dt));
    } else {
        frames = options.headless ? static_cast<int>(std::ceil(5.0 / options.dt)) : 0;
    }
    engine.RunFrames(frames, options.dt);
    engine.UnloadScene();
    vr::engine::Log::Info(fmt::format("Ran {} frames", engine.GetTime().frameCount()));
    return 0;
}
