/*
 * Pins the texts that the int, long, big integer, big decimal and float formatters give for a
 * number, a width and a flag that drops zero decimals. Table rows run through FormatWith, which
 * parses the number for the chosen formatter, so one row can hold several formatters to the same
 * text. Further tests cover the culture used for full texts and the suffix arithmetic in
 * NumberFormatSteps, up to the last suffix. The culture is shared static state, so tests that
 * format numbers use the NumberFormatTest fixture, while the pure suffix tests do without it.
 */
#include "NumberFormatTestSupport.h"

#include "common/BigDecimalNumericalFormatter.h"
#include "common/BigIntegerNumericalFormatter.h"
#include "common/FloatFormatter.h"
#include "common/IntFormatter.h"
#include "common/LongFormatter.h"
#include "common/NumberFormatSteps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace vr {
namespace {

enum class Member { Int, Long, BigInteger, BigDecimal };

std::string MemberName(Member member) {
    switch (member) {
        case Member::Int:
            return "Int";
        case Member::Long:
            return "Long";
        case Member::BigInteger:
            return "BigInteger";
        case Member::BigDecimal:
            return "BigDecimal";
    }
    // Reached only by a value outside the enumerators, since the switch returns for the four named
    // ones.
    return "?";
}

// Builds a new formatter on each call, so whatever carries over between calls is static, such as
// the chosen culture. The Int branch parses 64 bits and then narrows without a check, so a row
// that lists Member::Int must hold a number that fits 32 bits.
std::string FormatWith(Member member, const std::string& number, std::int32_t width, bool flag) {
    switch (member) {
        case Member::Int:
            return IntFormatter().Format(static_cast<std::int32_t>(std::stoll(number)), width, flag);
        case Member::Long:
            return LongFormatter().Format(std::stoll(number), width, flag);
        case Member::BigInteger:
            return BigIntegerNumericalFormatter().Format(BigInteger::Parse(number), width, flag);
        case Member::BigDecimal:
            return BigDecimalNumericalFormatter().Format(BigDecimal::Parse(number), width, flag);
    }
    return {};
}

// One number, width and flag with the text that the listed members must agree on. Where the
// formatters differ, the number gets a row per outcome.
struct FormatCase {
    std::vector<Member> members;
    std::string number;
    std::int32_t width;
    bool truncateZeroDecimals;
    std::string expected;
};

// GoogleTest prints a parameter through this operator, so a failing row shows its number, width
// and flag instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const FormatCase& c) {
    return os << c.number << " width " << c.width << (c.truncateZeroDecimals ? " flag set" : " flag clear")
              << " -> " << c.expected;
}

// The three lists follow the range of the number: AllIntegers for 32 bits, Wide for 64 bits, Big
// for anything longer.
const std::vector<Member> AllIntegers{Member::Int, Member::Long, Member::BigInteger, Member::BigDecimal};
const std::vector<Member> Wide{Member::Long, Member::BigInteger, Member::BigDecimal};
const std::vector<Member> Big{Member::BigInteger, Member::BigDecimal};

// NumberFormatTest already derives from testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would bring in a second Test base.
class IntegerMembersTest : public NumberFormatTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(IntegerMembersTest, FormatsAsTheShortFormatSays) {
    const FormatCase& c = GetParam();
    for (const Member member : c.members) {
        EXPECT_EQ(FormatWith(member, c.number, c.width, c.truncateZeroDecimals), c.expected)
            << MemberName(member);
    }
}

