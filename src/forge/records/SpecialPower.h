/*
 * Defines the catalogue record of a special power and the kinds that decide which combat or cap
 * calculation picks it up.
 */
#pragma once

#include <string>

namespace vr {

enum class SpecialPowerType : int {
    NotSet = 0,
    DamageMod = 1,
    EnemyTurnLoss = 2,
    AFBuffPerEnemyTurn = 3,
    DFBuffPerEnemyTurn = 4,
    AFDebuffPerTurn = 5,
    DFDebuffPerTurn = 6,
    DamagePerPlayerTurn = 7,
    DamReductPerEnemyAttack = 8,
    StaminaCapBuff = 9,
    ManaCapBuff = 10,
};

// A special power; classes, races, moves and gear link to it by IdKey.
struct SpecialPower {
    std::string IdKey;
    std::string DisplayNameKey;
    std::string DescriptionKey;
    SpecialPowerType PowerType = SpecialPowerType::NotSet;
    // Its meaning follows PowerType: a damage modifier, a fraction of a factor or of damage, or
    // the cap gain per level.
    float Amount = 0.0f;
    float Increment = 0.0f;
    std::string IconName;
    std::string AssetName;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("DisplayNameKey", DisplayNameKey);
        v("DescriptionKey", DescriptionKey);
        v("PowerType", PowerType);
        v("Amount", Amount);
        v("Increment", Increment);
        v("IconName", IconName);
        v("AssetName", AssetName);
    }

    // Identity is the key alone: two records with one IdKey but different Amounts compare equal.
    friend bool operator==(const SpecialPower& a, const SpecialPower& b) { return a.IdKey == b.IdKey; }
};

}  // namespace vr
