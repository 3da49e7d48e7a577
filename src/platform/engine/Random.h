#pragma once

#include <cstdint>
#include <string>

namespace vr::engine {

// The game's random source: a 64-bit Mersenne Twister with its own draw
// methods, so a seed gives the same draws on every platform and standard
// library. Game() is the one process-wide source; --seed seeds it, otherwise
// it is seeded from the device at first use. Not thread-safe: game logic runs
// on the main thread only.
class Random {
public:
    explicit Random(std::uint64_t seed);

    // The game's source.
    static Random& Game();

    // A seed taken from the device's entropy source.
    static std::uint64_t DeviceSeed();

    void Seed(std::uint64_t seed);
    std::uint64_t CurrentSeed() const { return seed_; }

    // Uniform over all 64-bit values.
    std::uint64_t Next();

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    std::int64_t Range64(std::int64_t minInclusive, std::int64_t maxExclusive);

    // Uniform in [minInclusive, maxInclusive]; minInclusive when max < min.
    int RangeInclusive(int minInclusive, int maxInclusive);

    // Uniform in [0, 1).
    float Value();
    double NextDouble();

    // Uniform in [min, max); min when max <= min.
    float RangeFloat(float min, float max);

    // A version-4 GUID as lower-case hyphenated text of 36 characters.
    std::string NewGuid();

private:
    // Uniform in [0, bound], without modulo bias.
    std::uint64_t UpTo(std::uint64_t bound);

    std::uint64_t seed_ = 0;
    std::uint64_t state_[312];
    int index_ = 312;
};

}  // namespace vr::engine