// A short text is cut, not rounded: 123456 at width 6 gives 123.4K. The minus sign is not counted,
// so -1234 fits width 5 as -1,234. Decimals are dropped only when they are all zeros, which is why
// 1500000 stays 1.50M while 1000000 becomes 1M. After K, M, B, T and Q the letters start at 10^18,
// one per three digits: 10^93 is (93 - 18) / 3 = 25 steps on, which is z, and 10^96 is the next
// one, aa.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntegerMembersTest,
    ::testing::Values(
        FormatCase{AllIntegers, "999", 4, true, "999"}, FormatCase{AllIntegers, "999", 4, false, "999"},
        FormatCase{AllIntegers, "1000", 4, false, "1.0K"}, FormatCase{AllIntegers, "1000", 4, true, "1K"},
        FormatCase{AllIntegers, "1000", 5, true, "1,000"},
        FormatCase{{Member::Int, Member::Long, Member::BigDecimal}, "123456", 7, true, "123,456"},
        FormatCase{{Member::BigInteger}, "123456", 7, true, "123.45K"},
        FormatCase{{Member::BigInteger}, "123456", 8, true, "123,456"},
        FormatCase{AllIntegers, "12345", 4, true, "12K"}, FormatCase{AllIntegers, "12345", 4, false, "12.K"},
        FormatCase{AllIntegers, "12345", 5, true, "12.3K"},
        FormatCase{AllIntegers, "123456", 6, true, "123.4K"},
        FormatCase{AllIntegers, "1234567", 5, true, "1.23M"},
        FormatCase{AllIntegers, "1500000", 5, true, "1.50M"},
        FormatCase{AllIntegers, "1000000", 5, true, "1M"},
        FormatCase{AllIntegers, "1000000", 5, false, "1.00M"},
        FormatCase{AllIntegers, "1234567", 12, true, "1,234,567"},
        FormatCase{Wide, "9876543210", 7, true, "9.8765B"},
        FormatCase{Wide, "1000000000000", 6, false, "1.000T"},
        FormatCase{Wide, "1000000000000000", 6, false, "1.000Q"},
        FormatCase{Wide, "1000000000000000000", 10, false, "1.0000000a"},
        FormatCase{Wide, "1000000000000000000", 10, true, "1a"},
        FormatCase{Wide, "999999999999999999", 6, false, "999.9Q"},
        FormatCase{Big, "1000000000000000000000", 5, false, "1.00b"},
        FormatCase{Big, "1" + std::string(93, '0'), 5, false, "1.00z"},
        FormatCase{Big, std::string(96, '9'), 5, true, "999z"},
        FormatCase{Big, std::string(96, '9'), 5, false, "999.z"},
        FormatCase{Big, "1" + std::string(96, '0'), 5, false, "1.00aa"},
        FormatCase{Big, "1" + std::string(171, '0'), 4, true, "1az"},
        FormatCase{Big, "1" + std::string(174, '0'), 4, true, "1ba"},
        // The single-precision digit estimate of int and long counts
        // 999,999,999 as ten digits, so it is cut where the exact count fits.
        FormatCase{{Member::Int, Member::Long}, "999999999", 12, true, "999M"},
        FormatCase{{Member::BigInteger}, "999999999", 12, true, "999,999,999"},
        FormatCase{AllIntegers, "-1234", 4, false, "-1.2K"},
        FormatCase{AllIntegers, "-1234", 5, true, "-1,234"},
        FormatCase{AllIntegers, "-1500000", 5, true, "-1.50M"},
        FormatCase{{Member::Int}, "-2147483648", 11, true, "-2.14748364B"},
        FormatCase{{Member::Long}, "-9223372036854775808", 8, true, "-9.22337a"}));

class ZeroTest : public NumberFormatTest, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(ZeroTest, ZeroShowsAsZeroForEveryWidthFromOne) {
    for (const Member member : AllIntegers) {
        for (const bool flag : {true, false}) {
            EXPECT_EQ(FormatWith(member, "0", GetParam(), flag), "0") << MemberName(member);
        }
    }
}

// Range leaves out its end, so the widths run from 1 to 12.
INSTANTIATE_TEST_SUITE_P(Widths, ZeroTest, ::testing::Range(1, 13));

class WidthSweepTest : public NumberFormatTest, public ::testing::WithParamInterface<std::int32_t> {};

// With the flag clear the decimal point stays even when no decimals follow it. If three leading
// digits and a one-letter suffix already fill width 4, that point is the fifth character, hence
// the allowance of one.
TEST_P(WidthSweepTest, ShortTextsFitTheWidthWithTheFlagAndKeepOnlyAPointMoreWithout) {
    const std::int32_t width = GetParam();
    // The largest number here is the 32-bit maximum, so the Int member can take the whole list.
    for (const char* number : {"7", "999", "1000", "12345", "123456", "1234567", "98765432", "2147483647"}) {
        for (const Member member : AllIntegers) {
            for (const bool flag : {true, false}) {
                const std::string text = FormatWith(member, number, width, flag);
                EXPECT_LE(static_cast<std::int32_t>(text.size()), flag ? width : width + 1)
                    << MemberName(member) << " " << number << " -> " << text;
            }
        }
    }
}

// Width 4 is the smallest that holds three leading digits and a suffix, as in 123K; a smaller
// width could not meet the limit for 123456.
INSTANTIATE_TEST_SUITE_P(Widths, WidthSweepTest, ::testing::Range(4, 13));

