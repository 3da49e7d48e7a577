/*
 * Generates 64-bit words with a Mersenne Twister and shapes them into ranges, fractions and GUIDs.
 * Seed fills the state, Next refills it in blocks and hands out one word per call, and the other
 * draws are built on Next. The number and order of calls therefore decide what a seed yields, and
 * adding a draw shifts all later ones.
 */
#include "platform/engine/Random.h"

#include <cmath>
#include <random>

namespace vr::engine {

namespace {

// MT19937-64 constants.
constexpr int kN = 312;
constexpr int kM = 156;
constexpr std::uint64_t kMatrixA = 0xB5026F5AA96619E9ULL;
// The two masks split a word into its top 33 and low 31 bits, which Next joins from neighbouring
// words.
constexpr std::uint64_t kUpper = 0xFFFFFFFF80000000ULL;
constexpr std::uint64_t kLower = 0x7FFFFFFFULL;

}  // namespace

Random::Random(std::uint64_t seed) {
    Seed(seed);
}

Random& Random::Game() {
    static Random instance(DeviceSeed());
    return instance;
}

std::uint64_t Random::DeviceSeed() {
    std::random_device device;
    return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

void Random::Seed(std::uint64_t seed) {
    seed_ = seed;
    state_[0] = seed;
    for (int i = 1; i < kN; ++i) {
        state_[i] =
            6364136223846793005ULL * (state_[i - 1] ^ (state_[i - 1] >> 62)) + static_cast<std::uint64_t>(i);
    }
    // Marks the block as used up, so the next draw refills it first.
    index_ = kN;
}

std::uint64_t Random::Next() {
    if (index_ >= kN) {
        // Updates in place and must run upwards: later entries read words already renewed, such as
        // i = 200 using state_[44].
        for (int i = 0; i < kN; ++i) {
            std::uint64_t x = (state_[i] & kUpper) | (state_[(i + 1) % kN] & kLower);
            std::uint64_t next = state_[(i + kM) % kN] ^ (x >> 1);
            if (x & 1ULL) {
                next ^= kMatrixA;
            }
            state_[i] = next;
        }
        index_ = 0;
    }
    std::uint64_t x = state_[index_++];
    x ^= (x >> 29) & 0x5555555555555555ULL;
    x ^= (x << 17) & 0x71D67FFFEDA60000ULL;
    x ^= (x << 37) & 0xFFF7EEE000000000ULL;
    x ^= x >> 43;
    return x;
}

std::uint64_t Random::UpTo(std::uint64_t bound) {
    // Here bound + 1 would wrap to 0 and the modulo below would divide by zero.
    if (bound == UINT64_MAX) {
        return Next();
    }
    const std::uint64_t span = bound + 1;
    // Reject the top partial block so every value is equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span + 1) % span;
    std::uint64_t x;
    do {
        x = Next();
    } while (x > limit);
    return x % span;
}

std::int64_t Random::Range64(std::int64_t minInclusive, std::int64_t maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    // Unsigned subtraction gives the right width even when the signed difference would overflow:
    // -3 to 4 gives 7, so UpTo(6) is added to -3.
    const std::uint64_t span =
        static_cast<std::uint64_t>(maxExclusive) - static_cast<std::uint64_t>(minInclusive);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(minInclusive) + UpTo(span - 1));
}

int Random::Range(int minInclusive, int maxExclusive) {
    return static_cast<int>(Range64(minInclusive, maxExclusive));
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
    if (maxInclusive < minInclusive) {
        return minInclusive;
    }
    // Widened before adding 1, so a maximum of INT_MAX does not overflow.
    return static_cast<int>(Range64(minInclusive, static_cast<std::int64_t>(maxInclusive) + 1));
}

float Random::Value() {
    // Keeps 24 bits, which a float holds exactly, so the largest result is 16777215/16777216,
    // still below 1.
    return static_cast<float>(Next() >> 40) * (1.0f / 16777216.0f);
}

double Random::NextDouble() {
    return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
}

float Random::RangeFloat(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) {
        return min;
    }
    float v = min + (max - min) * Value();
    // Rounding can land on max for wide ranges; keep the bound exclusive.
    return v < max ? v : std::nextafter(max, min);
}

std::string Random::NewGuid() {
    std::uint64_t hi = Next();
    std::uint64_t lo = Next();
    hi = (hi & 0xFFFFFFFFFFFF0FFFULL) | 0x0000000000004000ULL;  // version 4
    lo = (lo & 0x3FFFFFFFFFFFFFFFULL) | 0x8000000000000000ULL;  // RFC 4122 variant
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    auto put = [&](std::uint64_t word, int fromNibble, int toNibble) {
        for (int n = fromNibble; n < toNibble; ++n) {
            // Nibble 0 is the highest: n = 0 shifts by 60, n = 15 by 0.
            text += kHex[(word >> (60 - 4 * n)) & 0xF];
        }
    };
    put(hi, 0, 8);
    text += '-';
    put(hi, 8, 12);
    text += '-';
    put(hi, 12, 16);
    text += '-';
    put(lo, 0, 4);
    text += '-';
    put(lo, 4, 16);
    return text;
}

}  // namespace vr::engine
