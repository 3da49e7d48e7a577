// Big numbers and the short number format: BigDecimal against Boost's
// cpp_dec_float_50, the mantissa libraries against each other, and the
// formatters against std::to_chars with grouping.

#include "common/BigDecimal.h"
#include "common/BigDecimalNumericalFormatter.h"
#include "common/BigInteger.h"
#include "common/BigIntegerNumericalFormatter.h"
#include "common/CultureInfo.h"
#include "common/IntFormatter.h"
#include "common/LongFormatter.h"
#include "common/VaultreachNumberFormatter.h"

#include <benchmark/benchmark.h>
#include <boost/multiprecision/cpp_dec_float.hpp>
#include <boost/multiprecision/cpp_int.hpp>

#include <charconv>
#include <cstdint>
#include <string>

namespace {

using boost::multiprecision::cpp_dec_float_50;
using boost::multiprecision::cpp_int;

// Two 50-digit operands with fractions, and their integer mantissas.
const char* const kLeftText = "12345678901234567890123456789.012345678901234567891";
// The points stand at different places: the left operand has 29 integer and 21 fraction digits,
// this one 19 and 31, so adding them has to line up scales ten places apart.
const char* const kRightText = "9876543210987654321.0987654321098765432109876543210";
// These are the texts above with the point taken out, so a change to an operand there has to be
// made here as well. Neither may start with 0, which cpp_int's text constructor would read as an
// octal prefix.
const char* const kLeftDigits = "12345678901234567890123456789012345678901234567891";
const char* const kRightDigits = "98765432109876543210987654321098765432109876543210";

// ---- Mantissa: GMP (through BigInteger) against cpp_int -------------------

void Mantissa_Gmp_Multiply(benchmark::State& state) {
    // Operands are parsed before the loop, because timing covers the iterations over state and not
    // the set-up ahead of them.
    const vr::BigInteger a = vr::BigInteger::Parse(kLeftDigits), b = vr::BigInteger::Parse(kRightDigits);
    for (auto _ : state)
        benchmark::DoNotOptimize(a * b);
}
void Mantissa_CppInt_Multiply(benchmark::State& state) {
    const cpp_int a(kLeftDigits), b(kRightDigits);
    // Boost's operators can return an unevaluated expression. Converting it to cpp_int makes the
    // product be computed inside the loop; without that, the benchmark could time little more than
    // building the expression.
    for (auto _ : state)
        benchmark::DoNotOptimize(cpp_int(a * b));
}
void Mantissa_Gmp_Divide(benchmark::State& state) {
    // The left mantissa is smaller than the right, so a plain integer division would give 0.
    // Scaled by 10^50, the dividend has 100 digits and the quotient 50 (it starts 12499999), which
    // is the work a decimal division to about fifty digits needs.
    const vr::BigInteger a = vr::BigInteger::Parse(kLeftDigits) * vr::BigInteger::Pow10(50);
    const vr::BigInteger b = vr::BigInteger::Parse(kRightDigits);
    for (auto _ : state)
        benchmark::DoNotOptimize(a / b);
}
void Mantissa_CppInt_Divide(benchmark::State& state) {
    // The same 10^50 scale as in the GMP version; the two have to stay equal for the timings to
    // compare.
    const cpp_int a = cpp_int(kLeftDigits) * boost::multiprecision::pow(cpp_int(10), 50);
    const cpp_int b(kRightDigits);
    for (auto _ : state)
        benchmark::DoNotOptimize(cpp_int(a / b));
}
void Mantissa_Gmp_ToString(benchmark::State& state) {
    const vr::BigInteger a = vr::BigInteger::Parse(kLeftDigits);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.ToString());
}
void Mantissa_CppInt_ToString(benchmark::State& state) {
    const cpp_int a(kLeftDigits);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.str());
}
void Mantissa_Gmp_Parse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(vr::BigInteger::Parse(kLeftDigits));
}
void Mantissa_CppInt_Parse(benchmark::State& state) {
    // The constructor from text is cpp_int's parser, so building the number is itself the measured
    // step here.
    for (auto _ : state)
        benchmark::DoNotOptimize(cpp_int(kLeftDigits));
}
// A stored text of many digits: the read must stay well below quadratic.
void BigInteger_ParseLongText(benchmark::State& state) {
    // The text is built once, outside the timing. Its digits are nonzero, so the number really has
    // as many digits as the argument says, with no leading zeros to skip.
    const std::string digits(static_cast<std::size_t>(state.range(0)), '7');
    for (auto _ : state)
        benchmark::DoNotOptimize(vr::BigInteger::Parse(digits));
    // Complexity() fits its curve against this N, so it must be the digit count the run used.
    state.SetComplexityN(state.range(0));
}
// Range takes both ends and the powers of 4 between them: 50000, 65536, 262144, 1048576 and
// 2000000 digits. Complexity() without an argument picks the best-fitting curve, so growth near
// N^2 would show in the report.
BENCHMARK(BigInteger_ParseLongText)->RangeMultiplier(4)->Range(50000, 2000000)->Complexity();

