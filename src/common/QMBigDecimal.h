#pragma once

// A saved BigDecimal: records keep it as its text (`ValueString`, the only
// stored field), the exact decimal value with "." before any fraction, so a
// factor such as 0.8 comes back as 0.8. Older saves hold the integer part
// only and read back as that integer. Written and read in the invariant
// culture. Also caches its short display texts.
//
// A stored text that is not a number makes Value() throw
// std::invalid_argument naming the text; the text is kept as it was.
// Main thread only.

#include "common/BigDecimal.h"
#include "common/DisplayStringCache.h"

#include <cstdint>
#include <string>

namespace vr {

class QMBigDecimal {
public:
    QMBigDecimal() = default;
    explicit QMBigDecimal(BigDecimal value);

    static QMBigDecimal FromValueString(std::string valueString);

    const BigDecimal& Value() const;
    void SetValue(BigDecimal value);

    const DisplayStringCache<BigDecimal>::Pair& CurrentValueStrings() const;
    std::string DisplayString(std::int32_t maxCharacters, bool truncateZeroDecimals) const;

    const std::string& ToString() const { return ValueString; }

    // The exact decimal text of a value: digits, "." and fraction digits.
    static std::string ExactText(const BigDecimal& value);

    std::string ValueString;

private:
    mutable BigDecimal bigValue;
    mutable DisplayStringCache<BigDecimal> currentValueStrings;
};

}  // namespace vr
