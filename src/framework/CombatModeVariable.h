#pragma once

// The game's current combat mode, shared by every component that behaves
// differently in questing and in party runs. It starts at NonCombat at every
// start of the app.

#include "platform/engine/Asset.h"

namespace vr {

enum class CombatMode : int {
    NonCombat = 0,
    Questing = 1,
    Vaultreach = 2,
    Tower = 3,
    EventVaultreach = 4,
};

class CombatModeVariable : public engine::Asset {
public:
    CombatMode Value() const { return value_; }
    void SetValue(CombatMode mode) { value_ = mode; }

    // True in a dungeon, tower or event-dungeon run.
    bool InDungeonTowerOrEventDungeon() const;

private:
    CombatMode value_ = CombatMode::NonCombat;
};

}  // namespace vr