BENCHMARK(Mantissa_Gmp_Multiply);
BENCHMARK(Mantissa_CppInt_Multiply);
BENCHMARK(Mantissa_Gmp_Divide);
BENCHMARK(Mantissa_CppInt_Divide);
BENCHMARK(Mantissa_Gmp_ToString);
BENCHMARK(Mantissa_CppInt_ToString);
BENCHMARK(Mantissa_Gmp_Parse);
BENCHMARK(Mantissa_CppInt_Parse);

// ---- BigDecimal against cpp_dec_float_50 on 50-digit operands ------------

void BigDecimal_Add(benchmark::State& state) {
    const vr::BigDecimal a = vr::BigDecimal::Parse(kLeftText), b = vr::BigDecimal::Parse(kRightText);
    for (auto _ : state)
        benchmark::DoNotOptimize(a + b);
}
void DecFloat50_Add(benchmark::State& state) {
    // Built from text rather than from a double literal, which would keep only about 17 of the 50
    // digits and give the two types different operands.
    const cpp_dec_float_50 a(kLeftText), b(kRightText);
    // The conversion forces the sum to be evaluated, as with cpp_int above; the multiply and
    // divide versions below do the same.
    for (auto _ : state)
        benchmark::DoNotOptimize(cpp_dec_float_50(a + b));
}
void BigDecimal_Multiply(benchmark::State& state) {
    const vr::BigDecimal a = vr::BigDecimal::Parse(kLeftText), b = vr::BigDecimal::Parse(kRightText);
    for (auto _ : state)
        benchmark::DoNotOptimize(a * b);
}
void DecFloat50_Multiply(benchmark::State& state) {
    const cpp_dec_float_50 a(kLeftText), b(kRightText);
    for (auto _ : state)
        benchmark::DoNotOptimize(cpp_dec_float_50(a * b));
}
void BigDecimal_Divide(benchmark::State& state) {
    const vr::BigDecimal a = vr::BigDecimal::Parse(kLeftText), b = vr::BigDecimal::Parse(kRightText);
    for (auto _ : state)
        benchmark::DoNotOptimize(a / b);
}
void DecFloat50_Divide(benchmark::State& state) {
    const cpp_dec_float_50 a(kLeftText), b(kRightText);
    for (auto _ : state)
        benchmark::DoNotOptimize(cpp_dec_float_50(a / b));
}
void BigDecimal_Parse(benchmark::State& state) {
    // The culture is fetched ahead of the loop, so that the lookup is not counted as parsing time.
    const vr::CultureInfo& invariant = vr::CultureInfo::Invariant();
    for (auto _ : state)
        benchmark::DoNotOptimize(vr::BigDecimal::Parse(kLeftText, invariant));
}
void DecFloat50_Parse(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(cpp_dec_float_50(kLeftText));
}
// The stored text: integer part in plain digits.
void BigDecimal_ToString(benchmark::State& state) {
    const vr::BigDecimal a = vr::BigDecimal::Parse(kLeftText);
    const vr::CultureInfo& invariant = vr::CultureInfo::Invariant();
    for (auto _ : state)
        benchmark::DoNotOptimize(a.ToString("R", invariant));
}
// Every digit, for a like-for-like comparison with the float's full text.
void BigDecimal_ToStringScientific(benchmark::State& state) {
    const vr::BigDecimal a = vr::BigDecimal::Parse(kLeftText);
    for (auto _ : state)
        benchmark::DoNotOptimize(a.ToStringScientific());
}
void DecFloat50_ToString(benchmark::State& state) {
    const cpp_dec_float_50 a(kLeftText);
    // Fifty significant digits cover the whole of kLeftText. Without the argument, str() would
    // also write out the guard digits the type carries beyond its nominal precision.
    for (auto _ : state)
        benchmark::DoNotOptimize(a.str(50));
}
BENCHMARK(BigDecimal_Add);
BENCHMARK(DecFloat50_Add);
BENCHMARK(BigDecimal_Multiply);
BENCHMARK(DecFloat50_Multiply);
BENCHMARK(BigDecimal_Divide);
BENCHMARK(DecFloat50_Divide);
BENCHMARK(BigDecimal_Parse);
BENCHMARK(DecFloat50_Parse);
BENCHMARK(BigDecimal_ToString);
BENCHMARK(BigDecimal_ToStringScientific);
BENCHMARK(DecFloat50_ToString);

// ---- Short number format ----------------------------------------------------

