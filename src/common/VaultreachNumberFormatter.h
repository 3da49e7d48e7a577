#pragma once

// The process-wide short number format: one cached formatter per number type
// (100 numbers per width each), shared by every screen. Each is made on first
// use and kept for the run. Creating the instance is safe from any thread;
// using the formatters is main-thread only.

#include "common/BigDecimal.h"
#include "common/BigInteger.h"
#include "common/CachedFormatter.h"

#include <cstdint>
#include <memory>

namespace vr {

class VaultreachNumberFormatter {
public:
    static VaultreachNumberFormatter& Instance();

    CachedFormatter<BigInteger>& cachedBigIntegerFormatter();
    CachedFormatter<BigDecimal>& cachedBigDecimalFormatter();
    CachedFormatter<float>& cachedFloatFormatter();
    CachedFormatter<std::int64_t>& cachedLongFormatter();
    CachedFormatter<std::int32_t>& cachedIntFormatter();

    static constexpr std::int32_t maxCacheSize = 100;

    // Drops the cached formatters and the members' chosen cultures, so the
    // next format starts afresh (a changed device language, tests).
    void Reset();

private:
    VaultreachNumberFormatter() = default;

    std::unique_ptr<CachedFormatter<BigInteger>> cachedBigIntegerFormatter_;
    std::unique_ptr<CachedFormatter<BigDecimal>> cachedBigDecimalFormatter_;
    std::unique_ptr<CachedFormatter<float>> cachedFloatFormatter_;
    std::unique_ptr<CachedFormatter<std::int64_t>> cachedLongFormatter_;
    std::unique_ptr<CachedFormatter<std::int32_t>> cachedIntFormatter_;
};

}  // namespace vr
