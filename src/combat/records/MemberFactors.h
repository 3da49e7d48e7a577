#pragma once

#include "common/NumberJson.h"

namespace vr {

// The attack and defence factors a run member carries, saved in this order
// after its stats by dungeon and tower members alike.
struct MemberFactors {
    StoredBigDecimal CurrentAF;
    StoredBigDecimal CurrentDF;
    StoredBigDecimal currentAFBuff;
    StoredBigDecimal currentSpecialsAFBuff;
    StoredBigDecimal currentDFBuff;
    StoredBigDecimal currentSpecialsDFBuff;
    StoredBigDecimal partyAFBuff;

protected:
    template <class V>
    void FactorFields(V& v) {
        v("CurrentAF", CurrentAF);
        v("CurrentDF", CurrentDF);
        v("currentAFBuff", currentAFBuff);
        v("currentSpecialsAFBuff", currentSpecialsAFBuff);
        v("currentDFBuff", currentDFBuff);
        v("currentSpecialsDFBuff", currentSpecialsDFBuff);
        v("partyAFBuff", partyAFBuff);
    }
};

}  // namespace vr
