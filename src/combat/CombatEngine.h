#pragma once

// The one turn-based fight loop that every combat mode runs through its
// policy (ICombatPolicy). Invariants:
// - Everything runs on the caller's thread; Update drives the turn clock and
//   every timed step, so a run without animations is driven by the fallbacks
//   alone and a seeded random source makes it repeat exactly.
// - Each strike is handled once: its landing, the enemy's death and the next
//   room's start each have an executed flag and a fallback timer, and a
//   report arriving after its fallback ran is ignored.
// - Strikes never overlap: a strike stops the clock and only its landing
//   starts it again.

#include "combat/CombatMember.h"
#include "combat/CombatTimers.h"
#include "combat/ICombatPolicy.h"
#include "combat/ICombatSpecials.h"
#include "common/BigDecimal.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace vr::engine {
class Random;
}

namespace vr {

struct InstancedPotion;

// One strike as it happened, for logs and the headless bench.
struct StrikeRecord {
    bool party = false;
    std::string attacker;
    std::string target;
    std::int64_t damage = 0;
    std::int64_t targetHpAfter = 0;
};

class CombatEngine {
public:
    CombatEngine(ICombatPolicy& policy, engine::Random& random,
                 ICombatSpecials& specials = ICombatSpecials::None());

    // Frame work: scaled time drives the clock and scaled waits, real time
    // the real-time waits.
    void Update(float scaledSeconds, float realSeconds);

    // Combat start: prepares (resumes or sets up) the encounter and starts the
    // fight at the latest 4 s later. A run whose last encounter is won is
    // completed instead of getting an extra room, and entering again while a
    // completion or a failure waits to be reported leaves it to come.
    void BeginCombatFallback();
    bool RunEnding() const;
    void OnTimerStopped(const std::string& timerName);
    void BeginCombat();
    void BeginEncounter();

    void ExecutePartyAttack();
    void OnPlayerAttackLanded();
    void ExecuteNPCAttack();
    void OnEnemyAttackLanded();
    void OnEnemyDeathAnimCompleted();
    void OnTileAnimComplete();

    // Potions: a button with no potion does nothing; an empty stock opens the
    // purchase; otherwise the bookkeeping is asked to use one.
    void OnPotionButtonSelected(const InstancedPotion* potion);
    void OnConsumablePotionUsed(const InstancedPotion& potion);

    // Stops the clock and every timed step (the combat mode changed).
    void Halt();

    // Helpers for the policies' models, in their draw order.
    engine::Random& Rng() { return random_; }
    ICombatSpecials& Specials() { return specials_; }
    // Crit power of the leader on a damage; raises the power when it acts.
    BigDecimal ApplyCritPower(PlayerCharacter& leader, const BigDecimal& damage);
    // Deflect of the defender on a damage above 0.
    std::int64_t ApplyDeflect(PlayerCharacter& defender, std::int64_t damage);
    // Rage doubles a damage while turns are left, taking one.
    BigDecimal ApplyRage(const BigDecimal& damage);
    void AfterRage();

    std::optional<CombatMember> Leader();
    std::vector<CombatMember> RemainingParty();
    bool AnyPartyMembersAlive();
    const std::optional<CombatMember>& CurrentDefender() const { return defender_; }

    // The strike log observer (the bench prints it).
    std::function<void(const StrikeRecord&)> OnStrike;

    bool combatStarted = false;
    bool countDownToAttack = false;
    float turnAccumulatedTime = 0.0f;
    bool turnToggleOpponentTurn = false;
    std::int32_t partyAttackCount = 0;
    std::int32_t enemyAttackCount = 0;
    std::int32_t RageActiveTurns = 0;
    bool partyAttackLandedExecuted = false;
    bool enemyAttackLandedExecuted = false;
    bool enemyDeathCompleteExecuted = false;
    bool tileAnimCompleteStartEncouterCalled = false;

    CombatTimers& Timers() { return timers_; }

    // Resets the per-encounter counters; policies call it when they set up.
    void ResetEncounterCounters() {
        partyAttackCount = 0;
        enemyAttackCount = 0;
    }

private:
    void CompleteEncounter();
    void FailRun();
    void CommenceRegen();
    void ApplyMemberBuffs(bool defence);
    void ResetLeaderSpecials();
    void ReportStrike(bool party, const CombatMember* member, std::int64_t damage);

    ICombatPolicy& policy_;
    engine::Random& random_;
    ICombatSpecials& specials_;
    CombatTimers timers_;
    std::optional<CombatMember> defender_;
};

}  // namespace vr
