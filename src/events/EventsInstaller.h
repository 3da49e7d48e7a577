#pragma once

// Puts the event manager into the scene and connects it to the start-up
// chain and the redemption roads of event collectibles.

namespace vr::engine {
class AssetBinder;
class Engine;
}  // namespace vr::engine

namespace vr {

class EventManager;
class PlayerCharacterTracker;
class RewardsManager;

EventManager& InstallEvents(engine::Engine& engine, const engine::AssetBinder& binder);

// The start-up step (the schedule, the player's status, the keys earned
// meanwhile) and both roads that redeem an event collectible.
void ConnectEvents(EventManager& events, PlayerCharacterTracker& tracker, RewardsManager& rewards);

}  // namespace vr
