#pragma once

// One event a navigation component hears: the response list the scene may
// wire callbacks into, and the listener made once for it. Listen and Stop
// pair up in OnEnable and OnDisable; an unbound event field is skipped, so a
// component works with only the assets its scene gives it.

#include "framework/BasicGameEvent.h"
#include "framework/ResponseList.h"

namespace vr {

template <class... Args>
class EventHook {
public:
    using EventType = BasicGameEvent<Args...>;

    ResponseList<Args...> Responses;

    template <auto Method, class Owner>
    void Listen(Owner* owner, EventType* gameEvent) {
        Responses.template AddListener<Method>(owner);
        if (gameEvent) {
            gameEvent->RegisterListener(listener_.Get(gameEvent, Responses));
        }
    }

    template <auto Method, class Owner>
    void Stop(Owner* owner, EventType* gameEvent) {
        if (gameEvent) {
            gameEvent->UnregisterListener(listener_.Get(gameEvent, Responses));
        }
        Responses.template RemoveListener<Method>(owner);
    }

    // Leaves the event without touching the response list (a deferred
    // unregistration outside the event's own raise).
    void Unregister(EventType* gameEvent) {
        if (gameEvent) {
            gameEvent->UnregisterListener(listener_.Get(gameEvent, Responses));
        }
    }

private:
    LazyListener<BasicGameEventListener<Args...>> listener_;
};

}  // namespace vr
