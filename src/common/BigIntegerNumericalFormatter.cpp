/*
 * Shortens a big integer for display by choosing among three layouts. GetCurrentCultureInfo
 * supplies the separators and the minus sign, and the culture stays the same between calls until
 * ResetCurrentCultureInfo. The sign is left out while the layout is chosen and is put in front at
 * the end.
 */
#include "common/BigIntegerNumericalFormatter.h"

#include "common/NumberFormatSteps.h"

#include <cmath>

namespace vr {

namespace {
NumberFormatSteps::ClassCulture currentCultureInfo;
}

const CultureInfo& BigIntegerNumericalFormatter::GetCurrentCultureInfo() {
    return currentCultureInfo.Get();
}

void BigIntegerNumericalFormatter::ResetCurrentCultureInfo() {
    currentCultureInfo.Reset();
}

std::string BigIntegerNumericalFormatter::FormatNumberString(const BigInteger& number,
                                                             std::int32_t maxNonFormattedLength,
                                                             bool truncateZeroDecimals) {
    const CultureInfo& culture = GetCurrentCultureInfo();
    const std::string digitsText = number.AbsDigits();
    std::int32_t digits = 1;
    std::int32_t separators = 0;
    // Zero skips the logarithm and counts as one digit. 1234567 gives 7 digits and 2 separators,
    // so it is written in full from a width of 9 up.
    if (!number.IsZero()) {
        digits = static_cast<std::int32_t>(std::floor(number.Log10() + 1.0));
        separators = digits / 3;
    }
    std::string text;
    if (digits + separators <= maxNonFormattedLength) {
        text = culture.FormatInteger(digitsText, false, true);
    } else if (digitsText.size() >= 4 && digitsText.size() <= 6) {
        text = NumberFormatSteps::FormatThousands(digitsText, maxNonFormattedLength, truncateZeroDecimals);
    } else {
        text = NumberFormatSteps::FormatGeneral(digitsText, maxNonFormattedLength, truncateZeroDecimals);
    }
    return number.Sign() < 0 ? NumberFormatSteps::WithNegativeSign(culture, std::move(text)) : text;
}

}  // namespace vr
