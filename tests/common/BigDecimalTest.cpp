/*
 * Pins down a decimal number type that stores an integer mantissa and a power-of-ten exponent. The
 * same value can have several such forms, so most checks compare both fields and not only the
 * printed text. The tests follow values from construction and parsing through arithmetic, division
 * to 50 digits, truncation and conversion to text. Two rules run through them: trailing zeros move
 * into the exponent only when it is not zero, and digits are cut toward zero, never rounded.
 */
#include "common/BigDecimal.h"

#include "common/CultureInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace vr {
namespace {

// Sets the fields directly and so skips the constructor's normalisation. That allows forms such as
// 150 with exponent -3, which the constructor would reduce.
BigDecimal D(const char* mantissa, std::int32_t exponent) {
    BigDecimal value;
    value.Mantissa = BigInteger::Parse(mantissa);
    value.Exponent = exponent;
    return value;
}

// The count must not be negative, as the cast would turn it into a huge size.
std::string Repeat(char c, int n) {
    return std::string(static_cast<std::size_t>(n), c);
}

// Checks both fields because text cannot tell the forms apart: 150 with exponent 0 and 15 with
// exponent 1 both print as 150.
void ExpectRepresentation(const BigDecimal& value, const std::string& mantissa, std::int32_t exponent) {
    EXPECT_EQ(value.Mantissa.ToString(), mantissa);
    EXPECT_EQ(value.Exponent, exponent);
}

TEST(BigDecimalTest, IntegerConversionKeepsTrailingZerosWhileScaledValuesMoveThemIntoTheExponent) {
    const BigDecimal fromInt = 1500;
    ExpectRepresentation(fromInt, "1500", 0);
    EXPECT_EQ(fromInt.ToString(), "1500");

    // 1.5 is held as 15E-1, so the product is 1500E-1. Its exponent is not zero, so both zeros
    // move over and leave 15E1.
    const BigDecimal scaled = BigDecimal(1.5) * 100;
    ExpectRepresentation(scaled, "15", 1);
    EXPECT_EQ(scaled.ToString(), "150");

    const BigDecimal half = BigDecimal(0.5) * 3000;
    ExpectRepresentation(half, "15", 2);
    EXPECT_EQ(half.ToString(), "1500");
}

// Equality and hash look at the stored form, while CompareTo and the ordering operators look at
// the value. Hence a <= b and a >= b both hold here although a == b is false; code that needs
// equal values must use CompareTo.
TEST(BigDecimalTest, EqualityComparesRepresentationWhileOrderingComparesValue) {
    const BigDecimal a = D("150", 0);
    const BigDecimal b = BigDecimal(BigInteger(15), 1);
    EXPECT_FALSE(a == b);
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a.Equals(b));
    EXPECT_EQ(a.CompareTo(b), 0);
    EXPECT_TRUE(a <= b);
    EXPECT_TRUE(a >= b);
    EXPECT_FALSE(a < b);
    EXPECT_EQ(a.ToString(), "150");
    EXPECT_EQ(b.ToString(), "150");
    EXPECT_NE(a.GetHashCode(), b.GetHashCode());
}

TEST(BigDecimalTest, OrderingAlignsExponentsAcrossSigns) {
    EXPECT_LT(BigDecimal(-1.5), BigDecimal(-1));
    EXPECT_LT(BigDecimal(0.25), BigDecimal(1));
    // The left side is 10^30 and the right side is 30 nines, exactly one less. Comparing mantissas
    // without aligning the exponents would give the opposite answer.
    EXPECT_GT(D("1", 30), D("999999999999999999999999999999", 0));
    EXPECT_EQ(D("-2", 1).CompareTo(D("-25", 0)), 1);
}

TEST(BigDecimalTest, ConstructorNormalisesUnlessExponentIsZero) {
    ExpectRepresentation(BigDecimal(BigInteger(0), 5), "0", 0);
    // 15000E-1 is 1500. Stripping three zeros raises the exponent from -1 to 2, whereas the same
    // value given with exponent 0 is left as it stands.
    ExpectRepresentation(BigDecimal(BigInteger(15000), -1), "15", 2);
    ExpectRepresentation(BigDecimal(BigInteger(1500), 0), "1500", 0);
    ExpectRepresentation(BigDecimal(10) * BigDecimal(10), "100", 0);
    // Adding zero brings 1E1 down to the smaller exponent 0, giving 10. The result has exponent 0,
    // so its zero is kept.
    ExpectRepresentation(D("1", 1) + BigDecimal(0), "10", 0);
    ExpectRepresentation(D("15", 1) + BigDecimal(0), "150", 0);
}

