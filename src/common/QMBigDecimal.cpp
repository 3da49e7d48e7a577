/*
 * Keeps a decimal both as stored text and as a parsed value. Setting a value writes the text at
 * once, while a holder made from text parses it when Value() is first called. The display methods
 * go through Value(), so they meet the same parse and the same exception for a bad text.
 */
#include "common/QMBigDecimal.h"

#include "common/CultureInfo.h"
#include "common/VaultreachNumberFormatter.h"

#include <stdexcept>

namespace vr {

QMBigDecimal::QMBigDecimal(BigDecimal value) {
    SetValue(std::move(value));
}

QMBigDecimal QMBigDecimal::FromValueString(std::string valueString) {
    QMBigDecimal holder;
    holder.ValueString = std::move(valueString);
    return holder;
}

const BigDecimal& QMBigDecimal::Value() const {
    // A zero value doubles as the mark for "not parsed yet", so a stored zero is parsed again on
    // each call. After a failed parse the value is still zero, and the next call tries and throws
    // again.
    if (bigValue == BigDecimal() && !ValueString.empty()) {
        try {
            bigValue = BigDecimal::Parse(ValueString, CultureInfo::Invariant());
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(std::string("QMBigDecimal: stored text is not a number: ") +
                                        error.what());
        }
    }
    return bigValue;
}

std::string QMBigDecimal::ExactText(const BigDecimal& value) {
    if (value.Mantissa.IsZero()) {
        return "0";
    }
    std::string digits = value.Mantissa.AbsDigits();
    const std::string sign = value.Mantissa.Sign() < 0 ? "-" : "";
    if (value.Exponent >= 0) {
        return sign + digits + std::string(static_cast<std::size_t>(value.Exponent), '0');
    }
    // Widened to 64 bits before the negation, so the smallest value of a narrower exponent type
    // cannot overflow.
    const auto fraction = static_cast<std::size_t>(-static_cast<std::int64_t>(value.Exponent));
    // Pads with zeros until one digit stands before the point: mantissa 8 with exponent -1 becomes
    // 08, then 0.8. Mantissa 125 with exponent -2 needs no padding and gives 1.25.
    if (digits.size() <= fraction) {
        digits.insert(0, fraction - digits.size() + 1, '0');
    }
    digits.insert(digits.size() - fraction, 1, '.');
    return sign + digits;
}

void QMBigDecimal::SetValue(BigDecimal value) {
    // The text has to be made first, because the next line moves the value away.
    ValueString = ExactText(value);
    bigValue = std::move(value);
}

const DisplayStringCache<BigDecimal>::Pair& QMBigDecimal::CurrentValueStrings() const {
    return currentValueStrings.For(Value());
}

std::string QMBigDecimal::DisplayString(std::int32_t maxCharacters, bool truncateZeroDecimals) const {
    return currentValueStrings.Get(Value(), maxCharacters, [&](const BigDecimal& value) {
        return VaultreachNumberFormatter::Instance().cachedBigDecimalFormatter().Format(value, maxCharacters,
                                                                                        truncateZeroDecimals);
    });
}

}  // namespace vr
