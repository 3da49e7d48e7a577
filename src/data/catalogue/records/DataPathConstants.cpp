/*
 * Finds the folder that game data is stored under and holds it for later calls; a path set through
 * SetPersistentDataPath is used until it is reset to none.
 */
#include "data/catalogue/records/DataPathConstants.h"

#include "platform/engine/App.h"

namespace vr {

namespace {
std::optional<std::filesystem::path>& HeldPersistentPath() {
    static std::optional<std::filesystem::path> held;
    return held;
}
}  // namespace

std::filesystem::path DataPathConstants::PersistentDataPath() {
    auto& held = HeldPersistentPath();
    // Without a current app nothing is held, so a later call tries again.
    if (!held && engine::App::HasCurrent()) {
        held = engine::App::Current().PersistentDataFolder();
    }
    return held.value_or(std::filesystem::path());
}

void DataPathConstants::SetPersistentDataPath(std::optional<std::filesystem::path> path) {
    HeldPersistentPath() = std::move(path);
}

std::filesystem::path DataPathConstants::RootDataVersionPath() {
    return PersistentDataPath() / "v";
}

}  // namespace vr
