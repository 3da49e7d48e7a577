#pragma once

#include "progression/records/BaseStat.h"

namespace vr {

// The three factors a character's computed luck stat gives the loot rolls.
// An absent luck stat, or one below 1, gives 0 for rarity and enchants and 1
// for gold and XP.
struct LuckFactorUtilities {
    static float RarityLuckFactor(const BaseStat* lck) { return Positive(lck) ? Value(lck) / 10.0f : 0.0f; }
    static float EnchantLuckFactor(const BaseStat* lck) { return Positive(lck) ? Value(lck) / 10.0f : 0.0f; }
    static float GoldXPLuckFactor(const BaseStat* lck) {
        return Positive(lck) ? 1.0f + Value(lck) / 1000.0f : 1.0f;
    }

private:
    static bool Positive(const BaseStat* lck) { return lck && lck->ComputedCurrent() >= 1; }
    static float Value(const BaseStat* lck) { return static_cast<float>(lck->ComputedCurrent()); }
};

}  // namespace vr
