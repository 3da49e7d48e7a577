/*
 * Lets the fight engine use special powers through a calculator that can be attached, replaced or
 * left out, turning references into pointers and passing answers straight back.
 */
#pragma once

// The fight engine's view of the shared special-power calculator: each call
// is forwarded with the engine's argument order; without a calculator no
// power ever acts.

#include "combat/ICombatSpecials.h"
#include "forge/SpecialsRuntimeCalculator.h"

namespace vr {

class CombatSpecialsAdapter final : public ICombatSpecials {
public:
    // Not owned: it must stay valid while fights use this adapter. It is checked on each call, so
    // it may be set after the engine was built.
    SpecialsRuntimeCalculator* Calculator = nullptr;

    // Without a calculator the call stops before the outputs are written, so callers may read buff
    // and power only after a true result. The other methods follow the same rule.
    bool CalculateSurge(PlayerCharacter& pc, const BigDecimal& af, BigDecimal& buff, Power& power) override {
        return Calculator && Calculator->CalculateSurge(&pc, af, power, buff);
    }
    bool CalculateHarden(PlayerCharacter& pc, const BigDecimal& df, BigDecimal& buff, Power& power) override {
        return Calculator && Calculator->CalculateHarden(&pc, df, power, buff);
    }
    bool CalculateCrit(PlayerCharacter& pc, float& damMod, Power& power) override {
        return Calculator && Calculator->CalculateCrit(&pc, power, damMod);
    }
    bool CalculateStun(PlayerCharacter& pc, Power& power) override {
        return Calculator && Calculator->CalculateStun(&pc, power);
    }
    bool CalculateCripple(PlayerCharacter& pc, const QMBigDecimal& df, BigDecimal& debuff, Power& power) override {
        return Calculator && Calculator->CalculateCripple(&pc, df, power, debuff);
    }
    bool CalculateSap(PlayerCharacter& pc, const QMBigDecimal& af, BigDecimal& debuff, Power& power) override {
        return Calculator && Calculator->CalculateSap(&pc, af, power, debuff);
    }
    // The calculator only computes selfDam; the engine takes it from the enemy's HP.
    bool CalculatePoison(PlayerCharacter& pc, std::int64_t hp, std::int64_t& selfDam, Power& power) override {
        return Calculator && Calculator->CalculatePoison(&pc, hp, power, selfDam);
    }
    bool CalculateDeflect(PlayerCharacter& pc, std::int64_t damage, std::int64_t& reduct, Power& power) override {
        return Calculator && Calculator->CalculateDeflect(&pc, damage, power, reduct);
    }
};

}  // namespace vr
