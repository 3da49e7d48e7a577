/*
 * Parses the command line, takes the data folder lock, then builds and runs the game. The exit
 * code is the parser's, the one Run returns, 2 for a setup error or 3 for an asset error.
 */
#include "GameRoot.h"
#include "Options.h"
#include "QuitSignals.h"

#include "platform/engine/App.h"
#include "platform/engine/FolderLock.h"
#include "platform/engine/Asset.h"

#include <fmt/format.h>

#include <iostream>

int main(int argc, char** argv) {
    vr::Options options;
    if (auto exit = vr::ParseOptions(argc, argv, options)) {
        return *exit;
    }
    try {
        // Held for the whole run: a second instance on this data folder stops here.
        vr::engine::FolderLock dataLock(options.dataDir.empty()
                                                  ? vr::engine::App::DefaultDataFolder()
                                                  : std::filesystem::path(options.dataDir));
        vr::InstallQuitSignals();
        // Declared after dataLock, so it is destroyed first and the folder stays locked until the
        // game is gone.
        vr::GameRoot root(options);
        root.GuardDataFolder(dataLock);
        return root.Run();
    } catch (const vr::engine::AppSetupError& e) {
        std::cerr << fmt::format("vaultreach: {}\n", e.what());
        return 2;
    } catch (const vr::engine::AssetError& e) {
        std::cerr << fmt::format("vaultreach: the game cannot be put together: {}\n", e.what());
        return 3;
    }
}
