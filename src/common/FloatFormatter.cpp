/*
 * Turns a float into short display text, picking one of three forms by size. FormatNumberString
 * settles NaN and infinity first, then formats the absolute value and puts the sign back last.
 * Values below the width limit keep two decimals; larger ones are cut down to integer digits for
 * NumberFormatSteps. The culture sits in one object shared by the static methods until
 * ResetCurrentCultureInfo clears it.
 */
#include "common/FloatFormatter.h"

#include "common/BigInteger.h"
#include "common/CultureInfo.h"
#include "common/NumberFormatSteps.h"

#include <cmath>
#include <cstdio>

namespace vr {

namespace {

NumberFormatSteps::ClassCulture currentCultureInfo;

// "N2": two decimals rounded half away from zero on the exact value.
std::string FormatTwoDecimals(float absolute, const CultureInfo& culture) {
    // The largest float needs 39 integer digits, a point and 40 decimals, 80 characters in all, so
    // the buffer holds any finite value.
    char buffer[96];
    const int length = std::snprintf(buffer, sizeof buffer, "%.40f", static_cast<double>(absolute));
    std::string exact(buffer, static_cast<std::size_t>(length));
    const std::size_t point = exact.find('.');
    // A spare leading zero takes the carry of 9.995 → 10.00.
    std::string digits = "0";
    digits.append(exact, 0, point);
    digits.append(exact, point + 1, 2);
    // Rounds on the third decimal: 0.125 gives 0012, then 0013, and shows as 0.13 where the
    // separator is a point.
    if (exact[point + 3] >= '5') {
        for (std::size_t i = digits.size(); i-- > 0;) {
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
        }
    }
    if (digits.size() > 3 && digits.front() == '0')
        digits.erase(0, 1);
    std::string text =
        culture.FormatInteger(std::string_view(digits).substr(0, digits.size() - 2), false, true);
    text += culture.DecimalSeparator();
    text.append(digits, digits.size() - 2, 2);
    return text;
}

}  // namespace

const CultureInfo& FloatFormatter::GetCurrentCultureInfo() {
    return currentCultureInfo.Get();
}

void FloatFormatter::ResetCurrentCultureInfo() {
    currentCultureInfo.Reset();
}

std::string FloatFormatter::FormatNumberString(const float& number, std::int32_t maxNonFormattedLength,
                                               bool truncateZeroDecimals) {
    const CultureInfo& culture = GetCurrentCultureInfo();
    // NaN and infinity must leave before the size test, since neither is below the limit and both
    // would reach BigInteger::FromDouble.
    if (std::isnan(number))
        return "NaN";
    const bool negative = std::signbit(number);
    const float absolute = std::fabs(number);
    std::string text;
    if (std::isinf(absolute))
        return negative ? "-Infinity" : "Infinity";
    if (absolute < static_cast<float>(std::pow(10.0, static_cast<double>(maxNonFormattedLength)))) {
        text = FormatTwoDecimals(absolute, culture);
    } else {
        // The float's own text may carry a point or an exponent; the digit
        // slicing works on the digits of its integer part.
        const std::string digits = BigInteger::FromDouble(static_cast<double>(absolute)).AbsDigits();
        // With a width of 3, 12345.6 comes here as 12345; with a width of 5 it has already taken
        // the two-decimal form.
        if (absolute >= 1000.0f && absolute < 1000000.0f) {
            text = NumberFormatSteps::FormatThousandsTwoDecimals(digits, truncateZeroDecimals);
        } else {
            text = NumberFormatSteps::FormatGeneral(digits, maxNonFormattedLength, truncateZeroDecimals);
        }
    }
    return negative ? NumberFormatSteps::WithNegativeSign(culture, std::move(text)) : text;
}

}  // namespace vr
