#pragma once

#include "combat/CombatMember.h"
#include "common/BigDecimal.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

class CombatEngine;
struct InstancedNpcCharacter;
struct InstancedPotion;
struct InstancedSpecialPower;
struct PlayerCharacter;

// What a won encounter leads to.
enum class EncounterOutcome : int {
    // The run is over; the engine calls OnCompleted.
    RunComplete = 0,
    // The next encounter is set up; it begins when the board has slid
    // (OnTileAnimComplete) or after the 2-second fallback.
    NextEncounter = 1,
    // The mode itself begins the next encounter later (a landing or floor
    // transition) through CombatEngine::BeginEncounter.
    ModeContinues = 2,
};

// One combat mode as the shared engine runs it: who fights, where enemies
// come from, how hard each side hits, how members regenerate, what winning,
// completing and failing do, and how the mode is wired to its screen. The
// engine owns the clock, the strike and landing steps with their fallbacks,
// the stun rule, the special-power calls, regeneration timing, potions and
// rage, leader succession and the death, win and next-encounter order.
// Random draws inside the damage and encounter models are the mode's, taken
// from CombatEngine::Rng() in the mode's own order.
class ICombatPolicy {
public:
    virtual ~ICombatPolicy() = default;

    // Wiring.
    virtual int Mode() const = 0;
    virtual const char* ModeName() const = 0;
    // Landings are handled only while the game is in this mode.
    virtual bool ModeIsCurrent() const = 0;
    virtual std::string CountdownName() const = 0;
    virtual float TurnIntervalSeconds() const { return 0.5f; }
    virtual float RegenStartDelay() const { return 0.75f; }

    // Roster.
    virtual bool HasRun() const = 0;
    virtual std::vector<CombatMember> Roster() = 0;
    virtual std::shared_ptr<PlayerCharacter> ActiveCharacter() = 0;
    // Whether the enemy's target is drawn among the living (the party
    // modes) or is always the first of them (a lone character, no draw).
    virtual bool DrawsDefender() const { return true; }

    // Encounter source. The start routine calls OnStartRoutine, then resumes
    // or sets up the encounter, then AfterEncounterPrepared (the board).
    virtual void OnStartRoutine(CombatEngine&) {}
    virtual void AfterEncounterPrepared(CombatEngine&) {}
    virtual bool HasCommencedEncounter() = 0;
    // The run's last encounter was won but its completion was never reported
    // (the app stopped in between): entering it again completes it.
    virtual bool LastEncounterWon() { return false; }
    // A new encounter: enemy, room, once-only effects.
    virtual void SetupNextEncounter(CombatEngine& engine) = 0;
    // Shows the current encounter; a resumed one gets no once-only effects.
    virtual void SetupCurrentValues(CombatEngine& engine, bool initialLoad) = 0;
    virtual InstancedNpcCharacter* Enemy() = 0;
    virtual bool OpponentTurn() const { return false; }
    virtual void SetOpponentTurn(bool) {}

    // Damage model. The party's strike before the floor of 1; the enemy's
    // strike against the defender, before the hit is taken.
    virtual BigDecimal PartyStrikeDamage(CombatEngine& engine, const CombatMember& leader) = 0;
    virtual std::int64_t EnemyStrikeDamage(CombatEngine& engine, const CombatMember& defender) = 0;
    // The party's combined attack and the leader's defence, for Surge and Harden.
    virtual BigDecimal CombinedPartyAF(CombatEngine& engine) = 0;
    virtual BigDecimal CurrentLeaderDF(CombatEngine& engine) = 0;

    // Regeneration model: the step a living member gets, 0 for none.
    virtual std::int64_t RegenAmount(const CombatMember& member) = 0;
    // Whether a step brings a member above its HP stat's maximum back to it;
    // otherwise such a member gets no step.
    virtual bool RegenCapsAtMax() const { return false; }

    // Outcomes.
    virtual void OnEnemyKilled(CombatEngine&) {}
    virtual EncounterOutcome OnEncounterWon(CombatEngine& engine) = 0;
    virtual void OnCompleted(CombatEngine& engine) = 0;
    virtual void OnCompletedReported(CombatEngine&) {}
    virtual void OnFailed(CombatEngine& engine) = 0;
    // Whether a defeat ends the run: its modal and report follow, and a
    // start meanwhile waits for them. A mode without an end restarts at once.
    virtual bool DefeatEndsRun() const { return true; }
    virtual void OnFailedModal(CombatEngine&) {}
    virtual void OnFailedReported(CombatEngine&) {}

    // Presentation and bookkeeping hooks; the engine calls them in the order
    // the screens expect. All do nothing unless a mode wires them.
    virtual void OnCombatBegins() {}
    virtual void OnEncounterBegins() {}
    virtual void OnPartyStrikeStarts(const CombatMember&) {}
    virtual void OnPartyStrikeLands(const CombatMember&) {}
    virtual void OnEnemyStrikeStarts() {}
    virtual void OnEnemyStrikeLands(const CombatMember&) {}
    virtual void OnEnemyHealthChanged() {}
    virtual void OnEnemyFactorChanged(bool defence) { (void)defence; }
    virtual void OnMemberFactorChanged(bool defence) { (void)defence; }
    virtual void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>&) {}
    virtual void OnMemberHealthChanged() {}
    virtual void OnMemberDied(const CombatMember& member) { (void)member; }
    virtual void OnLeaderChanged(const CombatMember& newLeader) { (void)newLeader; }
    // The member who leads the strikes from now on: at each encounter's
    // start and after the leader fell.
    virtual void OnLeaderSet(const CombatMember& leader) { (void)leader; }
    virtual void OnRageChanged(bool raging) { (void)raging; }
    virtual void OnPotionUsed(const InstancedPotion&) {}
    virtual void OnBuyPotion(const InstancedPotion&) {}
    virtual void OnUseConsumablePotion(const InstancedPotion&) {}
    // The engine logs "EnemyDefeated" with the mode's name, the enemy's
    // quality and tier unless the mode logs its own form here.
    virtual bool LogsOwnEnemyDefeated() { return false; }
    virtual void OnEnemyDefeated() {}
};

}  // namespace vr