// The fraction is cut towards zero before formatting, so -0.5 shows as 0 without a minus sign and
// 1234.9 as 1,234.
TEST_F(NumberFormatTest, BigDecimalMemberShowsTheIntegerPart) {
    BigDecimalNumericalFormatter formatter;
    EXPECT_EQ(formatter.Format(BigDecimal(0.5), 5, false), "0");
    EXPECT_EQ(formatter.Format(BigDecimal(-0.5), 5, false), "0");
    // The second argument is a power of ten: 15 with exponent 2 is 1500, and 15 with exponent 17
    // below is 1.5 times 10^18, the first size with a letter suffix.
    EXPECT_EQ(formatter.Format(BigDecimal(BigInteger(15), 2), 4, false), "1.5K");
    EXPECT_EQ(formatter.Format(BigDecimal(1234.9), 8, false), "1,234");
    EXPECT_EQ(formatter.Format(BigDecimal(BigInteger(15), 17), 10, false), "1.5000000a");
}

// Floats in full form are rounded, unlike the cut short forms: 0.125 is exact in binary and goes
// up to 0.13, and 9.999 carries over to 10.00. The two decimals stay even with the flag set.
TEST_F(NumberFormatTest, FloatMemberShowsTwoDecimalsBelowTheWidthsPowerOfTen) {
    FloatFormatter formatter;
    EXPECT_EQ(formatter.Format(2.5f, 8, false), "2.50");
    EXPECT_EQ(formatter.Format(1234.567f, 8, true), "1,234.57");
    EXPECT_EQ(formatter.Format(0.125f, 8, true), "0.13");
    EXPECT_EQ(formatter.Format(9.999f, 8, true), "10.00");
    EXPECT_EQ(formatter.Format(-2.5f, 8, true), "-2.50");
}

TEST_F(NumberFormatTest, FloatMemberCutsLargeNumbersByTheirIntegerDigits) {
    FloatFormatter formatter;
    // The point and the suffix come on top of the width here: width 4 gives the four digits 12.34
    // and then K. The integer members would give 12K for the same number and width.
    EXPECT_EQ(formatter.Format(12345.0f, 4, true), "12.34K");
    EXPECT_EQ(formatter.Format(1000.0f, 3, true), "1K");
    EXPECT_EQ(formatter.Format(1000.0f, 3, false), "1.00K");
    EXPECT_EQ(formatter.Format(10000000.0f, 5, true), "10M");
    EXPECT_EQ(formatter.Format(1e20f, 8, false), "100.000a");
    EXPECT_EQ(formatter.Format(-12345.0f, 4, true), "-12.34K");
    // NaN and the infinities have no digits to count, so they come out as words whatever the
    // width.
    EXPECT_EQ(formatter.Format(std::numeric_limits<float>::quiet_NaN(), 8, true), "NaN");
    EXPECT_EQ(formatter.Format(-std::numeric_limits<float>::infinity(), 8, true), "-Infinity");
}

// German swaps the two separators in full texts, so 12.345 is twelve thousand. Short texts keep
// the point as their decimal mark, as in 12.3K.
TEST_F(NumberFormatTest, GermanDeviceLanguageGroupsFullTextsWithItsSeparatorsOnly) {
    UseDeviceLanguage("German");
    EXPECT_EQ(IntFormatter().Format(12345, 8, true), "12.345");
    EXPECT_EQ(LongFormatter().Format(1234567, 12, true), "1.234.567");
    EXPECT_EQ(BigIntegerNumericalFormatter().Format(BigInteger(12345), 8, true), "12.345");
    EXPECT_EQ(BigDecimalNumericalFormatter().Format(BigDecimal(12345), 8, true), "12.345");
    EXPECT_EQ(FloatFormatter().Format(1234.5f, 8, true), "1.234,50");
    EXPECT_EQ(IntFormatter().Format(12345, 5, true), "12.3K");
    EXPECT_EQ(LongFormatter().Format(1234567, 5, true), "1.23M");
}

TEST_F(NumberFormatTest, UnknownDeviceLanguageFallsBackToTheInvariantCulture) {
    UseDeviceLanguage("NotALanguageName");
    EXPECT_TRUE(IntFormatter::GetCurrentCultureInfo().IsInvariant());
    EXPECT_EQ(IntFormatter().Format(12345, 8, true), "12,345");
    EXPECT_EQ(FloatFormatter().Format(2.5f, 8, true), "2.50");
}

TEST_F(NumberFormatTest, CultureIsChosenOnceUntilReset) {
    EXPECT_EQ(IntFormatter().Format(12345, 8, true), "12,345");
    // Sets the language directly, because UseDeviceLanguage would also reset the formatters and
    // hide the cached culture. The fixture's TearDown puts English back.
    CultureInfo::SetDeviceLanguage("German");
    EXPECT_EQ(IntFormatter().Format(12345, 8, true), "12,345");
    IntFormatter::ResetCurrentCultureInfo();
    EXPECT_EQ(IntFormatter().Format(12345, 8, true), "12.345");
}

