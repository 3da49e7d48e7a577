#pragma once

#include "framework/BasicGameEvent.h"
#include "framework/ResponseList.h"

#include <functional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace vr::testing {

// Records every raise of one event while it lives; `onRaise`, when set,
// runs inside each raise after it is recorded, as a receiver's answer would.
template <class... Args>
class EventRecorder {
public:
    explicit EventRecorder(BasicGameEvent<Args...>& event) : event_(event) {
        responses_.AddListener([this](EventParam<Args>... args) {
            raises.emplace_back(args...);
            if (onRaise) {
                onRaise();
            }
        });
        listener_.GameEvent = &event_;
        listener_.Event = &responses_;
        event_.RegisterListener(listener_);
    }
    ~EventRecorder() { event_.UnregisterListener(listener_); }
    EventRecorder(const EventRecorder&) = delete;
    EventRecorder& operator=(const EventRecorder&) = delete;

    std::vector<std::tuple<std::decay_t<Args>...>> raises;
    std::function<void()> onRaise;

private:
    BasicGameEvent<Args...>& event_;
    ResponseList<Args...> responses_;
    BasicGameEventListener<Args...> listener_;
};

}  // namespace vr::testing
