#pragma once

// Integer arithmetic of the game's rules without undefined behaviour.
//
// - Wrap*32: 32-bit signed arithmetic that wraps on overflow (two's
//   complement), for the formulas whose results were always taken modulo 2^32.
// - SaturatingAdd64: a 64-bit sum whose overflow gives the largest value.
// - RoundHalfEven*: float to integer, to the nearest whole number with halves
//   to the even neighbour. A value outside the target range (or NaN) gives the
//   largest 64-bit value for the 64-bit form; the 32-bit forms clamp to the
//   32-bit range and read NaN as 0.
// - Floor/CeilToInt32: the same clamping for prices and weights.

#include <cmath>
#include <cstdint>
#include <limits>

namespace vr {

inline constexpr std::int64_t kMaxInt64 = std::numeric_limits<std::int64_t>::max();
inline constexpr std::int32_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
inline constexpr std::int32_t kMinInt32 = std::numeric_limits<std::int32_t>::min();

constexpr std::int32_t WrapAdd32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapSub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

constexpr std::int32_t WrapMul32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// a + b; on overflow in either direction the largest 64-bit value.
inline std::int64_t SaturatingAdd64(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return kMaxInt64;
    }
    return sum;
}

// Nearest whole number, halves to the even neighbour, as a double.
inline double RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double diff = value - floor;
    if (diff < 0.5) {
        return floor;
    }
    if (diff > 0.5) {
        return floor + 1.0;
    }
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

// Rounded to a 64-bit integer; NaN or out of range gives the largest value.
inline std::int64_t RoundHalfEvenToInt64(double value) {
    if (std::isnan(value)) {
        return kMaxInt64;
    }
    const double rounded = RoundHalfEven(value);
    // 2^63 is exactly representable; every double below it and at or above
    // -2^63 converts without overflow.
    if (rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0) {
        return kMaxInt64;
    }
    return static_cast<std::int64_t>(rounded);
}

inline std::int32_t ClampToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return kMaxInt32;
    }
    if (value <= -2147483648.0) {
        return kMinInt32;
    }
    return static_cast<std::int32_t>(value);
}

inline std::int32_t RoundHalfEvenToInt32(double value) {
    return ClampToInt32(RoundHalfEven(value));
}
inline std::int32_t FloorToInt32(double value) {
    return ClampToInt32(std::floor(value));
}
inline std::int32_t CeilToInt32(double value) {
    return ClampToInt32(std::ceil(value));
}

}  // namespace vr
