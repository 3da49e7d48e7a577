#pragma once

// A saved big integer: records keep it as its text (`ValueString`, the only
// stored field) and parse it on first read. The text is always written and
// read in the invariant culture (ASCII digits, "-"), so a save made under one
// culture reads back under any other. Also caches its short display texts.
//
// Invariant kept by every writer: `ValueString` is the text of the value.
// A stored text that is not an integer makes Value() throw
// std::invalid_argument naming the text; the text is kept as it was.
// Main thread only.

#include "common/BigInteger.h"
#include "common/DisplayStringCache.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>

namespace vr {

class QMBigInteger {
public:
    QMBigInteger() = default;
    template <std::integral I>
    explicit QMBigInteger(I value) : QMBigInteger(BigInteger(value)) {}
    explicit QMBigInteger(BigInteger value);

    // As a record reader makes it: only the text is set; parsed on first read.
    static QMBigInteger FromValueString(std::string valueString);

    const BigInteger& Value() const;
    void SetValue(BigInteger value);
    // SetValue(Value() + amount) without making the sum as a new number:
    // for counters that grow many times a second.
    void Add(const BigInteger& amount);

    const DisplayStringCache<BigInteger>::Pair& CurrentValueStrings() const;
    // Short display text through the shared big-integer formatter; the flag of
    // the first request for a length decides its text until the value changes.
    std::string DisplayString(std::int32_t maxCharacters, bool truncateZeroDecimals) const;

    // The stored text.
    const std::string& ToString() const { return ValueString; }

    std::string ValueString;

private:
    mutable BigInteger bigValue;
    mutable DisplayStringCache<BigInteger> currentValueStrings;
};

}  // namespace vr
