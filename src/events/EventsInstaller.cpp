#include "events/EventsInstaller.h"

#include "characters/PlayerCharacterTracker.h"
#include "events/EventManager.h"
#include "loot/RewardsManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace vr {

EventManager& InstallEvents(engine::Engine& engine, const engine::AssetBinder& binder) {
    engine::Node& node = engine.GetScene().CreateRoot("EventManager");
    node.SetActive(false);
    auto& events = node.AddComponent<EventManager>();
    engine::AssetBinder own = binder.ForComponent(events.TypeName());
    events.Bind(own);
    node.SetActive(true);
    return events;
}

void ConnectEvents(EventManager& events, PlayerCharacterTracker& tracker, RewardsManager& rewards) {
    const engine::Handle<EventManager> manager(&events);
    tracker.Neighbours.LoadEventData = [manager]() -> engine::Task<void> {
        if (EventManager* live = manager.Get()) {
            co_await live->LoadAll();
        }
    };
    const auto collect = [manager](std::shared_ptr<EventCollectibleReward> reward,
                                   std::int32_t quantity) -> engine::Task<void> {
        if (EventManager* live = manager.Get()) {
            co_await live->ProcessCollectibleReward(std::move(reward), quantity);
        }
    };
    rewards.Neighbours.ProcessEventCollectibleReward = collect;
    tracker.Redemption.Neighbours.ProcessEventCollectibleReward = collect;
}

}  // namespace vr
