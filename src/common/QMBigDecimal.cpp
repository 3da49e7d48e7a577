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

void QMBigDecimal::SetValue(BigDecimal value) {
    ValueString = value.ToString("R", CultureInfo::Invariant());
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
