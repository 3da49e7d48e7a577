/*
 * Works out the tier's boost on each read instead of storing it, so repeated reads never compound:
 * a stored 8 reads 10.
 */
#include "store/DefenseFactorVariable.h"

#include "data/gateway/FirebasePlayerDataVariable.h"
#include "store/records/AdLadderStatus.h"

namespace vr {

BigDecimal DefenseFactorVariable::Boost() const {
    if (!v || !SO_AdLadderStatus || !SO_AdLadderStatus->HasValue() || !SO_FirebasePlayerData) {
        return BigDecimal(0);
    }
    const DateTimeOffset now = SO_FirebasePlayerData->RealCurrentTime();
    if (now.IsMinValue() || !SO_AdLadderStatus->Value()->HasBoostTwo(now)) {
        return BigDecimal(0);
    }
    return v->Value() * BigDecimal(0.25);
}

// Outside the tier callers share the stored holder; during it they get a copy, and changes to that
// are not kept.
std::shared_ptr<QMBigDecimal> DefenseFactorVariable::Value() {
    if (!v) {
        v = std::make_shared<QMBigDecimal>();
    }
    const BigDecimal boost = Boost();
    if (boost > BigDecimal(0)) {
        return std::make_shared<QMBigDecimal>(v->Value() + boost);
    }
    return v;
}

}  // namespace vr
