#pragma once

// Puts the message manager into the scene. Public interface for the
// composition root: AddMessagesAliases before any component is bound,
// InstallMessages after the loot part; the returned manager's
// LoadMessageHistory goes to the character tracker's load chain.

#include "platform/engine/Asset.h"

namespace vr::engine {
class Engine;
}

namespace vr {

class MessagesManager;
class RewardMilestoneManager;

void AddMessagesAliases(engine::AssetAliases& aliases);
MessagesManager& InstallMessages(engine::Engine& engine, const engine::AssetBinder& binder,
                                 RewardMilestoneManager* milestones);

}  // namespace vr