TEST(BigDecimalTest, UnaryMinusKeepsRepresentation) {
    const BigDecimal value = -D("1500", 0);
    ExpectRepresentation(value, "-1500", 0);
    // Negation must not normalise, even though this exponent is not zero and the mantissa ends in
    // a zero.
    ExpectRepresentation(-D("150", -3), "-150", -3);
}

TEST(BigDecimalTest, AdditionAndSubtractionAreExact) {
    const BigDecimal big = BigDecimal::Parse("123456789012345678901234567890123456789012345678901234567890");
    // Aligning to exponent -1 extends the 60-digit number to 61 digits. Subtracting it again must
    // leave exactly 5E-1, which a double could not do at this size.
    const BigDecimal sum = big + BigDecimal(0.5);
    EXPECT_EQ(sum.ToStringScientific(), "1234567890123456789012345678901234567890123456789012345678905E-1");
    EXPECT_EQ((sum - big).ToStringScientific(), "5E-1");
    EXPECT_EQ((BigDecimal(1) - BigDecimal(1)).ToStringScientific(), "0E0");
}

struct DivisionCase {
    BigDecimal dividend;
    BigDecimal divisor;
    std::string mantissa;
    std::int32_t exponent;
};

class BigDecimalDivisionTest : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(BigDecimalDivisionTest, KeepsFiftySignificantDigitsTruncated) {
    const DivisionCase& c = GetParam();
    ExpectRepresentation(c.dividend / c.divisor, c.mantissa, c.exponent);
}

// 2/3 ends in 6 and not 7 because digits are cut. 100/3 also has 50 digits, two of them before the
// point, hence exponent -48. Exact results lose their zeros, so 1000/10 is 1E2. In the last case
// the integer quotient already has 80 digits, and all of them are kept.
INSTANTIATE_TEST_SUITE_P(Cases, BigDecimalDivisionTest,
                         ::testing::Values(DivisionCase{1, 3, Repeat('3', 50), -50},
                                           DivisionCase{2, 3, Repeat('6', 50), -50},
                                           DivisionCase{100, 3, Repeat('3', 50), -48},
                                           DivisionCase{10, 4, "25", -1}, DivisionCase{1000, 10, "1", 2},
                                           DivisionCase{0, 7, "0", 0},
                                           DivisionCase{-1, 3, "-" + Repeat('3', 50), -50},
                                           DivisionCase{BigDecimal::Parse("1" + Repeat('0', 80)), 7,
                                                        "1428571428571428571428571428571428571428"
                                                        "5714285714285714285714285714285714285714",
                                                        0}));

TEST(BigDecimalTest, DivisionByZeroFails) {
    EXPECT_THROW(BigDecimal(7) / BigDecimal(0), std::domain_error);
}

TEST(BigDecimalTest, ThirdTimesThreeIsFiftyNinesAndFloorsToZero) {
    // A third is 50 threes, so three times that is 50 nines with exponent -50. It stays just below
    // 1, and cutting the fraction gives 0.
    const BigDecimal product = (BigDecimal(1) / BigDecimal(3)) * 3;
    ExpectRepresentation(product, Repeat('9', 50), -50);
    ExpectRepresentation(product.Floor(), "0", 0);
    EXPECT_EQ(product.ToString(), "0");
    // Digits must be counted exactly. As a double, a run of 50 or even 16 nines rounds up to the
    // next power of ten, so a count taken from its logarithm would be one too high.
    EXPECT_EQ(BigDecimal::NumberOfDigits(BigInteger::Parse(Repeat('9', 50))), 50);
    EXPECT_EQ(BigDecimal::NumberOfDigits(BigInteger::Parse(Repeat('9', 16))), 16);
    EXPECT_EQ(BigDecimal::NumberOfDigits(BigInteger::Parse("1" + Repeat('0', 49))), 50);
    EXPECT_EQ(BigDecimal::NumberOfDigits(BigInteger(-1234)), 4);
}

struct DoubleCase {
    double value;
    std::string mantissa;
    std::int32_t exponent;
};

