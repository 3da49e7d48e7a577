#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

namespace vr::engine {

// The calendar time the game reads (timers, timestamps, the local cloud's
// server time). It is the system clock unless a run pins it: a seeded
// headless run may make it follow its own frames from a fixed start, so what
// it plays does not depend on when or how fast it ran. Header-only, so the
// plain record libraries read it without linking the engine.
class WallClock {
public:
    using TimePoint = std::chrono::system_clock::time_point;

    static TimePoint Now() {
        const Pin& pin = Current();
        if (!pin.elapsedSeconds) {
            return std::chrono::system_clock::now();
        }
        const auto ms =
            pin.startUnixMs + static_cast<std::int64_t>(std::llround(pin.elapsedSeconds() * 1000.0));
        return TimePoint(std::chrono::duration_cast<TimePoint::duration>(std::chrono::milliseconds(ms)));
    }
    static std::int64_t NowUnixMilliseconds() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count();
    }
    static std::int64_t NowUnixSeconds() {
        return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
    }

    // From now on Now() is startUnixMs plus what `elapsedSeconds` gives.
    static void Follow(std::int64_t startUnixMs, std::function<double()> elapsedSeconds) {
        Current() = Pin{startUnixMs, std::move(elapsedSeconds)};
    }
    // Back to the system clock.
    static void UseSystem() { Current() = Pin{}; }
    static bool Pinned() { return static_cast<bool>(Current().elapsedSeconds); }

private:
    struct Pin {
        std::int64_t startUnixMs = 0;
        std::function<double()> elapsedSeconds;
    };
    static Pin& Current() {
        static Pin pin;
        return pin;
    }
};

}  // namespace vr::engine
