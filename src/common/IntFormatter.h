#pragma once

#include "common/IVaultreachNumberFormatter.h"

#include <cstdint>
#include <string>

namespace vr {

class CultureInfo;

// The short format of 32-bit integers. Negative numbers show the culture's
// minus sign before the format of the absolute value (-1.2K).
class IntFormatter final : public IVaultreachNumberFormatter<std::int32_t> {
public:
    std::string Format(const std::int32_t& number, std::int32_t maxNonFormattedLength,
                       bool truncateZeroDecimals) override {
        return FormatNumberString(number, maxNonFormattedLength, truncateZeroDecimals);
    }
    static std::string FormatNumberString(const std::int32_t& number, std::int32_t maxNonFormattedLength,
                                          bool truncateZeroDecimals);

    // Chosen from the device language on first need and kept for the run.
    static const CultureInfo& GetCurrentCultureInfo();
    // Forgets the chosen culture so the next format picks it again.
    static void ResetCurrentCultureInfo();
};

}  // namespace vr
