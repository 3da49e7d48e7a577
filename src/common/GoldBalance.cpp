#include "common/GoldBalance.h"

#include "common/QMBigInteger.h"

namespace vr {

BigInteger GoldBalance(const QMBigIntegerVariable* earned, const QMBigIntegerVariable* spent) {
    const auto read = [](const QMBigIntegerVariable* v) { return v && v->Value ? v->Value->Value() : BigInteger(0); };
    const BigInteger balance = read(earned) - read(spent);
    return balance.Sign() < 0 ? BigInteger(0) : balance;
}

}  // namespace vr
