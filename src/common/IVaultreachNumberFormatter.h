#pragma once

#include <cstdint>
#include <string>

namespace vr {

// One number type's short display format: a number whose full text fits
// `maxNonFormattedLength` characters is shown in full, a larger one as its
// leading digits and a suffix (12.3K, 1.23M, 9.8765B, then a … z, aa …).
template <class T>
class IVaultreachNumberFormatter {
public:
    virtual ~IVaultreachNumberFormatter() = default;
    virtual std::string Format(const T& number, std::int32_t maxNonFormattedLength,
                               bool truncateZeroDecimals) = 0;
};

}  // namespace vr