// The baseline: plain digits grouped in threes with commas.
std::string ToCharsGrouped(std::uint64_t value) {
    // The largest 64-bit value has 20 digits, so to_chars cannot run out of room and its error
    // code needs no check. It writes no terminator; the length comes from the returned pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const auto n = static_cast<int>(end - digits);
    std::string out;
    // Room for the digits and at least as many commas as are needed, (n - 1) / 3, so the string
    // does not grow while it is filled: 7 digits reserve 9 characters, exactly the length of
    // 1,234,567.
    out.reserve(static_cast<std::size_t>(n + n / 3));
    for (int i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits still to write, this one included, are a
        // multiple of three: for 1234567 that is at i = 1 (six left) and i = 4 (three left). The i
        // > 0 test prevents a leading comma when the length itself is a multiple of three, as with
        // 123456.
        if (i > 0 && (n - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

// Both samples must stay positive: the baselines cast them to uint64_t, where a negative number
// would wrap to a huge one.
constexpr std::int32_t kIntValue = 1234567;
constexpr std::int64_t kLongValue = 123456789012LL;

// Widths: 12 shows the full grouped text, 5 the short one (1.23M, 123.4B).
void Baseline_ToCharsGrouped_Int(benchmark::State& state) {
    // Not const, because DoNotOptimize on a modifiable variable makes the compiler assume it may
    // have changed. The value is then read again on each pass and the conversion cannot be folded
    // into a constant.
    std::int32_t value = kIntValue;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(ToCharsGrouped(static_cast<std::uint64_t>(value)));
    }
}
void Baseline_ToCharsGrouped_Long(benchmark::State& state) {
    std::int64_t value = kLongValue;
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(ToCharsGrouped(static_cast<std::uint64_t>(value)));
    }
}
void Format_Uncached_Int(benchmark::State& state) {
    std::int32_t value = kIntValue;
    // range(0) is the width given by Arg at the registration, so a benchmark that reads it cannot
    // be registered without one.
    const auto width = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(vr::IntFormatter::FormatNumberString(value, width, true));
    }
}
void Format_Uncached_Long(benchmark::State& state) {
    std::int64_t value = kLongValue;
    const auto width = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(vr::LongFormatter::FormatNumberString(value, width, true));
    }
}
void Format_Uncached_BigInteger(benchmark::State& state) {
    // The same number as the long benchmark formats, so the difference between the two shows what
    // the big type costs.
    const vr::BigInteger value(kLongValue);
    const auto width = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(vr::BigIntegerNumericalFormatter::FormatNumberString(value, width, true));
}
void Format_Uncached_BigDecimal(benchmark::State& state) {
    const vr::BigDecimal value = vr::BigDecimal::Parse("123456789012.5");
    const auto width = static_cast<std::int32_t>(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(vr::BigDecimalNumericalFormatter::FormatNumberString(value, width, true));
}
void Format_CachedHit_Int(benchmark::State& state) {
    auto& formatter = vr::VaultreachNumberFormatter::Instance().cachedIntFormatter();
    std::int32_t value = kIntValue;
    // Formats once before the timing, so that the loop repeats a request already made. Value,
    // width and flag have to match the call in the loop, or its first pass would be a different
    // request.
    formatter.Format(value, 5, true);
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        benchmark::DoNotOptimize(formatter.Format(value, 5, true));
    }
}
void Format_CachedHit_BigInteger(benchmark::State& state) {
    auto& formatter = vr::VaultreachNumberFormatter::Instance().cachedBigIntegerFormatter();
    // A 50-digit value, well past the range of a 64-bit integer, unlike the number in the uncached
    // BigInteger benchmark.
    const vr::BigInteger value = vr::BigInteger::Parse(kLeftDigits);
    formatter.Format(value, 8, true);
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.Format(value, 8, true));
}
// Suffixes are computed directly, so a 19-digit or longer number costs no
// list build on its first format.
void Format_FirstProceduralSuffix(benchmark::State& state) {
    // The argument is an exponent, so the number has one digit more: 18 gives a 1 and 18 zeros, 19
    // digits in all. Building it stays outside the timing, which matters most at 3000.
    const vr::BigInteger value = vr::BigInteger::Pow10(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(vr::BigIntegerNumericalFormatter::FormatNumberString(value, 8, true));
}
BENCHMARK(Baseline_ToCharsGrouped_Int);
BENCHMARK(Format_Uncached_Int)->Arg(12)->Arg(5);
BENCHMARK(Baseline_ToCharsGrouped_Long);
// Grouped, the long takes fifteen characters (123,456,789,012), more than the 12 used for the int,
// hence a wide case of 16. The two big types below use the same widths to stay comparable.
BENCHMARK(Format_Uncached_Long)->Arg(16)->Arg(5);
BENCHMARK(Format_Uncached_BigInteger)->Arg(16)->Arg(5);
BENCHMARK(Format_Uncached_BigDecimal)->Arg(16)->Arg(5);
BENCHMARK(Format_CachedHit_Int);
BENCHMARK(Format_CachedHit_BigInteger);
BENCHMARK(Format_FirstProceduralSuffix)->Arg(18)->Arg(96)->Arg(3000);

}  // namespace
