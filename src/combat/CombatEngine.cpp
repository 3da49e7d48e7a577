/*
 * Runs a fight as alternating strikes on a clock, with the policy supplying the roster, the enemy
 * and the damage. Update picks the side whose turn it is; the strike stops the clock and changes
 * HP at once, and its landing, reported from outside or by a fallback timer, applies special
 * powers, settles whose turn is next and restarts the clock. The enemy's death leads to
 * CompleteEncounter, the whole party's to FailRun. A CombatMember is a copy whose pointers reach
 * the shared record, so a kept copy still shows current HP.
 */
#include "combat/CombatEngine.h"

#include "buffs/records/InstancedPotion.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/EnemyRules.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/CheckedMath.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/Random.h"

#include <cmath>

namespace vr {

namespace {

using Key = CombatTimers::Key;

constexpr double kStartFallbackSeconds = 4.0;
// A landing reported sooner cancels this wait; a value shorter than the strike animation would
// make the fallback land the strike first.
constexpr double kLandingFallbackSeconds = 0.75;
constexpr double kDeathFallbackSeconds = 0.5;
constexpr double kRoomStartFallbackSeconds = 2.0;
// Gap between OnCompleted and OnCompletedReported, during which RunEnding holds and
// BeginCombatFallback does nothing.
constexpr double kCompleteDelaySeconds = 1.0;
constexpr double kFailDelaySeconds = 2.0;

}  // namespace

// The engine keeps references to all three arguments, so they must outlive it.
CombatEngine::CombatEngine(ICombatPolicy& policy, engine::Random& random, ICombatSpecials& specials)
    : policy_(policy), random_(random), specials_(specials) {}

void CombatEngine::Update(float scaledSeconds, float realSeconds) {
    if (countDownToAttack && combatStarted && policy_.HasRun()) {
        turnAccumulatedTime += scaledSeconds;
        // At most one strike starts per call, and time beyond the interval is dropped: with an
        // interval of 2 s, an accumulated 2.3 s strikes once and counts again from 0.
        if (turnAccumulatedTime > policy_.TurnIntervalSeconds()) {
            turnAccumulatedTime = 0.0f;
            if (turnToggleOpponentTurn) {
                ExecuteNPCAttack();
            } else {
                ExecutePartyAttack();
            }
        }
    }
    timers_.Advance(scaledSeconds, realSeconds);
}

// Leaves combatStarted and the executed flags as they are. A completion or failure still waiting
// to be reported is dropped too, since its timer is among those stopped.
void CombatEngine::Halt() {
    countDownToAttack = false;
    timers_.StopAll();
}

bool CombatEngine::RunEnding() const {
    return timers_.IsRunning(Key::Complete) || timers_.IsRunning(Key::FailModal) ||
           timers_.IsRunning(Key::FailTransition);
}

void CombatEngine::BeginCombatFallback() {
    if (RunEnding()) {
        return;
    }
    combatStarted = false;
    countDownToAttack = false;
    if (policy_.LastEncounterWon()) {
        policy_.OnCompleted(*this);
        timers_.Start(Key::Complete, kCompleteDelaySeconds, true, [this] { policy_.OnCompletedReported(*this); });
        return;
    }
    policy_.OnStartRoutine(*this);
    // An encounter already under way is resumed with its values; otherwise the next one is set up.
    if (policy_.HasCommencedEncounter()) {
        policy_.SetupCurrentValues(*this, true);
    } else {
        policy_.SetupNextEncounter(*this);
    }
    policy_.AfterEncounterPrepared(*this);
    timers_.Start(Key::Start, kStartFallbackSeconds, false, [this] {
        // The fight may have begun before this timer was started, in which case the Stop in
        // BeginCombat came too early to cancel it.
        if (!combatStarted) {
            BeginCombat();
        }
    });
}

void CombatEngine::OnTimerStopped(const std::string& timerName) {
    if (timerName == policy_.CountdownName()) {
        BeginCombat();
    }
}

// Reached from the countdown's end, the start fallback or an outside call; whichever comes first
// wins, and the later ones return at the combatStarted check.
void CombatEngine::BeginCombat() {
    timers_.Stop(Key::Start);
    if (combatStarted) {
        return;
    }
    policy_.OnCombatBegins();
    combatStarted = true;
    // The first strike comes a full turn interval after the start.
    turnAccumulatedTime = 0.0f;
    BeginEncounter();
}

// Runs for the first room through BeginCombat and for later rooms through OnTileAnimComplete. It
// doesn't touch the turn toggle, so after a kill the party is still on turn unless the policy
// changes that.
void CombatEngine::BeginEncounter() {
    if (std::optional<CombatMember> leader = Leader()) {
        policy_.OnLeaderSet(*leader);
    }
    policy_.OnEncounterBegins();
    countDownToAttack = true;
}

// A marked leader is returned even when dead; OnEnemyAttackLanded is what moves the mark to a
// living member.
std::optional<CombatMember> CombatEngine::Leader() {
    std::optional<CombatMember> active;
    std::optional<CombatMember> firstAlive;
    for (CombatMember& member : policy_.Roster()) {
        if (member.IsLeader()) {
            return member;
        }
        if (member.isActive && !active) {
            active = member;
        }
        if (member.IsAlive() && !firstAlive) {
            firstAlive = member;
        }
    }
    // The active character's member leads while nobody is marked; when it is
    // gone or dead, the first living member does.
    if (active && (active->IsAlive() || !firstAlive)) {
        return active;
    }
    // Reached when there is no active member, or a dead one while somebody else lives. The result
    // is empty when nobody is marked, active or alive.
    return firstAlive ? firstAlive : active;
}

// Keeps roster order, so index 0 is the first living member. The views are copies, but writes
// through their pointers change the real records.
std::vector<CombatMember> CombatEngine::RemainingParty() {
    std::vector<CombatMember> alive;
    if (!policy_.HasRun()) {
        return alive;
    }
    for (CombatMember& member : policy_.Roster()) {
        if (member.IsAlive()) {
            alive.push_back(member);
        }
    }
    return alive;
}

bool CombatEngine::AnyPartyMembersAlive() {
    return !RemainingParty().empty();
}

// A damage of 101 with a damMod of 1.5 gives 151.5, floored to 151. The power is reported only
// when the crit acts.
BigDecimal CombatEngine::ApplyCritPower(PlayerCharacter& leader, const BigDecimal& damage) {
    float damMod = 0.0f;
    ICombatSpecials::Power power;
    if (!specials_.CalculateCrit(leader, damMod, power)) {
        return damage;
    }
    // A big decimal product, floored: a large damage is never lowered by a
    // float or 32-bit round trip.
    BigDecimal result = (damage * ToBigDecimal(damMod)).Floor();
    policy_.OnSpecialPowerExecuted(power);
    return result;
}

// The result may be zero or negative: 10 with a reduction of 12 gives -2. ExecuteNPCAttack raises
// whatever the policy finally returns to at least 1.
std::int64_t CombatEngine::ApplyDeflect(PlayerCharacter& defender, std::int64_t damage) {
    if (damage <= 0) {
        return damage;
    }
    std::int64_t reduction = 0;
    ICombatSpecials::Power power;
    if (specials_.CalculateDeflect(defender, damage, reduction, power)) {
        policy_.OnSpecialPowerExecuted(power);
        std::int64_t left = 0;
        // As damage is above 0 here, only a negative reduction can overflow, and then upwards, so
        // the result is held at kMaxInt64.
        if (__builtin_sub_overflow(damage, reduction, &left)) {
            left = reduction > 0 ? std::numeric_limits<std::int64_t>::min() : kMaxInt64;
        }
        return left;
    }
    return damage;
}

// Each call with turns left uses one up, so call it once per strike: with 2 turns left, two calls
// double their damage and the third returns it unchanged.
BigDecimal CombatEngine::ApplyRage(const BigDecimal& damage) {
    if (RageActiveTurns <= 0) {
        return damage;
    }
    --RageActiveTurns;
    return damage * BigDecimal(2);
}

void CombatEngine::AfterRage() {
    // The count is also 0 when no rage was ever active, so the policy must accept this call
    // without a preceding OnRageChanged(true).
    if (RageActiveTurns == 0) {
        policy_.OnRageChanged(false);
    }
}

void CombatEngine::ExecutePartyAttack() {
    countDownToAttack = false;
    InstancedNpcCharacter* enemy = policy_.Enemy();
    std::optional<CombatMember> leader = Leader();
    if (leader) {
        policy_.OnPartyStrikeStarts(*leader);
    }
    BigDecimal damage = leader ? policy_.PartyStrikeDamage(*this, *leader) : BigDecimal(1);
    // A party strike deals at least 1, also without a leader or with a policy that returns zero or
    // less, so a fight can't stall on it.
    if (damage <= BigDecimal()) {
        damage = BigDecimal(1);
    }
    std::int64_t dealt = 0;
    if (enemy) {
        BaseStat& hp = OpponentHPStat(*enemy);
        hp.current = SaturatingSubtract(hp.current, damage);
        // This is the strike's full damage, not the HP removed: 50 against an enemy with 30 HP is
        // still reported as 50.
        dealt = SaturatingToInt64(damage);
    }
    ReportStrike(true, leader ? &*leader : nullptr, dealt);
    partyAttackLandedExecuted = false;
    timers_.Start(Key::PartyLanded, kLandingFallbackSeconds, false, [this] {
        if (!partyAttackLandedExecuted) {
            // Read before the landing runs, because the landing calls into the policy and may
            // change who leads.
            std::optional<CombatMember> leader = Leader();
            OnPlayerAttackLanded();
            AnalyticsManager::LogEvent(
                "AttackLandedEventMissing", cloud::ParameterNames::ItemName,
                leader ? (leader->genderFemale ? "Female " : "Male ") + leader->raceId + " " + leader->classId
                       : std::string("UnknownPartyLeader"));
        }
    });
}

void CombatEngine::OnPlayerAttackLanded() {
    // A report refused because of the mode or a fight not running leaves the flag clear and the
    // fallback in place.
    if (partyAttackLandedExecuted || !policy_.ModeIsCurrent() || !combatStarted) {
        return;
    }
    std::optional<CombatMember> leader = Leader();
    if (leader) {
        policy_.OnPartyStrikeLands(*leader);
    }
    partyAttackLandedExecuted = true;
    timers_.Stop(Key::PartyLanded);

    InstancedNpcCharacter* enemy = policy_.Enemy();
    bool stunned = false;
    if (leader && leader->character) {
        PlayerCharacter& character = *leader->character;
        ICombatSpecials::Power power;
        stunned = specials_.CalculateStun(character, power);
        if (enemy) {
            BigDecimal debuff;
            if (specials_.CalculateCripple(character, enemy->DefenseFactor, debuff, power)) {
                // The debuff is added, so it lowers the factor only when it comes as a negative
                // number. The same holds for the attack factor below.
                enemy->DefenseFactor.SetValue(enemy->DefenseFactor.Value() + debuff);
                policy_.OnEnemyFactorChanged(true);
                policy_.OnSpecialPowerExecuted(power);
            }
            if (specials_.CalculateSap(character, enemy->AttackFactor, debuff, power)) {
                enemy->AttackFactor.SetValue(enemy->AttackFactor.Value() + debuff);
                policy_.OnEnemyFactorChanged(false);
                policy_.OnSpecialPowerExecuted(power);
            }
        }
    }
    // The HP already fell in ExecutePartyAttack; the policy hears of it only now, when the blow
    // lands.
    policy_.OnEnemyHealthChanged();
    if (enemy && IsAlive(*enemy)) {
        // A stun gives the party the next strike too.
        if (!stunned) {
            turnToggleOpponentTurn = !turnToggleOpponentTurn;
            policy_.SetOpponentTurn(turnToggleOpponentTurn);
        }
        countDownToAttack = true;
        turnAccumulatedTime = 0.0f;
        // Counts only strikes the enemy survived, since a killing one takes the path below.
        ++partyAttackCount;
        return;
    }
    // The enemy is dead or there is none. The clock stays stopped from ExecutePartyAttack on, so
    // no strike can start while the death plays out.
    enemyDeathCompleteExecuted = false;
    timers_.Start(Key::EnemyDeath, kDeathFallbackSeconds, false, [this] {
        if (!enemyDeathCompleteExecuted) {
            InstancedNpcCharacter* enemy = policy_.Enemy();
            // The id is copied first because completing the encounter may let the policy bring in
            // another enemy.
            const std::string npc = enemy ? enemy->ChosenNpcId : std::string("Unknown NPC");
            OnEnemyDeathAnimCompleted();
            AnalyticsManager::LogEvent("DeathCompleteEventMissing", cloud::ParameterNames::ItemName, npc);
        }
    });
    if (!policy_.LogsOwnEnemyDefeated()) {
        AnalyticsManager::LogEvent(
            "EnemyDefeated",
            std::vector<AnalyticsParameter>{
                {"Location", std::string(policy_.ModeName())},
                {"Quality", std::string(enemy ? EnemyQualityName(enemy->Quality) : "Minion")},
                {"Tier", static_cast<std::int64_t>(enemy ? enemy->TierNumber : 0)}});
    }
    // Raised at the killing blow; OnEnemyKilled follows only after the death animation or its
    // fallback.
    policy_.OnEnemyDefeated();
}

void CombatEngine::ExecuteNPCAttack() {
    countDownToAttack = false;
    std::vector<CombatMember> alive = RemainingParty();
    policy_.OnEnemyStrikeStarts();
    if (alive.empty()) {
        FailRun();
        return;
    }
    // The member is kept until the landing, which must deal with the one that was hit. The index
    // is valid only if the upper bound of Range is exclusive. When the policy doesn't draw, no
    // random number is used and the first living member is hit.
    defender_ = alive[policy_.DrawsDefender()
                          ? static_cast<std::size_t>(random_.Range(0, static_cast<int>(alive.size())))
                          : 0];
    std::int64_t damage = policy_.EnemyStrikeDamage(*this, *defender_);
    BaseStat* hp = defender_->HpStat();
    std::int64_t dealt = 0;
    if (hp) {
        dealt = damage <= 1 ? 1 : damage;
        // Subtracting no more than what is left stops HP at 0 without overflow: a hit of 50 on 30
        // HP removes 30, while dealt stays 50 for the report.
        hp->combatValue = hp->combatValue - std::min(dealt, hp->combatValue);
        if (hp->combatValue < 0) {
            hp->combatValue = 0;
        }
    }
    ReportStrike(false, &*defender_, dealt);
    InstancedNpcCharacter* enemy = policy_.Enemy();
    std::optional<CombatMember> leader = Leader();
    if (enemy && leader && leader->character) {
        std::int64_t selfDam = 0;
        ICombatSpecials::Power power;
        BaseStat& enemyHp = OpponentHPStat(*enemy);
        // The leader's poison hurts the enemy as it strikes. A power that acts but does no damage
        // is neither applied nor reported.
        if (specials_.CalculatePoison(*leader->character, enemyHp.current, selfDam, power) && selfDam > 0) {
            enemyHp.current = SaturatingSubtract(enemyHp.current, BigDecimal(selfDam));
            policy_.OnSpecialPowerExecuted(power);
            policy_.OnEnemyHealthChanged();
        }
    }
    enemyAttackLandedExecuted = false;
    timers_.Start(Key::EnemyLanded, kLandingFallbackSeconds, false, [this] {
        if (!enemyAttackLandedExecuted) {
            OnEnemyAttackLanded();
            InstancedNpcCharacter* enemy = policy_.Enemy();
            AnalyticsManager::LogEvent("AttackLandedEventMissing", cloud::ParameterNames::ItemName,
                                       enemy ? enemy->ChosenNpcId : std::string());
        }
    });
}

void CombatEngine::OnEnemyAttackLanded() {
    if (enemyAttackLandedExecuted || !policy_.ModeIsCurrent() || !combatStarted) {
        return;
    }
    enemyAttackLandedExecuted = true;
    timers_.Stop(Key::EnemyLanded);
    if (!defender_) {
        return;
    }
    policy_.OnEnemyStrikeLands(*defender_);
    // The defender's HP was lowered when the strike began, so this tells whether that hit killed.
    // Only a survived hit brings buffs and regeneration, and both go to the whole living party,
    // not just the defender.
    if (defender_->IsAlive()) {
        ApplyMemberBuffs(false);
        ApplyMemberBuffs(true);
        CommenceRegen();
    } else {
        policy_.OnMemberDied(*defender_);
        // This check must come before the leader change, which draws from the living and needs at
        // least one.
        if (!AnyPartyMembersAlive()) {
            FailRun();
            return;
        }
        // The old mark is cleared before the new one is set, so two members are never marked at
        // once. A random number is drawn only when the dead member led.
        if (defender_->IsLeader()) {
            *defender_->isLeader = false;
            std::vector<CombatMember> alive = RemainingParty();
            CombatMember& next =
                alive[static_cast<std::size_t>(random_.Range(0, static_cast<int>(alive.size())))];
            if (next.isLeader) {
                *next.isLeader = true;
            }
            policy_.OnLeaderChanged(next);
            policy_.OnLeaderSet(next);
        }
    }
    turnAccumulatedTime = 0.0f;
    countDownToAttack = true;
    turnToggleOpponentTurn = !turnToggleOpponentTurn;
    policy_.SetOpponentTurn(turnToggleOpponentTurn);
    ++enemyAttackCount;
}

void CombatEngine::ApplyMemberBuffs(bool defence) {
    // Surge (attack) or Harden (defence) for each living member; the power is
    // shown once, for the first member it acted for.
    bool any = false;
    for (CombatMember& member : RemainingParty()) {
        if (!member.character || !member.factors) {
            continue;
        }
        BigDecimal buff;
        ICombatSpecials::Power power;
        // The party's factor is asked for again for each member, after the previous member's buff
        // was stored, so roster order can affect the amounts.
        const bool acted =
            defence
                ? specials_.CalculateHarden(*member.character, policy_.CurrentLeaderDF(*this), buff, power)
                : specials_.CalculateSurge(*member.character, policy_.CombinedPartyAF(*this), buff, power);
        if (!acted) {
            continue;
        }
        StoredBigDecimal& holder =
            defence ? member.factors->currentSpecialsDFBuff : member.factors->currentSpecialsAFBuff;
        // Buffs add up over the enemy's strikes: 5 and then 3 make 8. ResetLeaderSpecials clears
        // the leader's.
        holder.SetValue(holder.Value() + buff);
        if (!any) {
            policy_.OnSpecialPowerExecuted(power);
        }
        any = true;
    }
    if (any) {
        policy_.OnMemberFactorChanged(defence);
    }
}

void CombatEngine::OnEnemyDeathAnimCompleted() {
    if (enemyDeathCompleteExecuted) {
        return;
    }
    enemyDeathCompleteExecuted = true;
    timers_.Stop(Key::EnemyDeath);
    CompleteEncounter();
}

void CombatEngine::CompleteEncounter() {
    if (!policy_.HasRun()) {
        return;
    }
    policy_.OnEnemyKilled(*this);
    CommenceRegen();
    // Cleared before OnEncounterWon, so whatever the policy sets up there starts without the
    // leader's buffs from the last fight.
    ResetLeaderSpecials();
    switch (policy_.OnEncounterWon(*this)) {
        case EncounterOutcome::RunComplete:
            policy_.OnCompleted(*this);
            timers_.Start(Key::Complete, kCompleteDelaySeconds, true,
                          [this] { policy_.OnCompletedReported(*this); });
            break;
        case EncounterOutcome::NextEncounter:
            tileAnimCompleteStartEncouterCalled = false;
            timers_.Start(Key::RoomStart, kRoomStartFallbackSeconds, false, [this] {
                if (!tileAnimCompleteStartEncouterCalled) {
                    OnTileAnimComplete();
                }
            });
            break;
        // No timer is started here and the clock stays stopped, so the policy has to get the next
        // fight going.
        case EncounterOutcome::ModeContinues:
            break;
    }
}

void CombatEngine::OnTileAnimComplete() {
    if (tileAnimCompleteStartEncouterCalled) {
        return;
    }
    tileAnimCompleteStartEncouterCalled = true;
    timers_.Stop(Key::RoomStart);
    // BeginCombat would return at once here, because combatStarted stays true between rooms.
    BeginEncounter();
}

void CombatEngine::FailRun() {
    // With this cleared, landing reports that still arrive are ignored.
    combatStarted = false;
    countDownToAttack = false;
    policy_.OnFailed(*this);
    // Without the two timers below RunEnding stays false, so BeginCombatFallback can prepare a new
    // fight straight away.
    if (!policy_.DefeatEndsRun()) {
        ResetLeaderSpecials();
        return;
    }
    timers_.Start(Key::FailModal, kFailDelaySeconds, false, [this] { policy_.OnFailedModal(*this); });
    ResetLeaderSpecials();
    timers_.Start(Key::FailTransition, kFailDelaySeconds, false, [this] { policy_.OnFailedReported(*this); });
}

// Clears only what special powers added; the other buffs in the factors stay. After a total defeat
// Leader can still return a dead member, so the reset reaches it.
void CombatEngine::ResetLeaderSpecials() {
    std::optional<CombatMember> leader = Leader();
    if (!leader || !leader->factors) {
        return;
    }
    leader->factors->currentSpecialsAFBuff = StoredBigDecimal(QMBigDecimal(BigDecimal()));
    policy_.OnMemberFactorChanged(false);
    leader->factors->currentSpecialsDFBuff = StoredBigDecimal(QMBigDecimal(BigDecimal()));
    policy_.OnMemberFactorChanged(true);
}

void CombatEngine::CommenceRegen() {
    // One step per member slot, each after the delay; a member that died in
    // the meantime gets nothing. In a mode that caps at the maximum a step
    // never leaves HP above it: a member raised past it by a room's health
    // effect is brought back to it.
    const std::size_t count = policy_.Roster().size();
    for (std::size_t slot = 0; slot < count; ++slot) {
        // The step keeps the slot number and fetches the roster anew, as the member may have died
        // or gone by then. It doesn't check combatStarted, so steps started at a kill still heal
        // between rooms.
        timers_.Start(Key::None, policy_.RegenStartDelay(), false, [this, slot] {
            std::vector<CombatMember> roster = policy_.Roster();
            if (slot >= roster.size() || !roster[slot].IsAlive()) {
                return;
            }
            BaseStat* hp = roster[slot].HpStat();
            const std::int64_t amount = policy_.RegenAmount(roster[slot]);
            if (amount > 0 && (hp->combatValue < hp->max || policy_.RegenCapsAtMax())) {
                // With a maximum of 100, 95 plus 10 ends at 100. A value of 120 is pulled down to
                // 100 if the policy caps, and otherwise left alone.
                hp->combatValue = std::min(SaturatingAdd64(hp->combatValue, amount), hp->max);
            }
            policy_.OnMemberHealthChanged();
        });
    }
}

void CombatEngine::OnPotionButtonSelected(const InstancedPotion* potion) {
    if (!potion || !potion->Item) {
        return;
    }
    // A potion without an inventory record counts as out of stock. Neither path applies the
    // effect; that happens in OnConsumablePotionUsed.
    if (!potion->Inventory || potion->Inventory->Stacks < 1) {
        policy_.OnBuyPotion(*potion);
        return;
    }
    policy_.OnUseConsumablePotion(*potion);
}

void CombatEngine::OnConsumablePotionUsed(const InstancedPotion& potion) {
    if (!potion.Item) {
        return;
    }
    switch (potion.Item->PotionType) {
        case PotionTypes::CombatHeal:
            for (CombatMember& member : RemainingParty()) {
                BaseStat* hp = member.HpStat();
                // Restores to current, not to max, and only for the living: this potion revives
                // nobody. HpStat can't be null here, as a member without HP isn't alive.
                hp->combatValue = hp->current;
            }
            policy_.OnMemberHealthChanged();
            policy_.OnPotionUsed(potion);
            break;
        case PotionTypes::CombatDAM: {
            const float quantity = potion.Item->Quantity;
            // Fractions are cut, so 2.7 gives 2 turns, and a quantity that isn't finite gives 0.
            // Turns add to those left, summed in 64 bits so that the clamp sees the true total.
            const std::int32_t turns = std::isfinite(quantity) ? ClampToInt32(std::trunc(quantity)) : 0;
            RageActiveTurns = static_cast<std::int32_t>(
                std::clamp<std::int64_t>(static_cast<std::int64_t>(RageActiveTurns) + turns, 0, kMaxInt32));
            policy_.OnRageChanged(true);
            policy_.OnPotionUsed(potion);
            break;
        }
        default:
            break;
    }
}

// Called after the HP change but before the landing and any poison, so targetHpAfter shows the
// effect of this strike alone. A null member, as in a party strike without a leader, is named
// "none".
void CombatEngine::ReportStrike(bool party, const CombatMember* member, std::int64_t damage) {
    if (!OnStrike) {
        return;
    }
    StrikeRecord record;
    record.party = party;
    record.damage = damage;
    InstancedNpcCharacter* enemy = policy_.Enemy();
    const std::string enemyName = enemy ? enemy->ChosenNpcId : std::string("none");
    const std::string memberName = member ? member->idKey : std::string("none");
    record.attacker = party ? memberName : enemyName;
    record.target = party ? enemyName : memberName;
    if (party) {
        record.targetHpAfter = enemy ? OpponentHPStat(*enemy).current : 0;
    } else if (member && member->HpStat()) {
        record.targetHpAfter = member->HpStat()->combatValue;
    }
    OnStrike(record);
}

}  // namespace vr
