/*
 * Covers the numeric helpers at the edges where plain C++ conversions or signed arithmetic would
 * be undefined: halves, out-of-range values, NaN and overflow. The 64-bit and 32-bit conversions
 * answer bad input differently, so they cannot be swapped for one another.
 */
#include "common/CheckedMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vr {
namespace {

TEST(CheckedMath, RoundsHalvesToTheEvenNeighbour) {
    const struct {
        double in;
        std::int64_t out;
    } cases[] = {{2.5, 2},    {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.4999, 2},
                 {2.5001, 3}, {0.5, 0}, {-0.5, 0},  {7.0, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundHalfEvenToInt64(c.in), c.out) << c.in;
        EXPECT_EQ(RoundHalfEvenToInt32(c.in), static_cast<std::int32_t>(c.out)) << c.in;
    }
}

TEST(CheckedMath, OutOfRangeOrNaNGivesTheLargest64BitValue) {
    EXPECT_EQ(RoundHalfEvenToInt64(9.3e18), kMaxInt64);
    // A value below the range also gives the largest value, not the smallest. Callers cannot tell
    // the direction of the overflow from the result.
    EXPECT_EQ(RoundHalfEvenToInt64(-9.3e18), kMaxInt64);
    // This is 2^63, one past kMaxInt64. Its negative below is exactly the smallest 64-bit value
    // and so converts normally.
    EXPECT_EQ(RoundHalfEvenToInt64(9223372036854775808.0), kMaxInt64);
    EXPECT_EQ(RoundHalfEvenToInt64(std::numeric_limits<double>::quiet_NaN()), kMaxInt64);
    EXPECT_EQ(RoundHalfEvenToInt64(std::numeric_limits<double>::infinity()), kMaxInt64);
    EXPECT_EQ(RoundHalfEvenToInt64(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

TEST(CheckedMath, Int32ConversionsClampAndReadNaNAsZero) {
    EXPECT_EQ(FloorToInt32(3e10), kMaxInt32);
    EXPECT_EQ(CeilToInt32(-3e10), kMinInt32);
    EXPECT_EQ(CeilToInt32(2.01), 3);
    EXPECT_EQ(FloorToInt32(-0.5), -1);
    EXPECT_EQ(RoundHalfEvenToInt32(std::nan("")), 0);
}

TEST(CheckedMath, WrappingArithmeticIsTwosComplement) {
    EXPECT_EQ(WrapAdd32(kMaxInt32, 1), kMinInt32);
    EXPECT_EQ(WrapSub32(kMinInt32, 1), kMaxInt32);
    EXPECT_EQ(WrapMul32(65536, 65536), 0);
    // The true product is 2147534622; less 2^32 = 4294967296 that leaves -2147432674.
    EXPECT_EQ(WrapMul32(46341, 46342), -2147432674);
}

TEST(CheckedMath, SaturatingAddGivesTheLargestValueOnOverflow) {
    EXPECT_EQ(SaturatingAdd64(kMaxInt64, 1), kMaxInt64);
    // Underflow gives the largest value too, so this is not a clamp to the nearer end.
    EXPECT_EQ(SaturatingAdd64(std::numeric_limits<std::int64_t>::min(), -1), kMaxInt64);
    EXPECT_EQ(SaturatingAdd64(40, 2), 42);
}

}  // namespace
}  // namespace vr
