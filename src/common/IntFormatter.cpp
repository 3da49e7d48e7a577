/*
 * Turns a 32-bit integer into short display text: the absolute value goes through the shared
 * NumberFormatSteps and the culture's minus sign is added afterwards, using a culture kept until
 * it is reset.
 */
#include "common/IntFormatter.h"

#include "common/NumberFormatSteps.h"

#include <cstdlib>

namespace vr {

namespace {
NumberFormatSteps::ClassCulture currentCultureInfo;
}

const CultureInfo& IntFormatter::GetCurrentCultureInfo() {
    return currentCultureInfo.Get();
}

void IntFormatter::ResetCurrentCultureInfo() {
    currentCultureInfo.Reset();
}

std::string IntFormatter::FormatNumberString(const std::int32_t& number, std::int32_t maxNonFormattedLength,
                                             bool truncateZeroDecimals) {
    const CultureInfo& culture = GetCurrentCultureInfo();
    // Widened first, because -2147483648 has no positive 32-bit counterpart; here it becomes
    // 2147483648.
    const auto absolute = static_cast<std::uint64_t>(std::llabs(static_cast<long long>(number)));
    std::string text = NumberFormatSteps::FormatSinglePrecisionInteger(absolute, maxNonFormattedLength,
                                                                       truncateZeroDecimals, culture);
    return number < 0 ? NumberFormatSteps::WithNegativeSign(culture, std::move(text)) : text;
}

}  // namespace vr
