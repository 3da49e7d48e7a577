#pragma once

#include "common/BigDecimal.h"
#include "common/QMBigDecimal.h"

#include <cstdint>
#include <memory>

namespace vr {

struct InstancedSpecialPower;
struct PlayerCharacter;

// The special powers as a fight asks for them: each call says whether the
// effect happens, its size, and the power that acted. The default acts
// never, so a fight without the calculator wired is a fight without powers.
class ICombatSpecials {
public:
    using Power = std::shared_ptr<InstancedSpecialPower>;
    virtual ~ICombatSpecials() = default;

    virtual bool CalculateSurge(PlayerCharacter&, const BigDecimal&, BigDecimal& afBuff, Power& power) {
        afBuff = BigDecimal();
        power = nullptr;
        return false;
    }
    virtual bool CalculateHarden(PlayerCharacter&, const BigDecimal&, BigDecimal& dfBuff, Power& power) {
        dfBuff = BigDecimal();
        power = nullptr;
        return false;
    }
    virtual bool CalculateCrit(PlayerCharacter&, float& damMod, Power& power) {
        damMod = 0.0f;
        power = nullptr;
        return false;
    }
    virtual bool CalculateStun(PlayerCharacter&, Power& power) {
        power = nullptr;
        return false;
    }
    virtual bool CalculateCripple(PlayerCharacter&, const QMBigDecimal&, BigDecimal& debuffAmt,
                                  Power& power) {
        debuffAmt = BigDecimal();
        power = nullptr;
        return false;
    }
    virtual bool CalculateSap(PlayerCharacter&, const QMBigDecimal&, BigDecimal& debuffAmt, Power& power) {
        debuffAmt = BigDecimal();
        power = nullptr;
        return false;
    }
    virtual bool CalculatePoison(PlayerCharacter&, std::int64_t, std::int64_t& selfDam, Power& power) {
        selfDam = 0;
        power = nullptr;
        return false;
    }
    virtual bool CalculateDeflect(PlayerCharacter&, std::int64_t, std::int64_t& damReduct, Power& power) {
        damReduct = 0;
        power = nullptr;
        return false;
    }

    // The shared instance that acts never.
    static ICombatSpecials& None();
};

}  // namespace vr
