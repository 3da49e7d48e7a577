#pragma once

// The character tracker's move part: binds a character's saved moves to its
// class's moves and answers the move-level queries of the power rating.
//
// Public interface (the tracker owns one, binds it with its own fields and
// delegates to it):
// - LoadCharacterMoves(character): none means the active character.
// - CurrentMovesLevelsCount, CurrentMoveFactor.
//
// Guarantees: after a load the character holds one move per class move, in
// the class's order by BaseSecsToLevel (ties keep the catalogue order), each
// bound by position; a saved MoveId that differs from the bound move is
// logged and replaced. Saved moves beyond the class's list are kept as they
// are. A character whose class is not bound keeps its moves untouched.

#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/Variables.h"

#include <memory>

namespace vr::engine {
class AssetBinder;
}

namespace vr {

class BigDecimal;
class BigInteger;
class VersionConfigVariable;
struct PlayerCharacter;

class MoveLoader {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    static constexpr std::int32_t kFirstMoveAllocation = 50;

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    QMBigIntegerVariable* SO_MovesLevelsCount = nullptr;
    GameEvent* SE_MovesLevelsCountUpdated = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;

    void Bind(engine::AssetBinder& binder);

    void LoadCharacterMoves(std::shared_ptr<PlayerCharacter> character = nullptr);

    // The sum of the active character's move levels, stored into
    // SO_MovesLevelsCount and announced.
    BigInteger CurrentMovesLevelsCount();
    // That sum times the power rating's MoveFactorModifier.
    BigDecimal CurrentMoveFactor();
};

}  // namespace vr
