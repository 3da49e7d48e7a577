#include "messages/MessagesInstaller.h"

#include "messages/MessagesManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace vr {

void AddMessagesAliases(engine::AssetAliases& aliases) {
    // The reward milestones post reward messages under their own field name.
    aliases.Add("SE_RequestAddMessageForRewardList", "SE_RequestAddMesasgeForRewardList");
}

MessagesManager& InstallMessages(engine::Engine& engine, const engine::AssetBinder& binder,
                                 RewardMilestoneManager* milestones) {
    engine::Node& node = engine.GetScene().CreateRoot("MessagesManager");
    node.SetActive(false);
    auto& manager = node.AddComponent<MessagesManager>();
    engine::AssetBinder forComponent = binder.ForComponent(manager.TypeName());
    manager.Bind(forComponent);
    manager.RewardMilestoneManager = milestones;
    node.SetActive(true);
    return manager;
}

}  // namespace vr
