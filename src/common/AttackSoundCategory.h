#pragma once

namespace vr {

// Which attack sound a combat event asks for.
enum class AttackSoundCategory : int {
    NotSet = 0,
    Warrior = 1,
    Wizard = 2,
    Rogue = 3,
    Cleric = 4,
    Bard = 5,
    GenericEnemy = 6,
};

}  // namespace vr
