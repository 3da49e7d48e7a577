#pragma once

#include "common/BigDecimal.h"
#include "common/IVaultreachNumberFormatter.h"

#include <cstdint>
#include <string>

namespace vr {

class CultureInfo;

// The short format of BigDecimal, shown by its integer part. Negative
// numbers show the culture's minus sign before the format of the absolute
// value; a number whose integer part is 0 shows 0.
class BigDecimalNumericalFormatter final : public IVaultreachNumberFormatter<BigDecimal> {
public:
    std::string Format(const BigDecimal& number, std::int32_t maxNonFormattedLength,
                       bool truncateZeroDecimals) override {
        return FormatNumberString(number, maxNonFormattedLength, truncateZeroDecimals);
    }
    static std::string FormatNumberString(const BigDecimal& number, std::int32_t maxNonFormattedLength,
                                          bool truncateZeroDecimals);

    // Chosen from the device language on first need and kept for the run.
    static const CultureInfo& GetCurrentCultureInfo();
    // Forgets the chosen culture so the next format picks it again.
    static void ResetCurrentCultureInfo();
};

}  // namespace vr
