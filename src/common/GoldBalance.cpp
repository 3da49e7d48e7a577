#include "common/GoldBalance.h"

#include "common/QMBigInteger.h"

namespace vr {

BigInteger GoldBalance(const QMBigIntegerVariable* earned, const QMBigIntegerVariable* spent) {
    // Read in place: the gold widgets ask on every change of the balance.
    static const BigInteger zero;
    const auto read = [](const QMBigIntegerVariable* v) -> const BigInteger& {
        return v && v->Value ? v->Value->Value() : zero;
    };
    return GoldBalance(read(earned), read(spent));
}

BigInteger GoldBalance(const BigInteger& earned, const BigInteger& spent) {
    const BigInteger balance = earned - spent;
    return balance.Sign() < 0 ? BigInteger(0) : balance;
}

}  // namespace vr
