/*
 * Moves each 16-bit unit of a string by a fixed offset and checks a candidate by shifting it and
 * comparing the result with the stored form, so nothing is ever shifted back.
 */
#include "app/StringSauceHelper.h"

#include "framework/FrameworkErrors.h"

namespace vr {

std::u16string StringSauceHelper::Shift(const std::u16string& input, std::int32_t shiftOrUnshift) {
    if (shiftOrUnshift == 0) {
        throw ArgumentError("Must not be zero. (Parameter 'shiftOrUnshift')");
    }
    if (shiftOrUnshift >= kCodeRange || shiftOrUnshift <= -kCodeRange) {
        throw ArgumentError("Out of range. (Parameter 'shiftOrUnshift')");
    }
    std::u16string out;
    out.reserve(input.size());
    for (char16_t unit : input) {
        // Adding kCodeRange first keeps the sum positive, because % keeps the sign of a negative
        // dividend: unit 2 with a shift of -5 gives 65533, not -3.
        const std::int32_t moved =
            (static_cast<std::int32_t>(unit) + shiftOrUnshift + kCodeRange) % kCodeRange;
        out.push_back(static_cast<char16_t>(moved));
    }
    return out;
}

bool StringSauceHelper::CCiph(const std::u16string* inputString, std::int32_t shiftOrUnshift,
                              const std::u16string& shiftedPassword) {
    if (inputString == nullptr) {
        throw ArgumentError("Must not be null. (Parameter 'inputString')");
    }
    return Shift(*inputString, shiftOrUnshift) == shiftedPassword;
}

}  // namespace vr
