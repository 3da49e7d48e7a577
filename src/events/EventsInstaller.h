#pragma once

// Puts the event jobs (schedule and status, keys, collectibles, claim, runs)
// and the event dungeon run's driver into the scene, each on its own root,
// connects them to each other, to the start-up chain, the redemption roads of
// event collectibles and the dungeon road's reward rolls; puts the event
// dungeon's combat area on the events page.

#include "loot/screens/RewardHistoryItemWidget.h"

#include <functional>
#include <memory>

namespace vr::engine {
class AssetAliases;
class AssetBinder;
class Engine;
}  // namespace vr::engine

namespace vr {

class DungeonManager;
class EventClaimCollection;
class EventCollectibles;
class EventDungeonRuns;
class EventKeys;
class EventManager;
class IModalView;
class PlayerCharacterTracker;
class RewardsManager;
struct InstancedPotion;
struct PlayerEventDungeon;
struct NavigationBuildOptions;

struct EventsInstalled {
    EventManager& Manager;
    EventKeys& Keys;
    EventCollectibles& Collectibles;
    EventClaimCollection& Claim;
    EventDungeonRuns& Runs;
};

// The jobs reach each other through the status load's neighbours and the
// runs' join, bound here.
EventsInstalled InstallEvents(engine::Engine& engine, const engine::AssetBinder& binder);

// The start-up step (the schedule, the player's status, the keys earned
// meanwhile) and both roads that redeem an event collectible.
void ConnectEvents(const EventsInstalled& events, PlayerCharacterTracker& tracker, RewardsManager& rewards);

// An event dungeon's completion rolls its slots by the dungeon road's rules.
void ConnectEventDungeonRuns(EventDungeonRuns& runs, DungeonManager& dungeons);

// The asset pairs of the event dungeon run's parts.
void AddEventRunAliases(engine::AssetAliases& aliases);

// The event dungeon's combat area over the events page, built once the
// navigation is: the fight view, the run's modals, its potions.
void AddEventDungeonCombat(NavigationBuildOptions& navigation, const engine::AssetBinder& binder,
                           std::shared_ptr<const RewardDetailModals> detailModals,
                           std::function<IModalView*(const std::shared_ptr<InstancedPotion>&)> buyPotionModal,
                           std::shared_ptr<std::function<void(const std::shared_ptr<PlayerEventDungeon>&)>>
                               openPendingRewards = nullptr);

}  // namespace vr
