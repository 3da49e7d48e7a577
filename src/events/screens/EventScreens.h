#pragma once

// The Events page and the event bundles page of the navigation, and the
// modals the event screens open. What the page needs of features built
// elsewhere comes in as hooks; an unset hook leaves its part out (a row
// with pending rewards then selects its dungeon and the manager answers).

#include "app/modals/IModalView.h"
#include "events/EventClaimCollection.h"
#include "events/EventManager.h"
#include "loot/screens/RewardHistoryItemWidget.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>

namespace vr::engine {
class AssetBinder;
class AssetAliases;
class Node;
class Scene;
}  // namespace vr::engine

namespace vr {

class AlertModalView;
struct GearLootTableItem;
struct NavigationBuildOptions;
struct PlayerEventDungeon;

struct EventsScreenOptions {
    // The event manager (schedule and status) and the claim, once they are in the scene.
    std::function<EventManager*()> Manager;
    std::function<EventClaimCollection*()> Claim;
    std::function<AlertModalView*()> Alert;
    std::function<void()> OpenEventChests;
    std::function<void(const std::shared_ptr<GearLootTableItem>&)> OpenGearDetails;
    std::function<void(const std::shared_ptr<PlayerEventDungeon>&)> OpenPendingRewards;
    // Fills the page's fight area (the event dungeon's fight).
    std::function<void(engine::Node& fightArea)> AddToFight;
    // A start succeeded: show and begin the fight.
    std::function<void()> BeginCombat;
    // The fight area is shown: the fight follows the combat mode.
    std::function<void()> OnCombatShown;
};

void AddEventsScreenMakers(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           EventsScreenOptions options);

}  // namespace vr
