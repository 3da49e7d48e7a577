/*
 * Records the arguments of each raise while the recorder lives, so a test can act first and
 * inspect the events afterwards.
 */
#pragma once

#include "framework/BasicGameEvent.h"

#include <tuple>
#include <vector>

namespace vr::test {

// Keeps every raise of one event, in order.
template <class... Args>
class Raises {
public:
    explicit Raises(BasicGameEvent<Args...>* event) : listener_(event, responses_) {
        responses_.AddListener([this](Args... args) { seen.emplace_back(args...); });
        if (event) {
            event->RegisterListener(listener_);
        }
        event_ = event;
    }
    // The event must outlive the recorder, because it is used again here to drop the listener
    // before the members go.
    ~Raises() {
        if (event_) {
            event_->UnregisterListener(listener_);
        }
    }
    std::vector<std::tuple<Args...>> seen;

private:
    // Declared ahead of the listener, which is constructed with it.
    ResponseList<Args...> responses_;
    BasicGameEventListener<Args...> listener_;
    BasicGameEvent<Args...>* event_ = nullptr;
};

}  // namespace vr::test
