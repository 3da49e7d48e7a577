#pragma once

// Decimal number of unbounded size: `Mantissa` × 10^`Exponent`. Addition,
// subtraction and multiplication are exact; division keeps `Precision`
// significant digits, truncated. A plain value type.
//
// Every result except unary minus is normalised: trailing mantissa zeros move
// into the exponent unless the exponent is 0, and zero is always (0, 0). So
// one number can have several representations: ordering compares by value,
// while == and the hash compare the representation ((150, 0) != (15, 1)).
//
// Errors reach the caller: division by zero is std::domain_error, a
// non-finite double or a `long` that does not fit is std::overflow_error, a
// text that is not a number is std::invalid_argument.

#include "common/BigInteger.h"

#include <compare>
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace vr {

class CultureInfo;

class BigDecimal {
public:
    // Significant digits kept by division and the default of Truncate.
    static inline std::int32_t Precision = 50;
    // When set, construction truncates to Precision.
    static inline bool AlwaysTruncate = false;

    BigInteger Mantissa;
    std::int32_t Exponent = 0;

    BigDecimal() = default;
    BigDecimal(BigInteger mantissa, std::int32_t exponent);
    template <std::integral I>
    BigDecimal(I value) : Mantissa(value) {}
    BigDecimal(double value);

    explicit operator double() const;
    explicit operator float() const { return static_cast<float>(static_cast<double>(*this)); }
    // Integer part, truncated toward zero.
    explicit operator BigInteger() const;
    // Integer part; std::overflow_error when it does not fit 64 bits.
    explicit operator std::int64_t() const;

    friend BigDecimal operator+(const BigDecimal& left, const BigDecimal& right);
    friend BigDecimal operator-(const BigDecimal& left, const BigDecimal& right);
    friend BigDecimal operator*(const BigDecimal& left, const BigDecimal& right);
    friend BigDecimal operator/(const BigDecimal& dividend, const BigDecimal& divisor);
    BigDecimal operator-() const;
    BigDecimal& operator+=(const BigDecimal& other) { return *this = *this + other; }
    BigDecimal& operator-=(const BigDecimal& other) { return *this = *this - other; }
    BigDecimal& operator*=(const BigDecimal& other) { return *this = *this * other; }
    BigDecimal& operator/=(const BigDecimal& other) { return *this = *this / other; }

    friend bool operator==(const BigDecimal& a, const BigDecimal& b) noexcept { return a.Equals(b); }
    friend std::weak_ordering operator<=>(const BigDecimal& a, const BigDecimal& b) {
        return a.CompareTo(b) <=> 0;
    }

    bool Equals(const BigDecimal& other) const noexcept {
        return Exponent == other.Exponent && Mantissa == other.Mantissa;
    }
    std::int32_t GetHashCode() const noexcept;
    // -1, 0 or 1 by value.
    int CompareTo(const BigDecimal& other) const;

    void Normalize();
    BigDecimal Truncate(std::int32_t precision) const;
    BigDecimal Truncate() const { return Truncate(Precision); }
    BigDecimal Floor() const;
    BigInteger Remainder() const;
    static std::int32_t NumberOfDigits(const BigInteger& value);

    // The integer part: "R" (also "D", "G") plain digits, "N" grouped; a
    // digit count after "N" adds that many fraction digits, truncated. An
    // empty format is "R". Other letters are std::invalid_argument.
    std::string ToString() const;
    std::string ToString(std::string_view format) const;
    std::string ToString(std::string_view format, const CultureInfo& provider) const;
    std::string ToStringScientific() const;

    // An integer, or an integer with a fraction after the culture's decimal
    // separator or ".", with optional surrounding white space and sign.
    static BigDecimal Parse(std::string_view value);
    static BigDecimal Parse(std::string_view value, const CultureInfo& provider);
};

}  // namespace vr

template <>
struct std::hash<vr::BigDecimal> {
    std::size_t operator()(const vr::BigDecimal& value) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
    }
};
