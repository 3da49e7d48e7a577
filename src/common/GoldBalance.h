#pragma once

#include "common/BigInteger.h"
#include "framework/Variables.h"

namespace vr {

// The gold the active character may spend: earned minus spent, never below 0;
// a counter that is missing reads as 0.
BigInteger GoldBalance(const QMBigIntegerVariable* earned, const QMBigIntegerVariable* spent);

}  // namespace vr
