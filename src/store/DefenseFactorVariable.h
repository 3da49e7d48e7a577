#pragma once

#include "common/QMBigDecimal.h"
#include "framework/Variables.h"
#include "platform/engine/Asset.h"

#include <memory>

namespace vr {

class FirebasePlayerDataVariable;

// A defence factor that reads a quarter higher while the ad ladder's second
// tier runs (more than two hours of boost left, by the server's time). The
// stored factor is never changed by the boost; reading Value during the tier
// gives a new holder of the raised factor.
class DefenseFactorVariable : public engine::Asset {
public:
    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;

    // The quarter of the stored factor during the second tier, else 0.
    BigDecimal Boost() const;
    std::shared_ptr<QMBigDecimal> Value();
    void SetValue(std::shared_ptr<QMBigDecimal> value) { v = std::move(value); }

private:
    std::shared_ptr<QMBigDecimal> v;
};

}  // namespace vr
