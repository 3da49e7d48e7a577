#pragma once

#include "buffs/records/BoostType.h"
#include "combat/ICombatPolicy.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/CombatConfig.h"
#include "progression/records/BaseStat.h"

#include <functional>
#include <memory>

namespace vr {

struct CharacterParty;
struct PlayerCharacter;

// What every party run reads around its fight.
struct PartyRunSettings {
    std::shared_ptr<CharacterParty> party;
    std::shared_ptr<PlayerCharacter> activeCharacter;
    CombatConfig config;
    float difficultyModifier = 1.0f;
    // The active character's regeneration per step.
    float activeRegenFactor = 0.0f;
    // Whether the second ad boost is on at the server-corrected now.
    std::function<bool()> adBoostTwo;
    // Whether the game is in this run's combat mode.
    std::function<bool()> modeIsCurrent;
};

// The damage and regeneration models the party runs (dungeon, event
// dungeon, tower) share: the leader strikes with the living party's combined
// attack against the enemy's defence, the enemy against the defender's
// defence and constitution, each member regenerates by its own rate. A run
// with a boss party move adds it at the two marked points.
class PartyRunPolicy : public ICombatPolicy {
public:
    bool ModeIsCurrent() const override;
    std::shared_ptr<PlayerCharacter> ActiveCharacter() override { return Settings().activeCharacter; }

    BigDecimal PartyStrikeDamage(CombatEngine& engine, const CombatMember& leader) override;
    std::int64_t EnemyStrikeDamage(CombatEngine& engine, const CombatMember& defender) override;
    BigDecimal CombinedPartyAF(CombatEngine& engine) override;
    BigDecimal CurrentLeaderDF(CombatEngine& engine) override;
    std::int64_t RegenAmount(const CombatMember& member) override;
    bool RegenCapsAtMax() const override { return true; }

    BigDecimal AdDefenseBoost(const BigDecimal& current) const;
    virtual float PartyAFModifier();

    // The view of a run member record; a member without its character has
    // nothing to fight with and is not alive.
    template <class Member>
    static CombatMember ViewOf(Member& member) {
        CombatMember view;
        view.factors = &member;
        view.stats = member.Character ? &member.stats : nullptr;
        view.isLeader = &member.isLeader;
        view.isActive = member.isActive;
        view.character = member.Character;
        view.idKey = member.IdKey;
        return view;
    }

    // A boost's strength (amount × level) for a character, 0 without it.
    static float BoostStrength(const PlayerCharacter* character, BoostType type);
    static bool HasBoosts(const CombatMember& member);
    static const BaseStat* ComputedStat(const PlayerCharacter* character, Stat kind);
    // A float product as a stat value: half to even, the largest on overflow.
    static std::int64_t Round64(float value);

protected:
    virtual PartyRunSettings& Settings() = 0;
    const PartyRunSettings& Settings() const { return const_cast<PartyRunPolicy*>(this)->Settings(); }
    // The boss party move's part in the party's and in the enemy's strike.
    virtual BigDecimal StrikePartyMove(CombatEngine&, BigDecimal damage) { return damage; }
    virtual std::int64_t EnemyStrikePartyMove(CombatEngine&, std::int64_t damage) { return damage; }
    float PartyAFModifierWith(bool inactiveBoosts);
    // The living party's boosts against enemies on a new enemy's factors.
    void ApplyEnemyBoosts(InstancedNpcCharacter& enemy);
    // The enemy of a room the catalogue cannot fill: 1 HP, no damage.
    static std::shared_ptr<InstancedNpcCharacter> StandInEnemy(EnemyQuality quality);
};

}  // namespace vr
