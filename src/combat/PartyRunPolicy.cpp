/*
 * Works out how hard a party and its enemy hit, how members regenerate, and how party boosts
 * change a new enemy. Each calculation reads the roster and settings afresh, so deaths and changed
 * boosts count from the next call. A strike starts from attack divided by defence, times a damage
 * stat, and then passes through the engine's powers and the party move hooks. Those steps and the
 * random draws run in a fixed order, and moving one changes the results.
 */
#include "combat/PartyRunPolicy.h"

#include "buffs/records/BoostRules.h"
#include "buffs/records/CharacterBoost.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/EnemyRules.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "platform/engine/Random.h"

#include <cmath>
#include <stdexcept>

namespace vr {

float PartyRunPolicy::BoostStrength(const PlayerCharacter* character, BoostType type) {
    return character ? vr::BoostStrength(character->Boosts.get(), type) : 0.0f;
}

bool PartyRunPolicy::HasBoosts(const CombatMember& member) {
    return member.character && member.character->Boosts;
}

const BaseStat* PartyRunPolicy::ComputedStat(const PlayerCharacter* character, Stat kind) {
    if (!character) {
        return nullptr;
    }
    // Reads the character's computed stats, not the run member's own; the first match wins.
    for (const BaseStat& s : character->computedStats) {
        if (s.Stat == kind) {
            return &s;
        }
    }
    return nullptr;
}

// A float product as a stat value: rounded half to even, the largest value
// on overflow.
std::int64_t PartyRunPolicy::Round64(float value) {
    return RoundHalfEvenToInt64(static_cast<double>(value));
}

bool PartyRunPolicy::ModeIsCurrent() const {
    const PartyRunSettings& settings = Settings();
    // An unset callback counts as being in the mode.
    return !settings.modeIsCurrent || settings.modeIsCurrent();
}

float PartyRunPolicy::PartyAFModifier() {
    return PartyAFModifierWith(true);
}

BigDecimal PartyRunPolicy::AdDefenseBoost(const BigDecimal& current) const {
    // Returns only the extra part, which callers add themselves: a defence of 200 yields 50, for
    // 250 in total. Without the callback there is no bonus.
    if (Settings().adBoostTwo && Settings().adBoostTwo()) {
        return current * BigDecimal(0.25);
    }
    return BigDecimal();
}

float PartyRunPolicy::PartyAFModifierWith(bool inactiveBoosts) {
    float modifier = 1.0f;
    for (const CombatMember& member : Roster()) {
        // The test is for the active member, not the leader, so an inactive leader also adds its
        // own share to the modifier.
        if (!member.IsAlive() || member.isActive) {
            continue;
        }
        const auto level = static_cast<float>(member.level);
        const float boost =
            inactiveBoosts ? BoostStrength(member.character.get(), BoostType::InactiveDungeonAF) : 0.0f;
        // Shares add up rather than multiply. With a member factor of 0.1 and a level factor of
        // 0.01, a level 10 member adds 0.2, so two of them give 1.4.
        modifier +=
            boost + (Settings().config.PartyAFMemberFactor + Settings().config.PartyAFLevelFactor * level);
    }
    return modifier;
}

BigDecimal PartyRunPolicy::CombinedPartyAF(CombatEngine& engine) {
    std::optional<CombatMember> leader = engine.Leader();
    if (!leader) {
        return BigDecimal();
    }
    return leader->CalculatedAF() * ToBigDecimal(PartyAFModifier());
}

BigDecimal PartyRunPolicy::CurrentLeaderDF(CombatEngine& engine) {
    std::optional<CombatMember> leader = engine.Leader();
    if (!leader) {
        return BigDecimal();
    }
    const BigDecimal df = leader->CalculatedDF();
    // The inactive members' defence boosts are left out here; the enemy's strike applies them
    // itself.
    return df + AdDefenseBoost(df);
}

BigDecimal PartyRunPolicy::PartyStrikeDamage(CombatEngine& engine, const CombatMember& leader) {
    InstancedNpcCharacter* enemy = Enemy();
    const BigDecimal combined = CombinedPartyAF(engine);
    const BigDecimal enemyDF = enemy ? enemy->DefenseFactor.Value() : BigDecimal();
    // A defence of zero or less leaves the attack undivided. Attack 300 against defence 150 gives
    // 2, which a damage stat of 40 turns into 80.
    const BigDecimal af = enemyDF > BigDecimal() ? combined / enemyDF : combined;
    std::int64_t damStat = 0;
    // The active character's damage comes from its computed stats in the settings, the others'
    // from the member's stats.
    if (leader.isActive) {
        if (const BaseStat* dam = ComputedStat(Settings().activeCharacter.get(), Stat::Dam)) {
            damStat = dam->ComputedCurrent();
        }
    } else if (const BaseStat* dam = leader.Stat(Stat::Dam)) {
        damStat = dam->combatValue;
    }
    BigDecimal damage = BigDecimal(damStat) * af;
    if (leader.isActive) {
        const BaseStat* luck = ComputedStat(Settings().activeCharacter.get(), Stat::Lck);
        if (const DamageFactorRange* range =
                Settings().config.LuckDamageFactor.FindRangeByLuckAmount(luck ? luck->combatValue : 0)) {
            // Luck is added before rage and the later multipliers, so they scale it as well. A
            // missing luck stat looks up the range for 0, and without a matching range no draw is
            // taken.
            damage = damage + BigDecimal(engine.Rng().RangeInclusive(range->DamMin, range->DamMax));
        }
    }
    damage = engine.ApplyRage(damage);
    if (leader.character) {
        damage = engine.ApplyCritPower(*leader.character, damage);
    }
    // Runs for a leader without a character too, and must follow the rage and crit power steps.
    engine.AfterRage();

    damage = StrikePartyMove(engine, damage);
    if (enemy && enemy->Quality == EnemyQuality::Boss) {
        // Every living member's boost counts, the leader's included, and they are summed before
        // multiplying: 0.1 and 0.15 give 1.25 times the damage.
        float sum = 0.0f;
        for (const CombatMember& member : Roster()) {
            if (member.IsAlive() && HasBoosts(member)) {
                sum += BoostStrength(member.character.get(), BoostType::DamageVsBoss);
            }
        }
        damage = damage * ToBigDecimal(sum + 1.0f);
    }
    const float critChance = 0.01f + BoostStrength(leader.character.get(), BoostType::CritChance);
    // This roll is separate from the crit power above and is taken on each strike with a positive
    // chance, 1% before boosts.
    if (critChance > 0.0f && engine.Rng().Value() <= critChance) {
        const float critDamage = 1.0f + BoostStrength(leader.character.get(), BoostType::CritDamage);
        // A crit doubles the damage without a boost; a crit damage boost of 0.5 makes it 2.5
        // times.
        damage = damage * ToBigDecimal(critDamage + 1.0f);
    }
    return damage;
}

std::int64_t PartyRunPolicy::EnemyStrikeDamage(CombatEngine& engine, const CombatMember& defender) {
    InstancedNpcCharacter* enemy = Enemy();
    if (!enemy) {
        return 0;
    }
    BigDecimal df = defender.CalculatedDF();
    df = df + AdDefenseBoost(df);
    float inactive = 0.0f;
    for (const CombatMember& member : Roster()) {
        if (member.IsAlive() && !member.isActive && HasBoosts(member)) {
            inactive += BoostStrength(member.character.get(), BoostType::InactiveDungeonDF);
        }
    }
    // Only a positive sum changes the defence; 0.2 in total turns 100 into 120.
    if (inactive > 0.0f) {
        df = df * ToBigDecimal(inactive + 1.0f);
    }
    const BigDecimal enemyAF = enemy->AttackFactor.Value();
    const BigDecimal af = df > BigDecimal() ? enemyAF / df : enemyAF;
    std::int64_t con = 0;
    if (defender.isActive) {
        if (const BaseStat* stat = ComputedStat(Settings().activeCharacter.get(), Stat::Con)) {
            con = stat->combatValue;
        }
    } else if (const BaseStat* stat = defender.Stat(Stat::Con)) {
        con = stat->combatValue;
    }
    const BaseStat* dam = EnemyStat(*enemy, Stat::Dam);
    // Constitution is a flat reduction after the multiplication: attack 300 over defence 100,
    // times damage 50, is 150, and constitution 20 leaves 130.
    const BigDecimal raw = af * BigDecimal(dam ? dam->current : 0) - BigDecimal(con);
    std::int64_t damage = 0;
    try {
        damage = static_cast<std::int64_t>(raw);
    } catch (const std::overflow_error& error) {
        // When the conversion reports an overflow, the hit becomes the defender's HP value, or 0
        // without an HP stat.
        damage = defender.HpStat() ? defender.HpStat()->combatValue : 0;
        Debug::LogErrorFormat(
            "Error: We had an error trying to convernt opponentDPT to an long...this means it is getting to "
            "big and "
            "we need to convert things to BigInteger: {0}",
            error.what());
    }
    if (defender.character) {
        // Deflect sees the whole-number hit, and the party move then works on what is left.
        damage = engine.ApplyDeflect(*defender.character, damage);
    }
    return EnemyStrikePartyMove(engine, damage);
}

std::int64_t PartyRunPolicy::RegenAmount(const CombatMember& member) {
    const BaseStat* reg = member.Stat(Stat::Reg);
    if (!reg || reg->combatValue <= 0) {
        return 0;
    }
    // The active character's step is its factor from the settings. Its regeneration stat only has
    // to be positive and does not scale the step.
    const float amount = member.isActive
                             ? Settings().activeRegenFactor
                             : Settings().config.BaseRegenFactor * static_cast<float>(reg->combatValue);
    // Written as a negation so that NaN gives no step as well.
    if (!(amount > 0.0f)) {
        return 0;
    }
    // Rounding up gives any positive rate at least 1: 0.05 × 30 is 1.5 and heals 2.
    return RoundHalfEvenToInt64(std::ceil(static_cast<double>(amount)));
}

// Changes the factors the enemy holds now, so a second call would compound the boosts; call it
// once for each new enemy. A negative sum weakens: −0.25 turns a defence of 200 into 150.
void PartyRunPolicy::ApplyEnemyBoosts(InstancedNpcCharacter& enemy) {
    float enemyDefense = 0.0f;
    float enemyAttack = 0.0f;
    for (const CombatMember& member : Roster()) {
        if (member.IsAlive() && HasBoosts(member)) {
            enemyDefense += BoostStrength(member.character.get(), BoostType::EnemyDefense);
            enemyAttack += BoostStrength(member.character.get(), BoostType::EnemyAttack);
        }
    }
    if (enemyDefense != 0.0f) {
        const BigDecimal df = enemy.DefenseFactor.Value();
        enemy.DefenseFactor.SetValue(df + ToBigDecimal(enemyDefense) * df);
    }
    if (enemyAttack != 0.0f) {
        const BigDecimal af = enemy.AttackFactor.Value();
        enemy.AttackFactor.SetValue(af + ToBigDecimal(enemyAttack) * af);
    }
}

std::shared_ptr<InstancedNpcCharacter> PartyRunPolicy::StandInEnemy(EnemyQuality quality) {
    auto enemy = std::make_shared<InstancedNpcCharacter>();
    enemy->Quality = quality;
    // With 1 HP, a strike floored at 1 is enough to fell it, so the run can go on. Damage 0 makes
    // the attack product 0 whatever the factors are.
    enemy->baseStats = {BaseStat(Stat::HP, 1, 1, 0), BaseStat(Stat::Dam, 0, 0, 0)};
    return enemy;
}

}  // namespace vr
