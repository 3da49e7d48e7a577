/*
 * Chooses between plain grouped digits and a shortened form by comparing the expected text length
 * with the caller's limit. Digits are taken from the integer part of the absolute value, and the
 * sign is added last. The culture is held in one file-wide object that the formatter's calls share
 * until it is reset.
 */
#include "common/BigDecimalNumericalFormatter.h"

#include "common/CultureInfo.h"
#include "common/NumberFormatSteps.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {
NumberFormatSteps::ClassCulture currentCultureInfo;
}

const CultureInfo& BigDecimalNumericalFormatter::GetCurrentCultureInfo() {
    return currentCultureInfo.Get();
}

void BigDecimalNumericalFormatter::ResetCurrentCultureInfo() {
    currentCultureInfo.Reset();
}

std::string BigDecimalNumericalFormatter::FormatNumberString(const BigDecimal& number,
                                                             std::int32_t maxNonFormattedLength,
                                                             bool truncateZeroDecimals) {
    const CultureInfo& culture = GetCurrentCultureInfo();
    const bool negative = number.Mantissa.Sign() < 0;
    const BigDecimal absolute = negative ? -number : number;
    const BigInteger integerPart = static_cast<BigInteger>(absolute);
    std::int32_t digits = 1;
    std::int32_t separators = 0;
    if (!(number == BigDecimal(0))) {
        // Below 1 the count stays 1, since Log10 of zero is minus infinity and cannot be converted
        // to an integer. For 1234.5, log10 of 1234 plus 1 is about 4.09, giving 4.
        if (!integerPart.IsZero())
            digits = std::max(1, static_cast<std::int32_t>(std::floor(integerPart.Log10() + 1.0)));
        separators = NumberFormatSteps::SinglePrecisionSeparators(digits);
    }
    std::string text;
    // The minus sign is not counted against the limit.
    if (digits + separators <= maxNonFormattedLength) {
        text = absolute.ToString("N0", culture);
    } else if (absolute >= BigDecimal(1000) && absolute < BigDecimal(1000000)) {
        text = NumberFormatSteps::FormatThousands(integerPart.AbsDigits(), maxNonFormattedLength,
                                                  truncateZeroDecimals);
    } else {
        text = NumberFormatSteps::FormatGeneral(integerPart.AbsDigits(), maxNonFormattedLength,
                                                truncateZeroDecimals);
    }
    return negative ? NumberFormatSteps::WithNegativeSign(culture, std::move(text)) : text;
}

}  // namespace vr
