/*
 * Gives the whole process one set of short-format formatters. Each getter passes its slot to Lazy,
 * which builds the caching wrapper around the matching formatter on the first call and returns the
 * same object afterwards. Reset empties the slots and the cultures together.
 */
#include "common/VaultreachNumberFormatter.h"

#include "common/BigDecimalNumericalFormatter.h"
#include "common/BigIntegerNumericalFormatter.h"
#include "common/FloatFormatter.h"
#include "common/IntFormatter.h"
#include "common/LongFormatter.h"

namespace vr {

namespace {

// Formatter is named by the caller and T is deduced from the slot. The check and the fill take no
// lock, which is why the getters belong to one thread.
template <class Formatter, class T>
CachedFormatter<T>& Lazy(std::unique_ptr<CachedFormatter<T>>& slot) {
    if (!slot)
        slot = std::make_unique<CachedFormatter<T>>(std::make_unique<Formatter>(),
                                                    VaultreachNumberFormatter::maxCacheSize);
    return *slot;
}

}  // namespace

VaultreachNumberFormatter& VaultreachNumberFormatter::Instance() {
    static VaultreachNumberFormatter instance;
    return instance;
}

CachedFormatter<BigInteger>& VaultreachNumberFormatter::cachedBigIntegerFormatter() {
    return Lazy<BigIntegerNumericalFormatter>(cachedBigIntegerFormatter_);
}

CachedFormatter<BigDecimal>& VaultreachNumberFormatter::cachedBigDecimalFormatter() {
    return Lazy<BigDecimalNumericalFormatter>(cachedBigDecimalFormatter_);
}

CachedFormatter<float>& VaultreachNumberFormatter::cachedFloatFormatter() {
    return Lazy<FloatFormatter>(cachedFloatFormatter_);
}

CachedFormatter<std::int64_t>& VaultreachNumberFormatter::cachedLongFormatter() {
    return Lazy<LongFormatter>(cachedLongFormatter_);
}

CachedFormatter<std::int32_t>& VaultreachNumberFormatter::cachedIntFormatter() {
    return Lazy<IntFormatter>(cachedIntFormatter_);
}

// Both halves are needed: a formatter's cached texts were made in the old culture, and a new
// formatter would still find the old culture if that were kept. References obtained from the
// getters before this call are dangling afterwards, so fetch them anew.
void VaultreachNumberFormatter::Reset() {
    cachedBigIntegerFormatter_.reset();
    cachedBigDecimalFormatter_.reset();
    cachedFloatFormatter_.reset();
    cachedLongFormatter_.reset();
    cachedIntFormatter_.reset();
    BigIntegerNumericalFormatter::ResetCurrentCultureInfo();
    BigDecimalNumericalFormatter::ResetCurrentCultureInfo();
    FloatFormatter::ResetCurrentCultureInfo();
    LongFormatter::ResetCurrentCultureInfo();
    IntFormatter::ResetCurrentCultureInfo();
}

}  // namespace vr
