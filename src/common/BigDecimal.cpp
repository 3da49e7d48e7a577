/*
 * Does decimal arithmetic on a big integer mantissa and a power of ten. Sums, products, quotients
 * and parsed text are built through the two-argument constructor, which normalises the pair and,
 * when AlwaysTruncate is set, cuts it to Precision digits. Operations on two numbers first bring
 * both mantissas to one exponent, scaling up the one with the larger exponent so that no digit is
 * lost. Text output starts from the truncated integer part and takes fraction digits from the
 * remainder of the mantissa. Precision and AlwaysTruncate are shared static settings, so changing
 * them affects later results everywhere.
 */
#include "common/BigDecimal.h"

#include "common/CultureInfo.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace vr {

namespace {

BigInteger ScaledByPow10(const BigInteger& value, std::int64_t exponent) {
    return BigInteger::Scaled(value, static_cast<int>(exponent));
}

// Exact decimal value of a finite double: x = m × 2^e = m × 5^-e × 10^e.
BigDecimal ExactFromDouble(double x) {
    int exp2 = 0;
    const double fraction = std::frexp(x, &exp2);
    // frexp gives a fraction in [0.5, 1), so 53 more bits make it a whole number without rounding.
    // For 0.5 the mantissa is 2^52 and exp2 becomes -53, giving 2^52 × 5^53 × 10^-53.
    BigInteger mantissa = BigInteger::FromDouble(std::ldexp(fraction, 53));
    exp2 -= 53;
    if (exp2 >= 0) {
        return BigDecimal(mantissa * BigInteger::Pow(2, static_cast<unsigned>(exp2)), 0);
    }
    return BigDecimal(mantissa * BigInteger::Pow(5, static_cast<unsigned>(-exp2)), exp2);
}

}  // namespace

BigDecimal::BigDecimal(BigInteger mantissa, std::int32_t exponent)
    : Mantissa(std::move(mantissa)), Exponent(exponent) {
    Normalize();
    // Truncate edits the fields of a copy and never comes back through this constructor, so there
    // is no recursion.
    if (AlwaysTruncate)
        *this = Truncate();
}

BigDecimal::BigDecimal(double value) {
    BigInteger mantissa = BigInteger::FromDouble(value);
    std::int32_t exponent = 0;
    double scale = 1.0;
    // Adds one decimal place per turn until the scaled value is whole: 1.25 goes through 1, 12 and
    // 125 and ends as (125, -2). A non-finite value has already thrown in FromDouble above.
    while (value * scale - mantissa.ToDouble() != 0.0) {
        scale *= 10.0;
        --exponent;
        // A tiny value runs the scale out of range before its digits end;
        // take its exact decimal value instead of failing.
        if (!std::isfinite(value * scale)) {
            *this = ExactFromDouble(value);
            return;
        }
        mantissa = BigInteger::FromDouble(value * scale);
    }
    *this = BigDecimal(std::move(mantissa), exponent);
}

BigDecimal::operator double() const {
    return Mantissa.ToDouble() * std::pow(10.0, static_cast<double>(Exponent));
}

BigDecimal::operator BigInteger() const {
    // A positive exponent appends zeros, a negative one cuts digits toward zero: (-157, -1)
    // becomes -15.
    if (Exponent >= 1)
        return ScaledByPow10(Mantissa, Exponent);
    if (Exponent == 0)
        return Mantissa;
    return BigInteger::DividedByPow10(Mantissa, -static_cast<int>(Exponent));
}

BigDecimal::operator std::int64_t() const {
    return static_cast<BigInteger>(*this).ToInt64();
}

BigDecimal operator+(const BigDecimal& left, const BigDecimal& right) {
    // The operand with the larger exponent is scaled down to the smaller one, which keeps the sum
    // exact: 2 + 1.5 is (2, 0) + (15, -1), so 2 × 10 + 15 gives (35, -1).
    if (left.Exponent > right.Exponent) {
        return BigDecimal(
            BigInteger::ScaledSum(left.Mantissa, left.Exponent - right.Exponent, right.Mantissa),
            right.Exponent);
    }
    return BigDecimal(BigInteger::ScaledSum(right.Mantissa, right.Exponent - left.Exponent, left.Mantissa),
                      left.Exponent);
}

BigDecimal operator-(const BigDecimal& left, const BigDecimal& right) {
    return left + (-right);
}

