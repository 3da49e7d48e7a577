#include "messages/MessagesInstaller.h"

#include "messages/MessagesManager.h"

#include "app/navigation/NavScreenSection.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/SubscreenName.h"
#include "common/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

#include <optional>
#include <string>

namespace vr {

void AddMessagesAliases(engine::AssetAliases& aliases) {
    // The reward milestones post reward messages under their own field name.
    aliases.Add("SE_RequestAddMessageForRewardList", "SE_RequestAddMesasgeForRewardList");
    // The notices hear the navigation's announcement of the sub-screen in front.
    aliases.Add("SE_SubMatrixScreenUpdated", "SE_CurrentScreenUpdated");
}

MessagesManager& InstallMessages(engine::Engine& engine, const engine::AssetBinder& binder,
                                 RewardMilestoneManager* milestones) {
    engine::Node& node = engine.GetScene().CreateRoot("MessagesManager");
    node.SetActive(false);
    auto& manager = node.AddComponent<MessagesManager>();
    engine::AssetBinder forComponent = binder.ForComponent(manager.TypeName());
    manager.Bind(forComponent);
    manager.RewardMilestoneManager = milestones;
    manager.Neighbours.CurrentSubscreenName = [&manager]() -> std::optional<std::string> {
        const NavScreenSection* section =
            manager.SO_CurrentNavSection ? manager.SO_CurrentNavSection->Value.Get() : nullptr;
        const SubMatrixScreen* screen = section ? section->CurrentSubScreen() : nullptr;
        if (!screen) {
            return std::nullopt;
        }
        Debug::LogFormat("SO_CurrentNavSection {0}, SO_CurrentSubScreen {1}", section->ScreenId,
                         SubscreenNameText(screen->SubscreenName));
        return std::string(SubscreenNameText(screen->SubscreenName));
    };
    node.SetActive(true);
    return manager;
}

}  // namespace vr
