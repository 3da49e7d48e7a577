/*
 * Keeps a big integer as stored text plus a parsed copy that Value() fills on demand. SetValue and
 * Add change both together, and the display methods start from Value(), so a damaged text throws
 * there too.
 */
#include "common/QMBigInteger.h"

#include "common/VaultreachNumberFormatter.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace vr {

namespace {

bool IsBlank(const std::string& text) {
    // The unsigned char parameter matters: isspace is undefined for negative values, which bytes
    // above 127 can be as plain char. An empty text counts as blank.
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace

QMBigInteger::QMBigInteger(BigInteger value) {
    SetValue(std::move(value));
}

QMBigInteger QMBigInteger::FromValueString(std::string valueString) {
    QMBigInteger holder;
    holder.ValueString = std::move(valueString);
    return holder;
}

const BigInteger& QMBigInteger::Value() const {
    // Zero also means "not parsed yet", so a stored zero is parsed on each call. A non-zero value
    // is not compared with the text again, so code that assigns ValueString directly does not
    // change it, unless the new text is blank.
    if (bigValue.IsZero() && !ValueString.empty()) {
        try {
            bigValue = BigInteger::Parse(ValueString);
        } catch (const std::invalid_argument& error) {
            throw std::invalid_argument(std::string("QMBigInteger: stored text is not an integer: ") +
                                        error.what());
        }
    } else if (IsBlank(ValueString)) {
        // Emptying the text after a value was read brings the number back to zero.
        bigValue = BigInteger();
    }
    return bigValue;
}

void QMBigInteger::SetValue(BigInteger value) {
    ValueString = value.ToString();
    bigValue = std::move(value);
}

void QMBigInteger::Add(const BigInteger& amount) {
    Value();  // a stored text is read first; a damaged one throws as Value() does
    bigValue += amount;
    // ToString() and the record writer take the text directly, without Value(), so it must be
    // renewed with every addition.
    ValueString = bigValue.ToString();
}

const DisplayStringCache<BigInteger>::Pair& QMBigInteger::CurrentValueStrings() const {
    return currentValueStrings.For(Value());
}

std::string QMBigInteger::DisplayString(std::int32_t maxCharacters, bool truncateZeroDecimals) const {
    return currentValueStrings.Get(Value(), maxCharacters, [&](const BigInteger& value) {
        return VaultreachNumberFormatter::Instance().cachedBigIntegerFormatter().Format(value, maxCharacters,
                                                                                        truncateZeroDecimals);
    });
}

}  // namespace vr
