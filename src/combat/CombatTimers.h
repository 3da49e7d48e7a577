#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace vr {

// The fight's own timed steps, run by Advance on the frame loop: a keyed
// timer replaces a running one of its key (a new fallback stops the old
// one), an unkeyed timer runs beside the others. A timer waits in scaled or
// in real time. Callbacks may start and stop timers.
class CombatTimers {
public:
    enum class Key : int {
        None = 0,
        Start,
        PartyLanded,
        EnemyLanded,
        EnemyDeath,
        RoomStart,
        Complete,
        FailModal,
        FailTransition,
        Transition,
    };

    void Start(Key key, double seconds, bool realTime, std::function<void()> action);
    void Stop(Key key);
    void StopAll();
    bool IsRunning(Key key) const;
    std::size_t Count() const { return timers_.size(); }

    void Advance(double scaledSeconds, double realSeconds);

private:
    struct Timer {
        std::uint64_t id;
        Key key;
        double left;
        bool realTime;
        std::function<void()> action;
    };
    std::vector<Timer> timers_;
    std::uint64_t nextId_ = 1;
};

}  // namespace vr
