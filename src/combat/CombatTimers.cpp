#include "combat/CombatTimers.h"

#include <algorithm>

namespace vr {

void CombatTimers::Start(Key key, double seconds, bool realTime, std::function<void()> action) {
    if (key != Key::None) {
        Stop(key);
    }
    timers_.push_back(Timer{nextId_++, key, seconds, realTime, std::move(action)});
}

void CombatTimers::Stop(Key key) {
    std::erase_if(timers_, [key](const Timer& t) { return t.key == key; });
}

void CombatTimers::StopAll() {
    timers_.clear();
}

bool CombatTimers::IsRunning(Key key) const {
    return std::any_of(timers_.begin(), timers_.end(), [key](const Timer& t) { return t.key == key; });
}

void CombatTimers::Advance(double scaledSeconds, double realSeconds) {
    // Timers started by a callback wait from the next frame on, and a timer
    // stopped by an earlier callback of this frame does not run.
    std::vector<std::uint64_t> due;
    for (Timer& t : timers_) {
        t.left -= t.realTime ? realSeconds : scaledSeconds;
        if (t.left <= 0.0) {
            due.push_back(t.id);
        }
    }
    for (std::uint64_t id : due) {
        auto it = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
        if (it == timers_.end()) {
            continue;
        }
        std::function<void()> action = std::move(it->action);
        timers_.erase(it);
        action();
    }
}

}  // namespace vr
