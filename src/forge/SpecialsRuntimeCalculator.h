#pragma once

// The combat effects of a character's special powers, computed on request.
// One shared asset ("SO_SpecialsCalculator"), called directly by the combat
// loops and by the mana and stamina caps. It keeps no state between calls and
// raises nothing: each operation looks up one kind of power, draws a chance
// where the kind has one (at most once a call, and only when the power was
// found), and returns whether the effect happens with its size. Every
// operation sets `power` to the power found, success or not, and its other
// outputs to the effect on success and to zero otherwise.
//
// A power at level 0 or below counts as absent. Where a character holds two
// powers of one kind (a data error, warned about when the powers are built),
// the one of the highest level counts, the first of equal ones.

#include "common/BigDecimal.h"
#include "framework/CombatModeVariable.h"
#include "framework/Variables.h"
#include "forge/records/PlayerCharacterSpecialPowers.h"
#include "progression/ResourceInfoVariable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace vr {

class QMBigDecimal;
struct PlayerCharacter;

class SpecialsRuntimeCalculator : public engine::Asset, public IResourceCapSpecials {
public:
    using PowerRef = std::shared_ptr<InstancedSpecialPower>;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    DungeonPartyMemberVariable* SO_CurrentPartyLeader = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    // The character id of a run's party member; until the party runs are
    // built nothing can read it, and a set leader counts as none.
    std::function<std::string(const DungeonPartyMember&)> PartyMemberIdKey;
    // The draw in [0, 1]; the game's shared random source unless a test sets it.
    std::function<float()> Draw;

    void Bind(engine::AssetBinder& binder);

    // The chance and size of a power of that level: level / 10 / 100 in 32-bit floats.
    static float LevelShare(std::int64_t level);
    // The counting power of that kind in the character's powers, or none.
    static PowerRef FindPower(const PlayerCharacter* character, SpecialPowerType kind);

    bool CalculateSurge(const PlayerCharacter* character, const BigDecimal& attackFactor, PowerRef& power,
                        BigDecimal& afBuff) const;
    bool CalculateHarden(const PlayerCharacter* character, const BigDecimal& defenceFactor, PowerRef& power,
                         BigDecimal& dfBuff) const;
    bool CalculateCrit(const PlayerCharacter* character, PowerRef& power, float& damMod) const;
    bool CalculateStun(const PlayerCharacter* character, PowerRef& power) const;
    bool CalculateCripple(const PlayerCharacter* character, const QMBigDecimal& enemyDefenceFactor,
                          PowerRef& power, BigDecimal& debuffAmt) const;
    bool CalculateSap(const PlayerCharacter* character, const QMBigDecimal& enemyAttackFactor,
                      PowerRef& power, BigDecimal& debuffAmt) const;
    bool CalculatePoison(const PlayerCharacter* character, std::int64_t enemyHitPoints, PowerRef& power,
                         std::int64_t& selfDam) const;
    bool CalculateDeflect(const PlayerCharacter* character, std::int64_t damage, PowerRef& power,
                          std::int64_t& damReduct) const;
    bool CalculateVigor(PowerRef& power, std::int32_t& staminaBuff) const;
    bool CalculateWisdom(PowerRef& power, std::int32_t& manaBuff) const;

    // The cap bonuses as the resource variables read them.
    bool CalculateVigor(std::int32_t& staminaBuff) const override;
    bool CalculateWisdom(std::int32_t& manaBuff) const override;

    // The character whose cap powers count now: the active one in questing or
    // when it leads the run, the leader's character in a dungeon or event
    // dungeon, otherwise none.
    std::shared_ptr<PlayerCharacter> CapCharacter() const;

private:
    bool Rolls(const PowerRef& power) const;
    static bool ScaledFactor(const PlayerCharacter* character, SpecialPowerType kind,
                             const BigDecimal& factor, PowerRef& power, BigDecimal& buff);
    bool RolledEnemyChange(const PlayerCharacter* character, SpecialPowerType kind,
                           const QMBigDecimal& enemyFactor, PowerRef& power, BigDecimal& debuffAmt) const;
    bool CapBuff(SpecialPowerType kind, PowerRef& power, std::int32_t& buff) const;
};

}  // namespace vr