class BigDecimalFromDoubleTest : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(BigDecimalFromDoubleTest, StopsAtFirstPowerOfTenWithoutFraction) {
    const DoubleCase& c = GetParam();
    ExpectRepresentation(BigDecimal(c.value), c.mantissa, c.exponent);
}

// 0.1 becomes 1E-1 and not the long binary expansion of the double, because scaling stops at the
// first power of ten that leaves no fraction. A third stops after 16 digits. 1e20 has no fraction
// to begin with, so its exponent is 0 and its zeros stay.
INSTANTIATE_TEST_SUITE_P(Cases, BigDecimalFromDoubleTest,
                         ::testing::Values(DoubleCase{0.1, "1", -1}, DoubleCase{2.5, "25", -1},
                                           DoubleCase{1.1, "11", -1}, DoubleCase{123.456, "123456", -3},
                                           DoubleCase{1.0 / 3.0, Repeat('3', 16), -16},
                                           DoubleCase{2.0, "2", 0}, DoubleCase{-2.5, "-25", -1},
                                           DoubleCase{0.0, "0", 0},
                                           DoubleCase{1e20, "100000000000000000000", 0}));

TEST(BigDecimalTest, NonFiniteDoubleFailsWithOverflow) {
    EXPECT_THROW(BigDecimal(std::numeric_limits<double>::quiet_NaN()), std::overflow_error);
    EXPECT_THROW(BigDecimal(std::numeric_limits<double>::infinity()), std::overflow_error);
}

TEST(BigDecimalTest, TinyDoubleConvertsToItsExactValueInsteadOfFailing) {
    const BigDecimal tiny(1e-300);
    EXPECT_GT(tiny, BigDecimal(0));
    // Compares the ratio with 1, since an absolute tolerance would accept even zero for a number
    // this small.
    EXPECT_NEAR(static_cast<double>(tiny) / 1e-300, 1.0, 1e-15);
}

TEST(BigDecimalTest, ConvertsToDoubleFloatIntegerAndLong) {
    EXPECT_DOUBLE_EQ(static_cast<double>(D("25", -1)), 2.5);
    EXPECT_FLOAT_EQ(static_cast<float>(D("-125", -2)), -1.25f);
    EXPECT_DOUBLE_EQ(static_cast<double>(D("15", 1)), 150.0);
    EXPECT_EQ(static_cast<BigInteger>(D("15", 1)).ToString(), "150");
    // Conversion to an integer cuts toward zero, so -1.5 gives -1.
    EXPECT_EQ(static_cast<BigInteger>(D("-15", -1)).ToString(), "-1");
    EXPECT_EQ(static_cast<BigInteger>(D("1234", -2)).ToString(), "12");
    EXPECT_EQ(static_cast<std::int64_t>(D("9223372036854775807", 0)),
              std::numeric_limits<std::int64_t>::max());
    // One above the largest 64-bit value must throw and not wrap. 1E19 has a tiny mantissa but is
    // also too large, so the range check has to include the exponent.
    EXPECT_THROW(static_cast<std::int64_t>(D("9223372036854775808", 0)), std::overflow_error);
    EXPECT_THROW(static_cast<std::int64_t>(D("1", 19)), std::overflow_error);
}

// The argument is the number of leading digits to keep, and the digits dropped are counted in the
// exponent: 129 cut to two digits is 12E1. Keeping none gives a plain zero.
TEST(BigDecimalTest, TruncateDropsLeastSignificantDigitsTowardZero) {
    ExpectRepresentation(BigDecimal(123456).Truncate(3), "123", 3);
    ExpectRepresentation(BigDecimal(-123456).Truncate(3), "-123", 3);
    ExpectRepresentation(BigDecimal(129).Truncate(2), "12", 1);
    ExpectRepresentation(BigDecimal(5).Truncate(0), "0", 0);
    const BigDecimal original = 123456;
    (void)original.Truncate(2);
    // Truncate returns a new value, so the number it was called on keeps all its digits.
    ExpectRepresentation(original, "123456", 0);
}

struct FloorCase {
    BigDecimal value;
    std::string mantissa;
    std::int32_t exponent;
};

class BigDecimalFloorTest : public ::testing::TestWithParam<FloorCase> {};

