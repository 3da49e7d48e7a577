/*
 * Checks a seeded random source: its raw draws against the standard library's generator, and the
 * bounds of the integer, float and GUID draws built on them. The seeds are fixed, so a run that
 * passes once passes again.
 */
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <set>

namespace vr::engine {
namespace {

TEST(RandomTest, RawDrawsMatchTheStandardMersenneTwister) {
    Random source(20240611);
    std::mt19937_64 reference(20240611);
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(source.Next(), reference()) << "draw " << i;
    }
}

TEST(RandomTest, SameSeedGivesSameDrawsAndReseedingRestartsThem) {
    Random a(7);
    Random b(7);
    std::vector<int> first;
    for (int i = 0; i < 50; ++i) {
        first.push_back(a.Range(0, 1000));
        EXPECT_EQ(first.back(), b.Range(0, 1000));
    }
    // Reseeding has to discard all progress, so draw 51 equals draw 1.
    a.Seed(7);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(a.Range(0, 1000), first[i]);
    }
}

TEST(RandomTest, ExclusiveRangeNeverReachesItsMaximum) {
    Random source(1);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        int v = source.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // Comparing the whole set shows that each of the five values turns up, not just that the
    // bounds hold.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
}

TEST(RandomTest, InclusiveRangeReachesBothEnds) {
    Random source(2);
    std::set<int> seen;
    for (int i = 0; i < 5000; ++i) {
        seen.insert(source.RangeInclusive(1, 4));
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4}));
}

TEST(RandomTest, EmptyAndExtremeRangesStayInBounds) {
    Random source(3);
    EXPECT_EQ(source.Range(5, 5), 5);
    // A range with no values, whether empty or reversed, gives its minimum instead of failing.
    EXPECT_EQ(source.Range(5, 2), 5);
    EXPECT_EQ(source.RangeInclusive(5, 4), 5);
    EXPECT_EQ(source.RangeInclusive(9, 9), 9);
    for (int i = 0; i < 1000; ++i) {
        // This span holds 2^32 values, a count that wraps to 0 in 32 bits, so the width has to be
        // computed in a wider type.
        int v = source.RangeInclusive(INT32_MIN, INT32_MAX);
        (void)v;
        int w = source.Range(INT32_MIN, INT32_MAX);
        ASSERT_LT(w, INT32_MAX);
    }
}

TEST(RandomTest, FloatDrawsStayInTheirHalfOpenRange) {
    Random source(4);
    for (int i = 0; i < 10000; ++i) {
        float v = source.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LT(v, 1.0f);
        double d = source.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
        float r = source.RangeFloat(-1.5f, 2.5f);
        ASSERT_GE(r, -1.5f);
        // Scaling a value just below 1 can round up to the maximum in float arithmetic, which is
        // why the upper end is checked over many draws.
        ASSERT_LT(r, 2.5f);
    }
    EXPECT_EQ(source.RangeFloat(3.0f, 3.0f), 3.0f);
}

TEST(RandomTest, GuidIsLowerCaseHyphenatedVersionFourText) {
    Random source(5);
    // The third group starts with the version digit 4, and the fourth with 8, 9, a or b, which
    // marks the variant.
    const std::regex form("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string guid = source.NewGuid();
        ASSERT_EQ(guid.size(), 36u);
        ASSERT_TRUE(std::regex_match(guid, form)) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 200u);
    // Identifiers come from the seeded draws alone, so equal seeds give equal identifiers.
    EXPECT_EQ(Random(9).NewGuid(), Random(9).NewGuid());
}

}  // namespace
}  // namespace vr::engine