// Fills the fields directly, so it neither normalises nor truncates; the exponent stays as it was.
BigDecimal BigDecimal::operator-() const {
    BigDecimal result;
    result.Mantissa = -Mantissa;
    result.Exponent = Exponent;
    return result;
}

BigDecimal operator*(const BigDecimal& left, const BigDecimal& right) {
    return BigDecimal(left.Mantissa * right.Mantissa, left.Exponent + right.Exponent);
}

BigDecimal operator/(const BigDecimal& dividend, const BigDecimal& divisor) {
    if (divisor.Mantissa.IsZero())
        throw std::domain_error("BigDecimal: division by zero");
    // k is the number of zeros appended to the dividend so that the quotient has at least
    // Precision digits. With Precision 50, 1 / 3 gets k = 50 and yields fifty threes with exponent
    // -50. A zero dividend needs no scaling.
    std::int32_t k = 0;
    if (!dividend.Mantissa.IsZero()) {
        k = BigDecimal::Precision -
            (BigDecimal::NumberOfDigits(dividend.Mantissa) - BigDecimal::NumberOfDigits(divisor.Mantissa));
        // ScaledQuotient refuses a negative k. A dividend longer than the divisor by more than
        // Precision digits is divided unscaled, so its quotient keeps the extra digits.
        if (k < 0)
            k = 0;
    }
    return BigDecimal(BigInteger::ScaledQuotient(dividend.Mantissa, k, divisor.Mantissa),
                      dividend.Exponent - divisor.Exponent - k);
}

std::int32_t BigDecimal::GetHashCode() const noexcept {
    // Unsigned arithmetic lets the product wrap without undefined behaviour.
    const auto hash = static_cast<std::uint32_t>(Mantissa.GetHashCode()) * 397u;
    return static_cast<std::int32_t>(hash ^ static_cast<std::uint32_t>(Exponent));
}

int BigDecimal::CompareTo(const BigDecimal& other) const {
    // With equal exponents the mantissas decide. Otherwise the side with the larger exponent is
    // scaled up first: (15, 1) against (150, 0) compares 150 with 150 and returns 0.
    if (Exponent == other.Exponent)
        return BigInteger::Compare(Mantissa, other.Mantissa);
    if (Exponent > other.Exponent) {
        return BigInteger::Compare(
            ScaledByPow10(Mantissa, static_cast<std::int64_t>(Exponent) - other.Exponent), other.Mantissa);
    }
    return BigInteger::Compare(
        Mantissa, ScaledByPow10(other.Mantissa, static_cast<std::int64_t>(other.Exponent) - Exponent));
}

void BigDecimal::Normalize() {
    // Whole numbers keep their zeros, so 150 stays (150, 0).
    if (Exponent == 0)
        return;
    // Zero must leave here, because it is divisible by 10 forever and the loop below would not
    // end.
    if (Mantissa.IsZero()) {
        Exponent = 0;
        return;
    }
    while (Mantissa.IsDivisibleBy10()) {
        Mantissa.DivideExactBy10();
        ++Exponent;
    }
}

BigDecimal BigDecimal::Truncate(std::int32_t precision) const {
    BigDecimal copy = *this;
    // Trailing zeros move into the exponent first, so they do not count as significant digits.
    copy.Normalize();
    if (!copy.Mantissa.IsZero()) {
        const std::int32_t digits = NumberOfDigits(copy.Mantissa);
        if (digits > precision) {
            // Dropping all surplus digits at once truncates exactly as
            // dropping them one by one.
            const std::int32_t drop = digits - precision;
            copy.Mantissa = BigInteger::DividedByPow10(copy.Mantissa, drop);
            copy.Exponent += drop;
        }
    }
    // The cut can expose new trailing zeros: 10009 cut to 3 digits is (100, 2), which becomes (1,
    // 4).
    copy.Normalize();
    return copy;
}

BigDecimal BigDecimal::Floor() const {
    // Digit count plus exponent is the number of digits before the decimal point: (12345, -2)
    // keeps 3 and gives 123. The cut goes toward zero, so -1.5 gives -1. For 0.05 the count is -1,
    // which drops everything and leaves 0.
    return Truncate(NumberOfDigits(Mantissa) + Exponent);
}

BigInteger BigDecimal::Remainder() const {
    return BigInteger::RemainderByPow10(Mantissa, std::abs(Exponent));
}

