/*
 * Gives each kind of boost an explicit number, with 0 for none, so that catalogue and party
 * records can be matched by type.
 */
#pragma once

namespace vr {

enum class BoostType : int {
    NotSet = 0,
    Attack = 1,
    Defense = 2,
    PrestigePoints = 3,
    XPDrops = 4,
    GoldDrops = 5,
    GameSpeed = 6,
    Damage = 7,
    EnemyHP = 8,
    EnemyAttack = 9,
    EnemyDefense = 10,
    EnemyBaseDamage = 11,
    PotionsEffect = 12,
    CritChance = 13,
    CritDamage = 14,
    DamageVsBoss = 15,
    InactiveDungeonAF = 16,
    InactiveDungeonDF = 17,
    SelfHP = 18,
    TapGauge = 19,
};

}  // namespace vr
