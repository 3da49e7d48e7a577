// The tracker's answer to a bought upgrade stack, which may wait for the cloud.

#include "characters/PlayerCharacterTracker.h"

#include "common/Debug.h"

namespace vr {

engine::FireAndForget PlayerCharacterTracker::OnAddUpgradeToCharacter(
    std::shared_ptr<InstancedUpgrade> upgrade) {
    try {
        co_await Upgrades.AddUpgradeToCharacter(std::move(upgrade));
    } catch (const std::exception& error) {
        Debug::LogErrorFormat("Applying an upgrade failed: {0}", error.what());
    }
}

}  // namespace vr
