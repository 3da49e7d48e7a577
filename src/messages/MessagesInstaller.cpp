/*
 * Creates the MessagesManager component and connects it to the rest of the game. The node is
 * inactive while the assets are bound and the Neighbours functions are set, and becomes active as
 * the last step. Those functions look up the screen, the events and the player's status at each
 * call, so they give the state of that moment and not of the install.
 */
#include "messages/MessagesInstaller.h"

#include "messages/MessagesManager.h"

#include "app/navigation/NavScreenSection.h"
#include "app/navigation/SubMatrixScreen.h"
#include "app/navigation/SubscreenName.h"
#include "common/Debug.h"
#include "events/records/DungeonEvent.h"
#include "events/records/EventHolders.h"
#include "hunts/records/Hunt.h"
#include "hunts/records/InstancedHunt.h"
#include "platform/localisation/Localization.h"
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
        // Each link in this chain may be null; the answer is then nullopt, meaning no sub-screen
        // is known.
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
    // The event notices carry the event they were posted for, so a dismissed
    // one stays dismissed until another event begins.
    DungeonEventListVariable* events = nullptr;
    PlayerEventStatusVariable* status = nullptr;
    // The lambdas below copy these pointers, as the locals end with this function, and check them
    // for null at each call.
    forComponent.Field("SO_DungeonEvents", events);
    forComponent.Field("SO_PlayerEventStatus", status);
    // An empty id means no event. CheckRemovalOfEventMessage relies on this: without a current
    // event a started notice is not kept, while an empty previous id keeps an ended one.
    manager.Neighbours.CurrentEventId = [events] {
        const auto current = events ? events->CurrentEvent() : nullptr;
        return current ? current->IdKey : std::string();
    };
    manager.Neighbours.PreviousEventId = [events] {
        const auto previous = events ? events->PreviousEvent() : nullptr;
        return previous ? previous->IdKey : std::string();
    };
    manager.Neighbours.PlayerEventId = [status] {
        return status && status->PlayerEvent ? status->PlayerEvent->EventId : std::string();
    };
    manager.Neighbours.PlayerParticipating = [status] {
        return status && status->Status == EventStatus::Participating;
    };
    manager.Neighbours.HuntDisplayName = [](const InstancedHunt& hunt) {
        // A hunt without a template or a display name key shows its KeyId instead of a
        // translation.
        if (!hunt.Item || hunt.Item->DisplayNameKey.empty()) {
            return hunt.KeyId;
        }
        return localisation::Localization::Global().GetTranslation(hunt.Item->DisplayNameKey);
    };
    // Must stay after the wiring above, so the component does not become active with Neighbours
    // unset.
    node.SetActive(true);
    return manager;
}

}  // namespace vr
