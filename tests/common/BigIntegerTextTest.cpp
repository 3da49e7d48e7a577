/*
 * Checks that whole numbers survive the trip from decimal text to BigInteger and back, and that
 * malformed or overlong text is refused with std::invalid_argument. The length limit is taken from
 * BigInteger::kMaxDigits, so the tests follow a change of that constant. BigDecimal and
 * QMBigInteger are held to the same limit.
 */
#include "common/BigDecimal.h"
#include "common/BigInteger.h"
#include "common/CultureInfo.h"
#include "common/QMBigInteger.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

namespace vr {
namespace {

std::string RandomDigits(std::size_t count, std::mt19937& random) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text(count, '0');
    for (char& c : text) {
        c = static_cast<char>('0' + digit(random));
    }
    // A leading zero would be lost in ToString and break the round trip, so the first digit is 1
    // to 9 (a drawn 9 wraps to '1'). count must be at least 1, or front() has nothing to refer to.
    text.front() = static_cast<char>('1' + digit(random) % 9);
    return text;
}

TEST(BigIntegerTextTest, TextRoundTripsExactlyAtEveryLength) {
    std::mt19937 random(17);
    for (std::size_t length : {1u, 18u, 19u, 20u, 38u, 39u, 57u, 999u, 1000u, 1001u, 4099u, 250000u}) {
        const std::string digits = RandomDigits(length, random);
        EXPECT_EQ(BigInteger::Parse(digits).ToString(), digits) << length;
        EXPECT_EQ(BigInteger::Parse("-" + digits).ToString(), "-" + digits) << length;
        EXPECT_EQ(BigInteger::Parse(" +" + digits + "\n").ToString(), digits) << length;
    }
    EXPECT_EQ(BigInteger::Parse("000120").ToString(), "120");
    EXPECT_EQ(BigInteger::Parse("-0").ToString(), "0");
    // The text is 2^64, one more than an unsigned 64-bit integer holds, so the expected value is
    // built as 2^63 * 2.
    EXPECT_EQ(BigInteger::Parse("18446744073709551616"), BigInteger(std::uint64_t{1} << 63) * BigInteger(2));
}

TEST(BigIntegerTextTest, WhiteSpaceOrSignsInsideTheDigitsAreRefused) {
    for (const char* text : {"12 34", "1\t2", "1-2", "1+2", "+-1", "0x10", "1_000", "١٢"}) {
        EXPECT_THROW(BigInteger::Parse(text), std::invalid_argument) << text;
    }
}

TEST(BigIntegerTextTest, TextLongerThanAnyKeptNumberIsRefusedWithAShortMessage) {
    const std::string longest(BigInteger::kMaxDigits, '7');
    EXPECT_EQ(BigInteger::Parse(longest).DecimalDigits(), static_cast<int>(BigInteger::kMaxDigits));

    const std::string tooLong(BigInteger::kMaxDigits + 1, '7');
    for (const std::string& text : {tooLong, "-" + tooLong, tooLong.substr(1) + "x"}) {
        try {
            (void)BigInteger::Parse(text);
            ADD_FAILURE() << "a text of " << text.size() << " characters was read";
        } catch (const std::invalid_argument& error) {
            EXPECT_LT(std::string(error.what()).size(), 200u) << "the message repeats the whole text";
        }
    }
    // kMaxDigits - 1 digits before the point and two after it make kMaxDigits + 1, so decimals
    // count toward the limit too.
    EXPECT_THROW(BigDecimal::Parse(tooLong.substr(2) + ".55", CultureInfo::Invariant()),
                 std::invalid_argument);
    // This call stands outside the try block because it must accept the text; the error is due
    // only when Value() reads it.
    const QMBigInteger stored = QMBigInteger::FromValueString(tooLong);
    try {
        (void)stored.Value();
        ADD_FAILURE() << "a stored text past the limit was read";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("longer than any number"), std::string::npos)
            << error.what();
        EXPECT_LT(std::string(error.what()).size(), 300u);
    }
}

}  // namespace
}  // namespace vr
