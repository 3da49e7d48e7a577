#pragma once

#include "common/IVaultreachNumberFormatter.h"

#include <cstdint>
#include <string>

namespace vr {

class CultureInfo;

// The short format of single-precision numbers: two decimals ("N2") in
// the culture while the number is below 10^width, else the short form of its
// integer part (always two decimals in the thousands). NaN and infinities
// show as NaN and Infinity. Negative numbers show the culture's minus sign
// before the format of the absolute value.
class FloatFormatter final : public IVaultreachNumberFormatter<float> {
public:
    std::string Format(const float& number, std::int32_t maxNonFormattedLength,
                       bool truncateZeroDecimals) override {
        return FormatNumberString(number, maxNonFormattedLength, truncateZeroDecimals);
    }
    static std::string FormatNumberString(const float& number, std::int32_t maxNonFormattedLength,
                                          bool truncateZeroDecimals);

    // Chosen from the device language on first need and kept for the run.
    static const CultureInfo& GetCurrentCultureInfo();
    // Forgets the chosen culture so the next format picks it again.
    static void ResetCurrentCultureInfo();
};

}  // namespace vr
