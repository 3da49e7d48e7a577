#pragma once

// The potion hooks a party run gives its fight: a potion the fight uses or
// wants to buy is the run's own heal or rage potion, which is then used
// through the run's SE_UseConsumablePotion or bought through its BuyPotion.

#include "buffs/records/InstancedPotion.h"
#include "framework/BasicGameEvent.h"

#include <memory>

namespace vr {

template <class Run>
std::shared_ptr<InstancedPotion> RunCombatPotion(const Run& run, const InstancedPotion& potion) {
    for (PotionTypes kind : {PotionTypes::CombatHeal, PotionTypes::CombatDAM}) {
        if (std::shared_ptr<InstancedPotion> held = run.CombatPotion(kind); held.get() == &potion) {
            return held;
        }
    }
    return nullptr;
}

template <class Hooks, class Run>
void SetCombatPotionHooks(Hooks& hooks, Run& run) {
    hooks.useConsumablePotion = [&run](const InstancedPotion& used) {
        if (std::shared_ptr<InstancedPotion> potion = RunCombatPotion(run, used)) {
            RaiseIf(run.SE_UseConsumablePotion, potion);
        }
    };
    hooks.buyPotion = [&run](const InstancedPotion& wanted) {
        if (std::shared_ptr<InstancedPotion> potion = RunCombatPotion(run, wanted); potion && run.BuyPotion) {
            run.BuyPotion(potion);
        }
    };
}

}  // namespace vr
