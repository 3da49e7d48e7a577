#include "GameRoot.h"
#include "Options.h"

#include "platform/engine/App.h"
#include "platform/engine/Asset.h"

#include <fmt/format.h>

#include <iostream>

int main(int argc, char** argv) {
    vr::Options options;
    if (auto exit = vr::ParseOptions(argc, argv, options)) {
        return *exit;
    }
    try {
        vr::GameRoot root(options);
        return root.Run();
    } catch (const vr::engine::AppSetupError& e) {
        std::cerr << fmt::format("vaultreach: {}\n", e.what());
        return 2;
    } catch (const vr::engine::AssetError& e) {
        std::cerr << fmt::format("vaultreach: the game cannot be put together: {}\n", e.what());
        return 3;
    }
}