TEST_P(BigDecimalFloorTest, KeepsIntegerDigitsTruncatedTowardZero) {
    ExpectRepresentation(GetParam().value.Floor(), GetParam().mantissa, GetParam().exponent);
}

// Despite the name, negative values move toward zero: -1.5 gives -1, not -2. A value whose
// exponent is zero or more has no fraction and comes back in the same form, so 15E1 does not turn
// into 150.
INSTANTIATE_TEST_SUITE_P(Cases, BigDecimalFloorTest,
                         ::testing::Values(FloorCase{D("1234", -2), "12", 0}, FloorCase{D("5", -1), "0", 0},
                                           FloorCase{D("5", -2), "0", 0}, FloorCase{D("-15", -1), "-1", 0},
                                           FloorCase{D("15", 1), "15", 1},
                                           FloorCase{D("1500", 0), "1500", 0}));

TEST(BigDecimalTest, RemainderKeepsTheMantissaSign) {
    // The remainder is the dropped digits as a whole number: 12.34 gives 34, not 0.34.
    EXPECT_EQ(D("1234", -2).Remainder().ToString(), "34");
    EXPECT_EQ(D("-1234", -2).Remainder().ToString(), "-34");
    EXPECT_EQ(D("1234", 0).Remainder().ToString(), "0");
}

struct TextCase {
    BigDecimal value;
    const char* format;
    std::string text;
};

class BigDecimalTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(BigDecimalTextTest, WritesTheIntegerPartInTheInvariantCulture) {
    EXPECT_EQ(GetParam().value.ToString(GetParam().format, CultureInfo::Invariant()), GetParam().text);
}

// "R" and the empty format cut the fraction, and -0.5 prints as 0 without a minus sign. "N"
// formats group thousands, and the digit after the letter sets the decimals, so 1234.5 with "N2"
// is padded to 1,234.50. There the sign of -0.05 survives, because its digits are shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, BigDecimalTextTest,
    ::testing::Values(TextCase{BigDecimal(0.5), "R", "0"}, TextCase{BigDecimal(-0.5), "R", "0"},
                      TextCase{BigDecimal(-1.5), "R", "-1"}, TextCase{BigDecimal(2.5), "", "2"},
                      TextCase{BigDecimal(-3), "R", "-3"}, TextCase{D("15", 1), "R", "150"},
                      TextCase{BigDecimal(1500), "N0", "1,500"},
                      TextCase{BigDecimal(-1234567), "N", "-1,234,567"},
                      TextCase{BigDecimal(999), "N0", "999"}, TextCase{BigDecimal(1234.5), "N2", "1,234.50"},
                      TextCase{BigDecimal(-0.05), "N2", "-0.05"}));

TEST(BigDecimalTest, UnknownFormatLetterFails) {
    EXPECT_THROW((void)BigDecimal(1).ToString("X", CultureInfo::Invariant()), std::invalid_argument);
}

TEST(BigDecimalTest, ScientificTextShowsMantissaAndExponent) {
    EXPECT_EQ(D("1500", 0).ToStringScientific(), "1500E0");
    EXPECT_EQ(D("15", 1).ToStringScientific(), "15E1");
    EXPECT_EQ(D("-3", -2).ToStringScientific(), "-3E-2");
}

TEST(BigDecimalTest, ParseReadsIntegersWithSignAndWhiteSpace) {
    const BigDecimal parsed = BigDecimal::Parse("1500");
    ExpectRepresentation(parsed, "1500", 0);
    EXPECT_EQ(parsed.ToString(), "1500");
    ExpectRepresentation(BigDecimal::Parse("-42"), "-42", 0);
    ExpectRepresentation(BigDecimal::Parse("  +7 "), "7", 0);
    // Read as 250E-2 and then reduced to 25E-1, while the integer 1500 above keeps its zeros
    // because its exponent is 0.
    ExpectRepresentation(BigDecimal::Parse("2.50"), "25", -1);
}

TEST(BigDecimalTest, ParseOfTextThatIsNotANumberFails) {
    // Group separators are refused, so text written with "N0", such as 1,500, cannot be read back.
    // A lone sign, a doubled sign and exponent notation fail as well.
    for (const char* text : {"", "   ", "12a", "--5", "1,500", "-", "1e5"}) {
        EXPECT_THROW(BigDecimal::Parse(text), std::invalid_argument) << text;
    }
}

}  // namespace
}  // namespace vr
