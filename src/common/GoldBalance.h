#pragma once

#include "common/BigInteger.h"
#include "framework/Variables.h"

#include <cstdint>

namespace vr {

// A rise of the balance above this is counted up on the gold widgets; one at
// or below it shows at once. Gains that are merged before they are announced
// stay at or below it, so merging never turns direct steps into a count-up.
inline constexpr std::int64_t kGoldCountUpAbove = 50;

// The gold the active character may spend: earned minus spent, never below 0;
// a counter that is missing reads as 0.
BigInteger GoldBalance(const QMBigIntegerVariable* earned, const QMBigIntegerVariable* spent);

// Earned minus spent, never below 0: a record whose spent count ran ahead (an older save, a refund) shows
// nothing to spend rather than a debt.
BigInteger GoldBalance(const BigInteger& earned, const BigInteger& spent);

}  // namespace vr
