/*
 * Groups the three run modes under one test, so NonCombat and Questing give false.
 */
#include "framework/CombatModeVariable.h"

namespace vr {

bool CombatModeVariable::InDungeonTowerOrEventDungeon() const {
    return value_ == CombatMode::Vaultreach || value_ == CombatMode::Tower ||
           value_ == CombatMode::EventVaultreach;
}

}  // namespace vr
