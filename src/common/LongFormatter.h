#pragma once

#include "common/IVaultreachNumberFormatter.h"

#include <cstdint>
#include <string>

namespace vr {

class CultureInfo;

// The short format of 64-bit integers; its digit estimate is taken in single
// precision like the int member's. Negative numbers show the culture's minus
// sign before the format of the absolute value.
class LongFormatter final : public IVaultreachNumberFormatter<std::int64_t> {
public:
    std::string Format(const std::int64_t& number, std::int32_t maxNonFormattedLength,
                       bool truncateZeroDecimals) override {
        return FormatNumberString(number, maxNonFormattedLength, truncateZeroDecimals);
    }
    static std::string FormatNumberString(const std::int64_t& number, std::int32_t maxNonFormattedLength,
                                          bool truncateZeroDecimals);

    // Chosen from the device language on first need and kept for the run.
    static const CultureInfo& GetCurrentCultureInfo();
    // Forgets the chosen culture so the next format picks it again.
    static void ResetCurrentCultureInfo();
};

}  // namespace vr
