#pragma once

#include "common/BigInteger.h"
#include "framework/Variables.h"

namespace vr {

// The gold the active character may spend: earned minus spent, never below 0;
// a counter that is missing reads as 0.
BigInteger GoldBalance(const QMBigIntegerVariable* earned, const QMBigIntegerVariable* spent);

// Earned minus spent, never below 0: a record whose spent count ran ahead (an older save, a refund) shows
// nothing to spend rather than a debt.
BigInteger GoldBalance(const BigInteger& earned, const BigInteger& spent);

}  // namespace vr