// Walks the base 27 numbers, where zero is a grave accent and 1 to 26 are a to z, and skips words
// containing a zero digit. What remains is a to z, aa to zz and so on up to zzzz: 26 + 676 + 17576
// + 456976 = 475254 words, in the order of the suffix index.
TEST(NumberFormatStepsTest, DirectSuffixesMatchTheBase27WalkForEveryIndex) {
    std::int32_t index = 0;
    for (std::int32_t i = 0; i < NumberFormatSteps::PRECOMPUTE_FOUR_CHARACTERS; ++i) {
        const std::string word = NumberFormatSteps::ToBase27AlphaString(i);
        if (word.find('`') != std::string::npos)
            continue;
        // ASSERT ends the test at the first mismatch; with EXPECT one shifted index could report
        // hundreds of thousands of failures.
        ASSERT_EQ(NumberFormatSteps::GetProceduralSuffix(index), word) << "index " << index;
        ++index;
    }
    EXPECT_EQ(index, 475254);
    EXPECT_EQ(index, NumberFormatSteps::ProceduralSuffixCount);
    // After the loop the index equals the count, one past the last valid suffix.
    EXPECT_THROW(NumberFormatSteps::GetProceduralSuffix(index), std::out_of_range);
}

// The second argument of ToBaseNAlphaString is the character for digit zero and the third is the
// base. In base 27 the number 27 has the digits 1 and 0, hence a followed by the accent, and 28
// has 1 and 1, hence aa.
TEST(NumberFormatStepsTest, BaseNAlphaStringWritesGraveAccentForZeroDigits) {
    EXPECT_EQ(NumberFormatSteps::ToBase27AlphaString(0), "`");
    EXPECT_EQ(NumberFormatSteps::ToBase27AlphaString(1), "a");
    EXPECT_EQ(NumberFormatSteps::ToBase27AlphaString(26), "z");
    EXPECT_EQ(NumberFormatSteps::ToBase27AlphaString(27), "a`");
    EXPECT_EQ(NumberFormatSteps::ToBase27AlphaString(28), "aa");
    EXPECT_EQ(NumberFormatSteps::ToBaseNAlphaString(5, '0', 2), "101");
}

TEST(NumberFormatStepsTest, ZeroDecimalsAreDroppedOnlyWithTheFlag) {
    EXPECT_EQ(NumberFormatSteps::CreateNumericalFormat("12", "", "K", true), "12K");
    EXPECT_EQ(NumberFormatSteps::CreateNumericalFormat("12", "", "K", false), "12.K");
    EXPECT_EQ(NumberFormatSteps::CreateNumericalFormat("1", "00", "M", true), "1M");
    // Blank decimals count as zeros, whereas the 05 below holds a nonzero digit and is kept whole.
    EXPECT_EQ(NumberFormatSteps::CreateNumericalFormat("1", "  ", "M", true), "1M");
    EXPECT_EQ(NumberFormatSteps::CreateNumericalFormat("1", "05", "M", true), "1.05M");
}

TEST(NumberFormatStepsTest, LastSuffixIsZzzzAndTheNextGroupIsOutOfRange) {
    // Group 0 has no suffix, groups 1 to 5 are K, M, B, T and Q, and the 475254 letter suffixes
    // fill groups 6 to 475259. The last group g covers lengths 3g + 1 to 3g + 3, so this is its
    // longest number.
    const std::size_t lastLength = 3 * 475259 + 3;
    EXPECT_EQ(NumberFormatSteps::GetSuffixForNumber(std::string(lastLength, '9')), "zzzz");
    EXPECT_THROW(NumberFormatSteps::GetSuffixForNumber(std::string(lastLength + 1, '1')), std::out_of_range);
}

TEST_F(NumberFormatTest, NumberBeyondTheLastSuffixFailsWithOutOfRange) {
    // 10^n has n + 1 digits, so this number is one digit longer than the last group allows.
    const BigInteger huge = BigInteger::Pow10(3 * 475260);
    EXPECT_THROW(BigIntegerNumericalFormatter().Format(huge, 8, true), std::out_of_range);
    // The three leading digits and the four-letter suffix are kept although together they exceed
    // width 4.
    EXPECT_EQ(BigIntegerNumericalFormatter().Format(BigInteger::Pow10(3 * 475260 - 1), 4, true), "100zzzz");
}

}  // namespace
}  // namespace vr
