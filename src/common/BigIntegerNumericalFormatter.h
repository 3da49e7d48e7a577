#pragma once

#include "common/BigInteger.h"
#include "common/IVaultreachNumberFormatter.h"

#include <cstdint>
#include <string>

namespace vr {

class CultureInfo;

// The short format of big integers; digit estimate in double precision,
// separators digits / 3. Negative numbers show the culture's minus sign before
// the format of the absolute value.
class BigIntegerNumericalFormatter final : public IVaultreachNumberFormatter<BigInteger> {
public:
    std::string Format(const BigInteger& number, std::int32_t maxNonFormattedLength,
                       bool truncateZeroDecimals) override {
        return FormatNumberString(number, maxNonFormattedLength, truncateZeroDecimals);
    }
    static std::string FormatNumberString(const BigInteger& number, std::int32_t maxNonFormattedLength,
                                          bool truncateZeroDecimals);

    // Chosen from the device language on first need and kept for the run.
    static const CultureInfo& GetCurrentCultureInfo();
    // Forgets the chosen culture so the next format picks it again.
    static void ResetCurrentCultureInfo();
};

}  // namespace vr
