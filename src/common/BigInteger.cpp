/*
 * Wraps GMP integers in a value type whose header does not expose GMP. The opaque storage of an
 * object holds an initialised mpz record from construction to destruction, and the Z helpers
 * reinterpret it for the library calls. Decimal scaling is the centre of the file: small powers of
 * ten fit a machine word, middle ones come from a shared table and larger ones are computed when
 * needed. Arguments that GMP cannot handle, such as a zero divisor or a non-finite double, are
 * turned into exceptions before the library is called.
 */
#include "common/BigInteger.h"

#include <gmp.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

namespace vr {

// The raw storage is cast straight to the GMP record, so its size and alignment must suffice on
// the target platform.
static_assert(sizeof(__mpz_struct) <= 16, "BigInteger storage too small for mpz_t");
static_assert(alignof(__mpz_struct) <= 8, "BigInteger storage under-aligned for mpz_t");
// GMP's integer setters and getters take long, so 64-bit values pass through them unchanged only
// where long has 64 bits.
static_assert(sizeof(long) == 8, "64-bit long expected by the GMP conversions");

// The one friend of BigInteger: it reaches the private storage for the helpers below without
// putting GMP types into the header.
struct BigIntegerAccess {
    static mpz_ptr Z(BigInteger& v) noexcept { return static_cast<mpz_ptr>(v.Raw()); }
    static mpz_srcptr Z(const BigInteger& v) noexcept { return static_cast<mpz_srcptr>(v.Raw()); }
};

namespace {

mpz_ptr Z(BigInteger& v) noexcept {
    return BigIntegerAccess::Z(v);
}
mpz_srcptr Z(const BigInteger& v) noexcept {
    return BigIntegerAccess::Z(v);
}

// The table covers exponents 0 to 255. PowerOfTen does not check its argument, so callers compare
// with this size first.
constexpr int kPowerTableSize = 256;

// Up to this many digits a text is read in chunks, beyond it by GMP.
constexpr std::size_t kChunkedDigits = 1000;

// 10^0 … 10^255, built once; powers of ten are the mantissa's daily bread.
const BigInteger& PowerOfTen(int k) {
    // A function-local static is initialised once even with several threads, and the references
    // handed out stay valid because the table does not change afterwards.
    static const std::vector<BigInteger> table = [] {
        std::vector<BigInteger> powers(kPowerTableSize);
        powers[0] = BigInteger(1);
        for (int i = 1; i < kPowerTableSize; ++i)
            powers[i] = powers[i - 1] * BigInteger(10);
        return powers;
    }();
    return table[static_cast<std::size_t>(k)];
}

// r = a × 10^k, r distinct from a.
void MulPow10(mpz_ptr r, mpz_srcptr a, int k) {
    // 10^19 is the largest power of ten that fits 64 bits (2^64 is about 1.8 × 10^19), so factor
    // cannot overflow.
    if (k <= 19) {
        unsigned long factor = 1;
        for (int i = 0; i < k; ++i)
            factor *= 10;
        mpz_mul_ui(r, a, factor);
    } else if (k < kPowerTableSize) {
        mpz_mul(r, a, Z(PowerOfTen(k)));
    } else {
        // The power is written into r before a is read, which is why r and a must be different
        // objects.
        mpz_ui_pow_ui(r, 10, static_cast<unsigned long>(k));
        mpz_mul(r, r, a);
    }
}

// Room for `limbs` limbs, so the operations that follow never reallocate
// (GMP wants one spare limb for a carry in additions and in mul_ui).
void ReserveLimbs(mpz_ptr r, std::size_t limbs) {
    // GMP takes the size in bits. The callers pass a fresh zero, so no value can be lost by the
    // reallocation.
    mpz_realloc2(r, static_cast<mp_bitcnt_t>(limbs * GMP_NUMB_BITS));
}

// Limbs of 10^k, rounded up.
std::size_t Pow10Limbs(int k) {
    // 3.322 slightly exceeds log2(10), the bits per decimal digit. With 64-bit limbs, k = 19 gives
    // 63 bits and 1 limb, and k = 20 gives 66 bits and 2 limbs.
    return static_cast<std::size_t>(k) * 3322 / 1000 / GMP_NUMB_BITS + 1;
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

BigInteger::BigInteger() noexcept {
    // The other constructors either delegate here or initialise the record themselves; GMP must
    // not touch the storage before that.
    mpz_init(Z(*this));
}

BigInteger::~BigInteger() {
    mpz_clear(Z(*this));
}

BigInteger::BigInteger(const BigInteger& other) {
    mpz_init_set(Z(*this), Z(other));
}

// Starts as a valid zero and swaps, so the source is left holding 0 and can still be used and
// destroyed.
BigInteger::BigInteger(BigInteger&& other) noexcept : BigInteger() {
    mpz_swap(Z(*this), Z(other));
}

BigInteger& BigInteger::operator=(const BigInteger& other) {
    if (this != &other)
        mpz_set(Z(*this), Z(other));
    return *this;
}

BigInteger& BigInteger::operator=(BigInteger&& other) noexcept {
    // The old value passes to the source object, which frees it in its own destructor. Swapping
    // with itself is harmless.
    mpz_swap(Z(*this), Z(other));
    return *this;
}

void BigInteger::SetSigned(std::int64_t value) noexcept {
    mpz_set_si(Z(*this), static_cast<long>(value));
}

void BigInteger::SetUnsigned(std::uint64_t value) noexcept {
    mpz_set_ui(Z(*this), static_cast<unsigned long>(value));
}

BigInteger BigInteger::FromDouble(double value) {
    // GMP does not define the conversion of NaN or infinity, so they must be stopped first.
    if (!std::isfinite(value))
        throw std::overflow_error("BigInteger: value is not a finite number");
    BigInteger result;
    mpz_set_d(Z(result), value);
    return result;
}

BigInteger BigInteger::Parse(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    bool negative = false;
    // Takes a single sign; in "+-5" the minus reaches FromDigits and is refused there, as is a
    // text with nothing after the sign.
    if (begin < end && (text[begin] == '-' || text[begin] == '+')) {
        negative = text[begin] == '-';
        ++begin;
    }
    return FromDigits(text.substr(begin, end - begin), negative);
}

BigInteger BigInteger::FromDigits(std::string_view digits, bool negative) {
    if (digits.empty())
        throw std::invalid_argument("BigInteger: no digits in the text");
    // The length is checked before the scan, so an oversized text costs no further work.
    if (digits.size() > kMaxDigits)
        throw std::invalid_argument("BigInteger: a text of " + std::to_string(digits.size()) +
                                    " digits is longer than any number the game keeps (" +
                                    std::to_string(kMaxDigits) + ")");
    // GMP's own reader would also take white space between the digits.
    const auto notDigit =
        std::find_if(digits.begin(), digits.end(), [](char c) { return c < '0' || c > '9'; });
    if (notDigit != digits.end()) {
        // Quotes just the start of the text to keep the message short.
        constexpr std::size_t kShown = 40;
        std::string shown(digits.substr(0, kShown));
        if (digits.size() > kShown)
            shown += "...";
        throw std::invalid_argument("BigInteger: not an integer: \"" + shown + "\"");
    }
    BigInteger result;
    mpz_ptr r = Z(result);
    if (digits.size() <= kChunkedDigits) {
        // Nineteen digits at a time fit one limb: the quickest way for the
        // short texts of nearly every stored number.
        ReserveLimbs(r, digits.size() / 19 + 2);
        // The last chunk may be shorter, so scale grows with the digits actually read. A text of
        // 21 digits is read as 19 digits, then multiplied by 100 before the last 2 are added.
        // Nineteen nines stay below 2^64, so chunk cannot overflow.
        for (std::size_t pos = 0; pos < digits.size(); pos += 19) {
            const std::size_t take = std::min<std::size_t>(19, digits.size() - pos);
            unsigned long chunk = 0;
            unsigned long scale = 1;
            for (std::size_t i = 0; i < take; ++i) {
                chunk = chunk * 10 + static_cast<unsigned long>(digits[pos + i] - '0');
                scale *= 10;
            }
            mpz_mul_ui(r, r, scale);
            mpz_add_ui(r, r, chunk);
        }
    } else {
        // Chunks cost quadratic time; GMP's own conversion does not.
        const std::string text(digits);
        // GMP needs a terminated string, which a string_view does not promise. The digits were
        // checked above, so the conversion cannot fail on its input.
        mpz_set_str(r, text.c_str(), 10);
    }
    if (negative)
        mpz_neg(r, r);
    return result;
}

BigInteger BigInteger::Pow10(int exponent) {
    if (exponent < 0)
        throw std::invalid_argument("BigInteger: negative power of ten");
    // Small powers are copied from the table, larger ones computed anew on each call.
    if (exponent < kPowerTableSize)
        return PowerOfTen(exponent);
    BigInteger result;
    mpz_ui_pow_ui(Z(result), 10, static_cast<unsigned long>(exponent));
    return result;
}

BigInteger BigInteger::Pow(unsigned base, unsigned exponent) {
    BigInteger result;
    mpz_ui_pow_ui(Z(result), base, exponent);
    return result;
}

bool BigInteger::IsZero() const noexcept {
    return mpz_sgn(Z(*this)) == 0;
}

int BigInteger::Sign() const noexcept {
    return mpz_sgn(Z(*this));
}

BigInteger BigInteger::Abs() const {
    BigInteger result;
    mpz_abs(Z(result), Z(*this));
    return result;
}

int BigInteger::DecimalDigits() const {
    if (IsZero())
        return 1;
    // mpz_sizeinbase may overshoot by one; settle it against the power of ten.
    const auto estimate = static_cast<int>(mpz_sizeinbase(Z(*this), 10));
    // A nonzero number has at least one digit, so an estimate of 1 cannot be too high.
    if (estimate <= 1)
        return estimate;
    if (estimate <= 19) {
        // At most 19 digits fit one limb, so the lowest limb is the whole magnitude. If 999 were
        // estimated at 4 digits, bound would be 1000 and the answer 3.
        const auto magnitude = mpz_getlimbn(Z(*this), 0);
        std::uint64_t bound = 1;
        for (int i = 1; i < estimate; ++i)
            bound *= 10;
        return magnitude >= bound ? estimate : estimate - 1;
    }
    // mpz_cmpabs ignores the sign, so negative numbers are counted the same way.
    if (estimate - 1 < kPowerTableSize)
        return mpz_cmpabs(Z(*this), Z(PowerOfTen(estimate - 1))) >= 0 ? estimate : estimate - 1;
    // Beyond the table the bound is a raw GMP integer, which has to be cleared by hand.
    mpz_t bound;
    mpz_init(bound);
    mpz_ui_pow_ui(bound, 10, static_cast<unsigned long>(estimate - 1));
    const int result = mpz_cmpabs(Z(*this), bound) >= 0 ? estimate : estimate - 1;
    mpz_clear(bound);
    return result;
}

bool BigInteger::IsDivisibleBy10() const noexcept {
    // An odd number cannot be a multiple of 10, and testing the lowest bit avoids a division over
    // the whole number. Zero has no limbs and counts as divisible.
    if (mpz_size(Z(*this)) > 0 && (mpz_getlimbn(Z(*this), 0) & 1) != 0)
        return false;
    return mpz_divisible_ui_p(Z(*this), 10) != 0;
}

double BigInteger::Log10() const {
    if (IsZero())
        return -std::numeric_limits<double>::infinity();
    // Up to 1000 bits the value lies within the range of double. Larger values are split into
    // fraction × 2^exp2 and their logarithms added: 2^2000 is 0.5 × 2^2001, giving about -0.301 +
    // 602.361 = 602.06.
    if (mpz_sizeinbase(Z(*this), 2) <= 1000)
        return std::log10(std::fabs(ToDouble()));
    long exp2 = 0;
    const double fraction = std::fabs(mpz_get_d_2exp(&exp2, Z(*this)));
    return std::log10(fraction) + static_cast<double>(exp2) * std::log10(2.0);
}

std::string BigInteger::ToString() const {
    // The two extra characters hold a minus sign and the terminator. The digit estimate can be one
    // too high, so the text is cut to its real length afterwards.
    std::string text(mpz_sizeinbase(Z(*this), 10) + 2, '\0');
    mpz_get_str(text.data(), 10, Z(*this));
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string BigInteger::AbsDigits() const {
    std::string text = ToString();
    if (!text.empty() && text.front() == '-')
        text.erase(0, 1);
    return text;
}

double BigInteger::ToDouble() const {
    // mpz_get_d truncates; above 53 bits go through the text, which strtod
    // rounds to nearest like every other conversion into double.
    if (mpz_sizeinbase(Z(*this), 2) <= 53)
        return mpz_get_d(Z(*this));
    return std::strtod(ToString().c_str(), nullptr);
}

bool BigInteger::FitsInt64() const noexcept {
    return mpz_fits_slong_p(Z(*this)) != 0;
}

std::int64_t BigInteger::ToInt64() const {
    if (!FitsInt64())
        throw std::overflow_error("BigInteger: value does not fit 64 bits");
    return static_cast<std::int64_t>(mpz_get_si(Z(*this)));
}

std::int32_t BigInteger::GetHashCode() const noexcept {
    // The limbs hold the magnitude alone, so the sign is the starting value that tells n from -n.
    // Zero hashes to 0.
    std::uint32_t hash = static_cast<std::uint32_t>(mpz_sgn(Z(*this)));
    const std::size_t limbs = mpz_size(Z(*this));
    for (std::size_t i = 0; i < limbs; ++i) {
        const auto limb = static_cast<std::uint64_t>(mpz_getlimbn(Z(*this), static_cast<mp_size_t>(i)));
        // Both halves of the limb are mixed in, so high bits count too. The value 5 gives 1 × 31
        // xor 5 = 26.
        hash = hash * 31u ^ static_cast<std::uint32_t>(limb) ^ static_cast<std::uint32_t>(limb >> 32);
    }
    return static_cast<std::int32_t>(hash);
}

BigInteger BigInteger::operator-() const {
    BigInteger result;
    mpz_neg(Z(result), Z(*this));
    return result;
}

BigInteger& BigInteger::operator+=(const BigInteger& other) {
    // GMP allows the result to be one of its operands, so x += x works; the other compound
    // operators rely on this too.
    mpz_add(Z(*this), Z(*this), Z(other));
    return *this;
}

BigInteger& BigInteger::operator-=(const BigInteger& other) {
    mpz_sub(Z(*this), Z(*this), Z(other));
    return *this;
}

BigInteger& BigInteger::operator*=(const BigInteger& other) {
    mpz_mul(Z(*this), Z(*this), Z(other));
    return *this;
}

BigInteger& BigInteger::operator/=(const BigInteger& other) {
    // GMP raises a fatal signal on a zero divisor, so the check must come before the call.
    if (other.IsZero())
        throw std::domain_error("BigInteger: division by zero");
    mpz_tdiv_q(Z(*this), Z(*this), Z(other));
    return *this;
}

BigInteger& BigInteger::operator%=(const BigInteger& other) {
    if (other.IsZero())
        throw std::domain_error("BigInteger: division by zero");
    // The remainder fits the truncated quotient: -7 / 2 is -3 and -7 % 2 is -1.
    mpz_tdiv_r(Z(*this), Z(*this), Z(other));
    return *this;
}

BigInteger& BigInteger::MultiplyPow10(int exponent) {
    if (exponent < 0)
        throw std::invalid_argument("BigInteger: negative power of ten");
    // Scaled builds a separate value that is then moved in, as MulPow10 cannot write over its own
    // input. Both cases here would leave the number unchanged, so they skip that.
    if (exponent == 0 || IsZero())
        return *this;
    *this = Scaled(*this, exponent);
    return *this;
}

BigInteger operator+(const BigInteger& a, const BigInteger& b) {
    BigInteger r;
    mpz_add(Z(r), Z(a), Z(b));
    return r;
}

BigInteger operator-(const BigInteger& a, const BigInteger& b) {
    BigInteger r;
    mpz_sub(Z(r), Z(a), Z(b));
    return r;
}

BigInteger operator*(const BigInteger& a, const BigInteger& b) {
    BigInteger r;
    mpz_mul(Z(r), Z(a), Z(b));
    return r;
}

BigInteger operator/(const BigInteger& a, const BigInteger& b) {
    if (b.IsZero())
        throw std::domain_error("BigInteger: division by zero");
    BigInteger r;
    mpz_tdiv_q(Z(r), Z(a), Z(b));
    return r;
}

BigInteger operator%(const BigInteger& a, const BigInteger& b) {
    if (b.IsZero())
        throw std::domain_error("BigInteger: division by zero");
    BigInteger r;
    mpz_tdiv_r(Z(r), Z(a), Z(b));
    return r;
}

BigInteger BigInteger::Scaled(const BigInteger& a, int k) {
    if (k < 0)
        throw std::invalid_argument("BigInteger: negative power of ten");
    BigInteger r;
    // A product needs at most the limbs of both factors together; the extra one is the spare that
    // GMP asks for.
    ReserveLimbs(Z(r), mpz_size(Z(a)) + Pow10Limbs(k) + 1);
    MulPow10(Z(r), Z(a), k);
    return r;
}

BigInteger BigInteger::DividedByPow10(const BigInteger& a, int k) {
    if (k < 0)
        throw std::invalid_argument("BigInteger: negative power of ten");
    BigInteger r;
    // Table powers are used in place, without the copy that Pow10 would make. -1250 divided by
    // 10^2 gives -12.
    if (k < kPowerTableSize) {
        mpz_tdiv_q(Z(r), Z(a), Z(PowerOfTen(k)));
    } else {
        r = a / Pow10(k);
    }
    return r;
}

BigInteger BigInteger::RemainderByPow10(const BigInteger& a, int k) {
    if (k < 0)
        throw std::invalid_argument("BigInteger: negative power of ten");
    BigInteger r;
    if (k < kPowerTableSize) {
        // The remainder keeps the sign of a: -1250 with k = 2 leaves -50.
        mpz_tdiv_r(Z(r), Z(a), Z(PowerOfTen(k)));
    } else {
        r = a % Pow10(k);
    }
    return r;
}

BigInteger BigInteger::ScaledSum(const BigInteger& a, int k, const BigInteger& b) {
    if (k < 0)
        throw std::invalid_argument("BigInteger: negative power of ten");
    BigInteger r;
    // Room for the larger of the scaled product and b, plus one limb for the carry of the
    // addition.
    ReserveLimbs(Z(r), std::max(mpz_size(Z(a)) + Pow10Limbs(k) + 1, mpz_size(Z(b))) + 1);
    MulPow10(Z(r), Z(a), k);
    mpz_add(Z(r), Z(r), Z(b));
    return r;
}

BigInteger BigInteger::ScaledQuotient(const BigInteger& a, int k, const BigInteger& b) {
    if (b.IsZero())
        throw std::domain_error("BigInteger: division by zero");
    if (k < 0)
        throw std::invalid_argument("BigInteger: negative power of ten");
    BigInteger scaled = Scaled(a, k);
    // The scaled dividend's storage is reused for the quotient. For a = 2, k = 3 and b = 7 this is
    // 2000 / 7 = 285.
    mpz_tdiv_q(Z(scaled), Z(scaled), Z(b));
    return scaled;
}

BigInteger& BigInteger::DivideExactBy10() {
    // The exact division is quicker but gives a meaningless result if a remainder exists, so
    // callers must test IsDivisibleBy10 first, as BigDecimal::Normalize does.
    mpz_divexact_ui(Z(*this), Z(*this), 10);
    return *this;
}

BigInteger& BigInteger::DivideBy10() {
    mpz_tdiv_q_ui(Z(*this), Z(*this), 10);
    return *this;
}

int BigInteger::Compare(const BigInteger& a, const BigInteger& b) noexcept {
    const int c = mpz_cmp(Z(a), Z(b));
    // mpz_cmp promises just the sign of its result, so it is reduced to -1, 0 or 1, which
    // BigDecimal::CompareTo passes on.
    return (c > 0) - (c < 0);
}

}  // namespace vr