std::int32_t BigDecimal::NumberOfDigits(const BigInteger& value) {
    // Zero counts as no digits here, while DecimalDigits reports 1 for it.
    return value.IsZero() ? 0 : value.DecimalDigits();
}

std::string BigDecimal::ToString() const {
    return ToString("R", CultureInfo::Current());
}

std::string BigDecimal::ToString(std::string_view format) const {
    return ToString(format, CultureInfo::Current());
}

std::string BigDecimal::ToString(std::string_view format, const CultureInfo& provider) const {
    if (format.empty())
        format = "R";
    const char letter = format.front();
    int fractionDigits = 0;
    if (format.size() > 1) {
        char* end = nullptr;
        const std::string count(format.substr(1));
        const long parsed = std::strtol(count.c_str(), &end, 10);
        // The count must be the whole rest of the format and lie in 0 to 99, so "N2x" is refused.
        if (end == count.c_str() || *end != '\0' || parsed < 0 || parsed > 99)
            throw std::invalid_argument("BigDecimal: unknown format \"" + std::string(format) + "\"");
        fractionDigits = static_cast<int>(parsed);
    }
    const BigInteger integerPart = static_cast<BigInteger>(*this);
    switch (letter) {
        case 'R':
        case 'r':
        case 'D':
        case 'd':
        case 'G':
        case 'g':
            return provider.FormatInteger(integerPart.AbsDigits(), integerPart.Sign() < 0, false);
        case 'N':
        case 'n':
            break;
        default:
            throw std::invalid_argument("BigDecimal: unknown format \"" + std::string(format) + "\"");
    }
    if (fractionDigits == 0)
        return provider.FormatInteger(integerPart.AbsDigits(), integerPart.Sign() < 0, true);

    std::string fraction;
    if (Exponent < 0) {
        // The remainder loses its leading zeros as an integer, so they are put back: 1.05 is (105,
        // -2), its remainder "5" is padded to "05", and "N1" then shows the digit 0.
        fraction = Remainder().AbsDigits();
        const auto places = static_cast<std::size_t>(-static_cast<std::int64_t>(Exponent));
        if (fraction.size() < places)
            fraction.insert(0, places - fraction.size(), '0');
    }
    // Cuts surplus digits without rounding, or fills up with zeros when there are too few.
    fraction.resize(static_cast<std::size_t>(fractionDigits), '0');
    // The sign comes from the mantissa, since the integer part of -0.5 is 0 and has lost it.
    std::string text = provider.FormatInteger(integerPart.AbsDigits(), Mantissa.Sign() < 0, true);
    text += provider.DecimalSeparator();
    text += fraction;
    return text;
}

std::string BigDecimal::ToStringScientific() const {
    // Writes the stored pair as it is, without moving a decimal point: (15, 1) gives "15E1".
    return Mantissa.ToString() + "E" + std::to_string(Exponent);
}

BigDecimal BigDecimal::Parse(std::string_view value) {
    return Parse(value, CultureInfo::Current());
}

BigDecimal BigDecimal::Parse(std::string_view value, const CultureInfo& provider) {
    bool negative = false;
    const std::string_view body = provider.StripSign(value, negative);
    // The culture's separator is tried first; "." is looked for only when that one is absent.
    std::size_t point = body.find(provider.DecimalSeparator());
    std::size_t pointSize = provider.DecimalSeparator().size();
    if (point == std::string_view::npos) {
        point = body.find('.');
        pointSize = 1;
    }
    try {
        if (point == std::string_view::npos)
            return BigDecimal(BigInteger::FromDigits(body, negative), 0);
        const std::string_view whole = body.substr(0, point);
        const std::string_view fraction = body.substr(point + pointSize);
        // The limit also keeps the fraction's length well within the 32-bit exponent.
        if (fraction.size() > 100000)
            throw std::invalid_argument("a fraction of " + std::to_string(fraction.size()) + " digits");
        // Joining both sides of the point turns "1.50" into 150 with exponent -2, normalised to
        // (15, -1). Either side may be empty, but not both, and a second point fails the digit
        // check in FromDigits.
        const std::string digits = std::string(whole) + std::string(fraction);
        return BigDecimal(BigInteger::FromDigits(digits, negative),
                          -static_cast<std::int32_t>(fraction.size()));
    } catch (const std::invalid_argument& error) {
        // The digits' own message, which shows a long text only in part.
        throw std::invalid_argument(std::string("BigDecimal: not a number: ") + error.what());
    }
}

}  // namespace vr
