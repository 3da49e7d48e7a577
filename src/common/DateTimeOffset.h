#pragma once

#include "platform/engine/WallClock.h"

#include <chrono>
#include <cstdint>

namespace vr {

// A moment with the UTC offset it was seen at, to the millisecond. Two values
// compare by their moment only. MinValue (year 1, offset zero) is what readers
// take as "no time known yet".
struct DateTimeOffset {
    std::int64_t UnixMilliseconds = kMinUnixMilliseconds;
    int OffsetMinutes = 0;

    // 0001-01-01T00:00:00Z.
    static constexpr std::int64_t kMinUnixMilliseconds = -62135596800000;

    static constexpr DateTimeOffset MinValue() { return {}; }
    static constexpr DateTimeOffset FromUnixTimeMilliseconds(std::int64_t ms) { return {ms, 0}; }
    static DateTimeOffset UtcNow() {
        return {engine::WallClock::NowUnixMilliseconds(), 0};
    }

    // Whole seconds, rounded toward the past as Unix time is.
    constexpr std::int64_t ToUnixTimeSeconds() const {
        return UnixMilliseconds >= 0 ? UnixMilliseconds / 1000 : -((-UnixMilliseconds + 999) / 1000);
    }
    constexpr std::int64_t ToUnixTimeMilliseconds() const { return UnixMilliseconds; }
    constexpr bool IsMinValue() const { return UnixMilliseconds == kMinUnixMilliseconds; }
    constexpr DateTimeOffset AddSeconds(std::int64_t seconds) const {
        return {UnixMilliseconds + seconds * 1000, OffsetMinutes};
    }

    constexpr bool operator==(const DateTimeOffset& other) const {
        return UnixMilliseconds == other.UnixMilliseconds;
    }
    constexpr auto operator<=>(const DateTimeOffset& other) const {
        return UnixMilliseconds <=> other.UnixMilliseconds;
    }
};

}  // namespace vr
