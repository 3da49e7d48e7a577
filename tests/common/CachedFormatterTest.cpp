/*
 * Pins down how CachedFormatter keeps texts by number and width, when it evicts, and what the
 * shared VaultreachNumberFormatter hands out. The cache tests wrap a counting formatter, so a call
 * count that stays put proves a hit and a rising one proves a miss. Find looks without formatting,
 * which lets a test ask what is cached without changing it. The last two tests use the real
 * formatters of the process-wide instance instead.
 */
#include "common/CachedFormatter.h"

#include "NumberFormatTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vr {
namespace {

// Counts calls and writes the flag into the text, so a test can see which
// request produced a cached text.
class CountingFormatter final : public IVaultreachNumberFormatter<int> {
public:
    explicit CountingFormatter(int& calls) : calls_(calls) {}
    std::string Format(const int& number, std::int32_t width, bool flag) override {
        // Counted before the throw, so a failed attempt shows up in the count as well.
        ++calls_;
        if (number < 0)
            throw std::out_of_range("no text");
        return std::to_string(number) + "/" + std::to_string(width) + (flag ? "/set" : "/clear");
    }

private:
    int& calls_;
};

class CachedFormatterTest : public ::testing::Test {
protected:
    int calls = 0;
    // The cache takes ownership of the formatter, so tests read the count through calls, which the
    // formatter holds by reference. calls is declared first and therefore outlives the cache. The
    // 100 is the limit that the eviction tests below run into.
    CachedFormatter<int> cache{std::make_unique<CountingFormatter>(calls), 100};
};

TEST_F(CachedFormatterTest, FirstFlagForANumberAndWidthDecidesLaterTexts) {
    EXPECT_EQ(cache.Format(5, 5, true), "5/5/set");
    EXPECT_EQ(cache.Format(5, 5, false), "5/5/set");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(cache.Format(5, 6, false), "5/6/clear");
    EXPECT_EQ(calls, 2);
}

TEST_F(CachedFormatterTest, HundredAndFirstNumberAtOneWidthEvictsTheFirst) {
    for (int n = 0; n < 100; ++n)
        cache.Format(n, 5, true);
    EXPECT_NE(cache.Find(0, 5), nullptr);
    cache.Format(100, 5, true);
    EXPECT_EQ(cache.Find(0, 5), nullptr);
    EXPECT_NE(cache.Find(1, 5), nullptr);
    EXPECT_NE(cache.Find(100, 5), nullptr);
    const int before = calls;
    // Formatting 0 again with the other flag gives "/clear", which shows that the evicted text and
    // its first flag are both forgotten.
    EXPECT_EQ(cache.Format(0, 5, false), "0/5/clear");
    EXPECT_EQ(calls, before + 1);
}

TEST_F(CachedFormatterTest, EvictionTakesTheOldestNumberAddedAtAnyWidth) {
    cache.Format(7, 4, true);
    cache.Format(1000, 6, true);
    // These are 10 to 109, exactly 100 numbers at width 5. With 7 and 1000 the cache now holds 102
    // numbers and has evicted none, so the limit is counted per width and not over the whole
    // cache.
    for (int n = 0; n < 100; ++n)
        cache.Format(n + 10, 5, true);
    EXPECT_NE(cache.Find(7, 4), nullptr);
    cache.Format(500, 5, true);
    // The oldest addition was 7 at width 4; width 5 keeps all 101 numbers.
    EXPECT_EQ(cache.Find(7, 4), nullptr);
    EXPECT_NE(cache.Find(1000, 6), nullptr);
    EXPECT_NE(cache.Find(10, 5), nullptr);
    // The next in order of adding is 1000 at width 6, so it goes before 10, although width 5 is
    // the one that is over its limit.
    cache.Format(501, 5, true);
    EXPECT_EQ(cache.Find(1000, 6), nullptr);
    EXPECT_NE(cache.Find(10, 5), nullptr);
}

TEST_F(CachedFormatterTest, EvictedNumberLeavesEveryWidth) {
    cache.Format(3, 4, true);
    cache.Format(3, 8, true);
    for (int n = 0; n < 100; ++n)
        cache.Format(n + 10, 5, true);
    // The 101st number at width 5 pushes out 3, the oldest, and both of its texts must go with it.
    cache.Format(999, 5, true);
    EXPECT_EQ(cache.Find(3, 4), nullptr);
    EXPECT_EQ(cache.Find(3, 8), nullptr);
}

TEST_F(CachedFormatterTest, FormatterErrorReachesTheCallerAndCachesNothing) {
    EXPECT_THROW(cache.Format(-1, 5, true), std::out_of_range);
    EXPECT_EQ(cache.Find(-1, 5), nullptr);
    EXPECT_THROW(cache.Format(-1, 5, true), std::out_of_range);
    // Two calls for two requests: the error itself is not remembered, and the formatter is asked
    // again.
    EXPECT_EQ(calls, 2);
}

TEST_F(NumberFormatTest, SharedInstanceHandsOutOneCachedFormatterPerType) {
    auto& shared = VaultreachNumberFormatter::Instance();
    EXPECT_EQ(&shared, &VaultreachNumberFormatter::Instance());
    EXPECT_EQ(&shared.cachedIntFormatter(), &shared.cachedIntFormatter());
    EXPECT_EQ(shared.cachedIntFormatter().Format(12345, 5, true), "12.3K");
    EXPECT_EQ(shared.cachedLongFormatter().Format(1000000000000000000, 10, false), "1.0000000a");
    EXPECT_EQ(shared.cachedFloatFormatter().Format(2.5f, 8, false), "2.50");
    EXPECT_EQ(shared.cachedBigIntegerFormatter().Format(BigInteger(123456), 7, true), "123.45K");
    // BigDecimal(BigInteger(15), 2) is 15 * 10^2 = 1500, hence "1.5K".
    EXPECT_EQ(shared.cachedBigDecimalFormatter().Format(BigDecimal(BigInteger(15), 2), 4, false), "1.5K");
    EXPECT_EQ(shared.cachedIntFormatter().Format(1000000, 5, false), "1.00M");
    EXPECT_EQ(shared.cachedIntFormatter().Format(1000000, 5, true), "1.00M");
}

TEST_F(NumberFormatTest, BigDecimalCacheKeepsRepresentationsApart) {
    auto& formatter = VaultreachNumberFormatter::Instance().cachedBigDecimalFormatter();
    BigDecimal plain = 150;
    // 15 * 10^1 equals 150 in value, yet the lookup must miss: the cache key is how the number is
    // held, not what it is worth.
    const BigDecimal scaled(BigInteger(15), 1);
    formatter.Format(plain, 4, true);
    EXPECT_NE(formatter.Find(plain, 4), nullptr);
    EXPECT_EQ(formatter.Find(scaled, 4), nullptr);
}

}  // namespace
}  // namespace vr
