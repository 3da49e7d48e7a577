#pragma once

#include "loot/records/DropConfig.h"

#include <cstdint>
#include <vector>

namespace vr {

// Level-up costs and payouts (section "PrestigeConfig").
struct PrestigeConfig {
    float XPFactor = 0.0f;
    float Base = 0.0f;
    std::int32_t InitialGoldEarned = 0;
    float BaseAttackFactor = 0.0f;
    float BaseDefenseFactor = 0.0f;
    std::int32_t GoldEarnedOnPrestige = 0;
    std::int32_t PP2XCost = 0;
    std::int32_t PPGoldFactorMin = 0;
    std::int32_t PPFactorGold = 0;
    std::int32_t PPFactorRenown = 0;

    template <class V>
    void Fields(V& v) {
        v("XPFactor", XPFactor);
        v("Base", Base);
        v("InitialGoldEarned", InitialGoldEarned);
        v("BaseAttackFactor", BaseAttackFactor);
        v("BaseDefenseFactor", BaseDefenseFactor);
        v("GoldEarnedOnPrestige", GoldEarnedOnPrestige);
        v("PP2XCost", PP2XCost);
        v("PPGoldFactorMin", PPGoldFactorMin);
        v("PPFactorGold", PPFactorGold);
        v("PPFactorRenown", PPFactorRenown);
    }
};

// What one element buys (section "CurrencyConfig").
struct CurrencyConfig {
    std::int32_t XpPerElement = 0;
    std::int32_t GoldPerElement = 0;

    // Gold bought by one XP; 0 while XpPerElement is not set.
    std::int32_t GoldPerXP() const { return XpPerElement == 0 ? 0 : GoldPerElement / XpPerElement; }

    template <class V>
    void Fields(V& v) {
        v("XpPerElement", XpPerElement);
        v("GoldPerElement", GoldPerElement);
    }
};

// Section "MovesConfig".
struct MovesConfig {
    float MovePaceFactor = 1.0f;

    template <class V>
    void Fields(V& v) {
        v("MovePaceFactor", MovePaceFactor);
    }
};

// Mana and stamina defaults (section "ResourcesConfig").
struct ResourcesConfig {
    std::int32_t DefaultMaxMana = 0;
    std::int32_t DefaultMaxStamina = 0;
    std::int32_t ReallocateCost = 0;
    std::int32_t InitialMana = 0;
    std::int32_t InitialStamina = 0;

    template <class V>
    void Fields(V& v) {
        v("DefaultMaxMana", DefaultMaxMana);
        v("DefaultMaxStamina", DefaultMaxStamina);
        v("ReallocateCost", ReallocateCost);
        v("InitialMana", InitialMana);
        v("InitialStamina", InitialStamina);
    }
};

// One rarity's weight in the gear factor: the same row as the drop
// configuration's rarity modifiers.
using GearRarityModfier = RarityFloatModifier;

// Weights of the power rating (section "PowerRatingConfig").
struct PowerRatingConfig {
    float GearFactorModifier = 0.0f;
    std::vector<GearRarityModfier> GearRarityModifiers;
    float EnchantFactorModifier = 0.0f;
    float GoldFactorModifier = 0.0f;
    float MoveFactorModifier = 0.0f;

    template <class V>
    void Fields(V& v) {
        v("GearFactorModifier", GearFactorModifier);
        v("GearRarityModifiers", GearRarityModifiers);
        v("EnchantFactorModifier", EnchantFactorModifier);
        v("GoldFactorModifier", GoldFactorModifier);
        v("MoveFactorModifier", MoveFactorModifier);
    }
};

}  // namespace vr
