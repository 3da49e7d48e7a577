/*
 * Formats 64-bit integers by taking the sign off, handing the absolute value to the shared steps
 * in NumberFormatSteps and putting the culture's sign back in front of the finished text.
 */
#include "common/LongFormatter.h"

#include "common/NumberFormatSteps.h"

namespace vr {

namespace {
NumberFormatSteps::ClassCulture currentCultureInfo;
}

const CultureInfo& LongFormatter::GetCurrentCultureInfo() {
    return currentCultureInfo.Get();
}

void LongFormatter::ResetCurrentCultureInfo() {
    currentCultureInfo.Reset();
}

std::string LongFormatter::FormatNumberString(const std::int64_t& number, std::int32_t maxNonFormattedLength,
                                              bool truncateZeroDecimals) {
    const CultureInfo& culture = GetCurrentCultureInfo();
    // Negating through unsigned keeps the smallest long representable.
    const auto absolute =
        number < 0 ? 0 - static_cast<std::uint64_t>(number) : static_cast<std::uint64_t>(number);
    std::string text = NumberFormatSteps::FormatSinglePrecisionInteger(absolute, maxNonFormattedLength,
                                                                       truncateZeroDecimals, culture);
    // The sign is added after the width check and is not counted in it: -1234567 at length 5 first
    // becomes 1.23M, then gains the sign.
    return number < 0 ? NumberFormatSteps::WithNegativeSign(culture, std::move(text)) : text;
}

}  // namespace vr
