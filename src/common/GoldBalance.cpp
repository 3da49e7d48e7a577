#include "common/GoldBalance.h"

#include "common/QMBigInteger.h"

namespace vr {

BigInteger GoldBalance(const QMBigIntegerVariable* earned, const QMBigIntegerVariable* spent) {
    const auto read = [](const QMBigIntegerVariable* v) { return v && v->Value ? v->Value->Value() : BigInteger(0); };
    return GoldBalance(read(earned), read(spent));
}

BigInteger GoldBalance(const BigInteger& earned, const BigInteger& spent) {
    const BigInteger balance = earned - spent;
    return balance.Sign() < 0 ? BigInteger(0) : balance;
}

}  // namespace vr
