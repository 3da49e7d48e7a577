#pragma once

// Arbitrary-precision signed integer: the mantissa of BigDecimal and the value
// of QMBigInteger. A plain value type (copied on assignment). Division
// truncates toward zero and the remainder takes the dividend's sign. Text is
// always plain ASCII digits with a leading "-"; culture-aware text and parsing
// live in CultureInfo.
//
// The storage is an opaque block holding the library integer, so this header
// pulls in no multiprecision headers; it is included almost everywhere.
//
// Errors: division by zero is std::domain_error, a text that is not an
// integer (or has more than kMaxDigits digits) is std::invalid_argument, a
// non-finite double or a narrowing that does not fit is std::overflow_error.

#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vr {

class BigInteger {
public:
    // The longest text read as a number: well past the longest the short
    // number format can name, so only a damaged text is refused.
    static constexpr std::size_t kMaxDigits = 2'000'000;

    BigInteger() noexcept;
    template <std::signed_integral I>
    BigInteger(I value) : BigInteger() {
        SetSigned(static_cast<std::int64_t>(value));
    }
    template <std::unsigned_integral I>
    BigInteger(I value) : BigInteger() {
        SetUnsigned(static_cast<std::uint64_t>(value));
    }
    ~BigInteger();
    BigInteger(const BigInteger& other);
    BigInteger(BigInteger&& other) noexcept;
    BigInteger& operator=(const BigInteger& other);
    BigInteger& operator=(BigInteger&& other) noexcept;

    // Truncates toward zero; NaN and infinities are std::overflow_error.
    static BigInteger FromDouble(double value);
    // Optional surrounding white space, an optional leading "+" or "-", then
    // ASCII digits.
    static BigInteger Parse(std::string_view text);
    // ASCII digits only (at least one, at most kMaxDigits), negated when
    // `negative`.
    static BigInteger FromDigits(std::string_view digits, bool negative);
    static BigInteger Pow10(int exponent);
    static BigInteger Pow(unsigned base, unsigned exponent);

    bool IsZero() const noexcept;
    int Sign() const noexcept;
    BigInteger Abs() const;
    // Exact number of decimal digits of the absolute value; 1 for zero.
    int DecimalDigits() const;
    bool IsDivisibleBy10() const noexcept;
    // log10 of the absolute value in double precision, correct also beyond
    // the range of double; minus infinity for zero.
    double Log10() const;

    // Plain decimal digits with a leading "-" for a negative number.
    std::string ToString() const;
    // Decimal digits of the absolute value only.
    std::string AbsDigits() const;
    // Nearest double; infinities when out of range.
    double ToDouble() const;
    bool FitsInt64() const noexcept;
    // std::overflow_error when the value does not fit.
    std::int64_t ToInt64() const;
    std::int32_t GetHashCode() const noexcept;

    BigInteger operator-() const;
    BigInteger& operator+=(const BigInteger& other);
    BigInteger& operator-=(const BigInteger& other);
    BigInteger& operator*=(const BigInteger& other);
    BigInteger& operator/=(const BigInteger& other);
    BigInteger& operator%=(const BigInteger& other);
    // this = this * 10^exponent, exponent >= 0.
    BigInteger& MultiplyPow10(int exponent);
    // Exact division by 10; only when IsDivisibleBy10().
    BigInteger& DivideExactBy10();
    // Truncating division by 10.
    BigInteger& DivideBy10();

    friend BigInteger operator+(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator-(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator*(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator/(const BigInteger& a, const BigInteger& b);
    friend BigInteger operator%(const BigInteger& a, const BigInteger& b);

    // a × 10^k + b, and (a × 10^k) / b truncated, each in one step with a
    // single allocation; the hot paths of decimal addition and division.
    static BigInteger ScaledSum(const BigInteger& a, int k, const BigInteger& b);
    static BigInteger ScaledQuotient(const BigInteger& a, int k, const BigInteger& b);
    // a × 10^k; a / 10^k truncated toward zero; a % 10^k with a's sign.
    static BigInteger Scaled(const BigInteger& a, int k);
    static BigInteger DividedByPow10(const BigInteger& a, int k);
    static BigInteger RemainderByPow10(const BigInteger& a, int k);
    friend bool operator==(const BigInteger& a, const BigInteger& b) noexcept { return Compare(a, b) == 0; }
    friend std::strong_ordering operator<=>(const BigInteger& a, const BigInteger& b) noexcept {
        return Compare(a, b) <=> 0;
    }

    static int Compare(const BigInteger& a, const BigInteger& b) noexcept;

private:
    void SetSigned(std::int64_t value) noexcept;
    void SetUnsigned(std::uint64_t value) noexcept;
    void* Raw() noexcept { return storage_; }
    const void* Raw() const noexcept { return storage_; }

    // Sized for the library's integer record (two ints and a limb pointer);
    // the implementation checks the size and alignment at compile time.
    alignas(8) unsigned char storage_[16];

    friend struct BigIntegerAccess;
};

}  // namespace vr

template <>
struct std::hash<vr::BigInteger> {
    std::size_t operator()(const vr::BigInteger& value) const noexcept {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(value.GetHashCode()));
    }
};
