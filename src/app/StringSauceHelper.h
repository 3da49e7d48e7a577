#pragma once

// The developer panel's lock check: a shift cipher over 16-bit code units.
// The password is never held in the clear; the caller passes its shifted
// form from the configuration.

#include <cstdint>
#include <string>

namespace vr {

class StringSauceHelper {
public:
    StringSauceHelper() = delete;

    static constexpr std::int32_t kCodeRange = 65536;

    // Every unit moved by the shift, wrapped into the 16-bit range.
    // ArgumentError for a shift of 0 or of a magnitude of the whole range.
    static std::u16string Shift(const std::u16string& input, std::int32_t shiftOrUnshift);
    // Whether the shifted input equals the stored shifted password, exactly.
    // ArgumentError for a missing input and as Shift.
    static bool CCiph(const std::u16string* inputString, std::int32_t shiftOrUnshift,
                      const std::u16string& shiftedPassword);
};

}  // namespace vr
