/*
 * Turns a character's special powers into combat effects and stamina or mana cap bonuses. Each
 * calculation starts at FindPower, which picks the counting instance of one kind. From there the
 * paths split: some scale a number by LevelShare, some use that share as a chance and take the
 * size from the record's Amount, and the cap bonuses multiply Amount by the plain level. The caps
 * take no character from the caller; CapCharacter picks one from the shared combat mode, leader
 * and party variables. Outputs are cleared before any early return, so a caller never sees a value
 * left from an earlier call.
 */
#include "forge/SpecialsRuntimeCalculator.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/CheckedMath.h"
#include "common/QMBigDecimal.h"
#include "platform/engine/Random.h"

namespace vr {

namespace {

BigDecimal Widened(float value) {
    return BigDecimal(static_cast<double>(value));
}

}  // namespace

// PartyMemberIdKey and Draw are not bound here and have to be assigned in code. Both are tested
// before they are called, because calling an empty std::function throws.
void SpecialsRuntimeCalculator::Bind(engine::AssetBinder& b) {
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CurrentPartyLeader", SO_CurrentPartyLeader);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
}

// Level 250 gives 25, then 0.25. Level 1000 gives 1, and nothing caps the share above that.
float SpecialsRuntimeCalculator::LevelShare(std::int64_t level) {
    return static_cast<float>(level) / 10.0f / 100.0f;
}

// A result that is not null has a Special record and a level above 0, and the callers rely on this
// when they read Special without a test of their own. Null characters and null entries are
// allowed.
SpecialsRuntimeCalculator::PowerRef SpecialsRuntimeCalculator::FindPower(const PlayerCharacter* character,
                                                                         SpecialPowerType kind) {
    if (!character || !character->specialPowers) {
        return nullptr;
    }
    PowerRef found;
    for (const auto& power : character->specialPowers->Powers()) {
        // The strict comparison keeps the earlier of two equal levels: with 3, 7 and 7 the second
        // entry wins.
        if (power && power->Special && power->Special->PowerType == kind && power->CurrentPowerLevel > 0 &&
            (!found || power->CurrentPowerLevel > found->CurrentPowerLevel)) {
            found = power;
        }
    }
    return found;
}

// The power must not be null, so callers test it first. The comparison includes equality: at level
// 250 a draw of 0.25 succeeds and 0.26 fails, and from level 1000 on every draw in range succeeds.
bool SpecialsRuntimeCalculator::Rolls(const PowerRef& power) const {
    const float u = Draw ? Draw() : engine::Random::Game().Value();
    return u <= LevelShare(power->CurrentPowerLevel);
}

// No draw is made here: a character that has the power gets the buff on every call. With a factor
// of 80 and level 250 the buff is 80 x 0.25 = 20.
bool SpecialsRuntimeCalculator::ScaledFactor(const PlayerCharacter* character, SpecialPowerType kind,
                                             const BigDecimal& factor, PowerRef& power, BigDecimal& buff) {
    power = FindPower(character, kind);
    buff = BigDecimal();
    if (!power) {
        return false;
    }
    buff = factor * Widened(LevelShare(power->CurrentPowerLevel));
    return true;
}

bool SpecialsRuntimeCalculator::CalculateSurge(const PlayerCharacter* character,
                                               const BigDecimal& attackFactor, PowerRef& power,
                                               BigDecimal& afBuff) const {
    return ScaledFactor(character, SpecialPowerType::AFBuffPerEnemyTurn, attackFactor, power, afBuff);
}

bool SpecialsRuntimeCalculator::CalculateHarden(const PlayerCharacter* character,
                                                const BigDecimal& defenceFactor, PowerRef& power,
                                                BigDecimal& dfBuff) const {
    return ScaledFactor(character, SpecialPowerType::DFBuffPerEnemyTurn, defenceFactor, power, dfBuff);
}

bool SpecialsRuntimeCalculator::CalculateCrit(const PlayerCharacter* character, PowerRef& power,
                                              float& damMod) const {
    power = FindPower(character, SpecialPowerType::DamageMod);
    damMod = 0.0f;
    if (!power || !Rolls(power)) {
        return false;
    }
    // The level decided only the chance; the size is the record's Amount, the same at every level.
    damMod = power->Special->Amount;
    return true;
}

bool SpecialsRuntimeCalculator::CalculateStun(const PlayerCharacter* character, PowerRef& power) const {
    power = FindPower(character, SpecialPowerType::EnemyTurnLoss);
    // The test for a missing power comes first, so no random number is used up and Rolls never
    // reads a null power.
    return power && Rolls(power);
}

// Shared by cripple and sap. The level sets the chance and Amount sets the fraction of the enemy's
// factor: a factor of 200 with an Amount of 0.25 gives 50. After a failed draw, power is still set
// but debuffAmt is zero.
bool SpecialsRuntimeCalculator::RolledEnemyChange(const PlayerCharacter* character, SpecialPowerType kind,
                                                  const QMBigDecimal& enemyFactor, PowerRef& power,
                                                  BigDecimal& debuffAmt) const {
    power = FindPower(character, kind);
    debuffAmt = BigDecimal();
    if (!power || !Rolls(power)) {
        return false;
    }
    debuffAmt = enemyFactor.Value() * Widened(power->Special->Amount);
    return true;
}

bool SpecialsRuntimeCalculator::CalculateCripple(const PlayerCharacter* character,
                                                 const QMBigDecimal& enemyDefenceFactor, PowerRef& power,
                                                 BigDecimal& debuffAmt) const {
    return RolledEnemyChange(character, SpecialPowerType::DFDebuffPerTurn, enemyDefenceFactor, power,
                             debuffAmt);
}

bool SpecialsRuntimeCalculator::CalculateSap(const PlayerCharacter* character,
                                             const QMBigDecimal& enemyAttackFactor, PowerRef& power,
                                             BigDecimal& debuffAmt) const {
    return RolledEnemyChange(character, SpecialPowerType::AFDebuffPerTurn, enemyAttackFactor, power,
                             debuffAmt);
}

bool SpecialsRuntimeCalculator::CalculatePoison(const PlayerCharacter* character, std::int64_t enemyHitPoints,
                                                PowerRef& power, std::int64_t& selfDam) const {
    power = FindPower(character, SpecialPowerType::DamagePerPlayerTurn);
    selfDam = 0;
    if (!power) {
        return false;
    }
    // Level 50 against 1000 hit points gives 0.05 x 1000 = 50, with no draw. The float holds about
    // seven significant digits, so very large hit points are approximated.
    const float damage = LevelShare(power->CurrentPowerLevel) * static_cast<float>(enemyHitPoints);
    const std::int64_t rounded = RoundHalfEvenToInt64(static_cast<double>(damage));
    // Damage that rounds to nothing counts as no effect: level 10 against 30 hit points is 0.3,
    // which rounds to 0 and returns false.
    if (rounded <= 0) {
        return false;
    }
    selfDam = rounded;
    return true;
}

bool SpecialsRuntimeCalculator::CalculateDeflect(const PlayerCharacter* character, std::int64_t damage,
                                                 PowerRef& power, std::int64_t& damReduct) const {
    power = FindPower(character, SpecialPowerType::DamReductPerEnemyAttack);
    damReduct = 0;
    if (!power || !Rolls(power)) {
        return false;
    }
    const float reduction = power->Special->Amount * static_cast<float>(damage);
    // Halves go to the even neighbour: an Amount of 0.5 turns 5 damage into 2.5 and a reduction of
    // 2, and 7 damage into 3.5 and a reduction of 4.
    damReduct = RoundHalfEvenToInt64(static_cast<double>(reduction));
    return true;
}

std::shared_ptr<PlayerCharacter> SpecialsRuntimeCalculator::CapCharacter() const {
    const auto active = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (!active) {
        return nullptr;
    }
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    const auto leader = SO_CurrentPartyLeader ? SO_CurrentPartyLeader->Value : nullptr;
    // The id exists only when there is a leader and a function to read it. Without it the
    // comparisons below are skipped, and outside questing no character counts.
    const std::optional<std::string> leaderId =
        leader && PartyMemberIdKey ? std::optional<std::string>(PartyMemberIdKey(*leader)) : std::nullopt;
    // This comes before the party search, so an active character who leads is returned in any
    // mode, without needing the party variable.
    if (mode == CombatMode::Questing || (leaderId && *leaderId == active->KeyId)) {
        return active;
    }
    if ((mode == CombatMode::Vaultreach || mode == CombatMode::EventVaultreach) && leaderId) {
        const auto party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
        if (!party) {
            return nullptr;
        }
        // Reached only when someone other than the active character leads. A leader who is not in
        // the current party gives none.
        for (const auto& member : party->CurrentParty()) {
            if (member && member->KeyId == *leaderId) {
                return member;
            }
        }
    }
    return nullptr;
}

bool SpecialsRuntimeCalculator::CapBuff(SpecialPowerType kind, PowerRef& power, std::int32_t& buff) const {
    power = nullptr;
    buff = 0;
    const auto character = CapCharacter();
    power = FindPower(character.get(), kind);
    if (!power) {
        return false;
    }
    // The level is used directly here, not as a share, and the product is rounded up: 0.25 x level
    // 5 = 1.25 gives 2. With no draw involved, repeated reads of a cap agree while the powers and
    // the chosen character stay the same.
    const float value = power->Special->Amount * static_cast<float>(power->CurrentPowerLevel);
    buff = CeilToInt32(static_cast<double>(value));
    return true;
}

bool SpecialsRuntimeCalculator::CalculateVigor(PowerRef& power, std::int32_t& staminaBuff) const {
    return CapBuff(SpecialPowerType::StaminaCapBuff, power, staminaBuff);
}

bool SpecialsRuntimeCalculator::CalculateWisdom(PowerRef& power, std::int32_t& manaBuff) const {
    return CapBuff(SpecialPowerType::ManaCapBuff, power, manaBuff);
}

bool SpecialsRuntimeCalculator::CalculateVigor(std::int32_t& staminaBuff) const {
    PowerRef power;
    return CalculateVigor(power, staminaBuff);
}

bool SpecialsRuntimeCalculator::CalculateWisdom(std::int32_t& manaBuff) const {
    PowerRef power;
    return CalculateWisdom(power, manaBuff);
}

}  // namespace vr
