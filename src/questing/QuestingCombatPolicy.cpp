/*
 * Runs questing fights for the combat engine: it supplies the roster, the opponent and the damage
 * figures, and moves the quest progress on after a win. State comes in through optional functions
 * in ctx_, and news goes out through optional hooks_. SetupNextEncounter builds enemy_ from the
 * progress, OnEncounterBegins caches the damage of both sides, strikes read those figures, and
 * OnEncounterWon advances the progress and sets up the next enemy. The cached damage belongs to
 * one enemy_, so it has to be computed again once a new one is set.
 */
#include "questing/QuestingCombatPolicy.h"

#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/EnemyRules.h"
#include "combat/PartyRunPolicy.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "framework/CombatModeVariable.h"
#include "loot/records/DropRequest.h"
#include "platform/engine/Random.h"
#include "questing/Encounter.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestBranchProgress.h"
#include "questing/records/QuestingAuthoredDrop.h"
#include "questing/records/TapGaugeStatus.h"

#include <algorithm>
#include <cmath>

namespace vr {

namespace {

template <class F, class... Args>
void Call(const F& hook, Args&&... args) {
    if (hook) {
        hook(std::forward<Args>(args)...);
    }
}

}  // namespace

int QuestingCombatPolicy::Mode() const {
    return static_cast<int>(CombatMode::Questing);
}

bool QuestingCombatPolicy::HasRun() const {
    return ctx_.activeCharacter && ctx_.activeCharacter() && ctx_.progress && ctx_.progress();
}

std::shared_ptr<PlayerCharacter> QuestingCombatPolicy::ActiveCharacter() {
    return ctx_.activeCharacter ? ctx_.activeCharacter() : nullptr;
}

std::vector<CombatMember> QuestingCombatPolicy::Roster() {
    std::vector<CombatMember> roster;
    const std::shared_ptr<PlayerCharacter> pc = ActiveCharacter();
    if (!pc) {
        return roster;
    }
    // The roster has one member, the active character. It points at this policy's factors_ and
    // leader_ and at the character's own computedStats, so the policy must outlive the roster; the
    // shared pointer in member.character keeps the stats alive.
    CombatMember member;
    member.factors = &factors_;
    member.stats = &pc->computedStats;
    member.isLeader = &leader_;
    member.isActive = true;
    member.character = pc;
    member.idKey = pc->KeyId;
    member.raceId = pc->CharRaceKeyid;
    member.classId = pc->CharClassKeyId;
    member.genderFemale = pc->GenderFemale;
    member.level = pc->CurrentLevel;
    roster.push_back(std::move(member));
    return roster;
}

// Adds the buff from specials to the character's attack; without a character the buff alone
// counts.
BigDecimal QuestingCombatPolicy::CompoundedAF() {
    const std::shared_ptr<PlayerCharacter> pc = ActiveCharacter();
    return (pc ? pc->Attack.Value() : BigDecimal()) + factors_.currentSpecialsAFBuff.Value();
}

BigDecimal QuestingCombatPolicy::CompoundedDF() {
    const std::shared_ptr<PlayerCharacter> pc = ActiveCharacter();
    return (pc ? pc->Defense.Value() : BigDecimal()) + factors_.currentSpecialsDFBuff.Value();
}

void QuestingCombatPolicy::SetupNextEncounter(CombatEngine& engine) {
    // When another mode is current, the old enemy_ stays and no hook is called.
    if (!ModeIsCurrent()) {
        return;
    }
    const std::shared_ptr<QuestBranchProgress> p = ctx_.progress ? ctx_.progress() : nullptr;
    const std::shared_ptr<QuestBranch> b = ctx_.branch ? ctx_.branch() : nullptr;
    if (!p || !b) {
        Debug::LogError("Questing has no current quest branch to set up an encounter from");
        return;
    }
    Call(hooks_.questLineChanged, b->GetQuestLine(p->CurrentQuestLineIndex));
    // Missing functions fall back to a default config, a difficulty modifier of 1 and an empty
    // category list; the last makes Encounter log an error and give no enemy.
    const QuestCombatConfig config = ctx_.questConfig ? ctx_.questConfig() : QuestCombatConfig{};
    EncounterPosition position;
    // Encounter starts its category window at tier − 1, so a tier below 1 would index before the
    // list.
    position.questLineTier = std::max(p->CurrentQuestLineTier, 1);
    position.questLineIndex = p->CurrentQuestLineIndex;
    position.questIndex = p->CurrentQuestIndex;
    position.encounterIndex = p->CurrentEncounterIndex;
    position.questDifficultyMod = config.QuestDifficultyMod;
    position.questLineDiffMod = config.QuestLineDifficultyMod;
    position.currentDifficultyMod = ctx_.difficultyModifier ? ctx_.difficultyModifier() : 1.0f;
    Encounter encounter(*b, ctx_.categories ? ctx_.categories() : std::vector<std::shared_ptr<NpcCategory>>{},
                        position, engine.Rng());
    // May be null; the counters are still reset and the hooks still called, so receivers of
    // enemyChanged must accept a null enemy.
    enemy_ = encounter.ChosenEnemy;
    if (enemy_) {
        OpponentHPStat(*enemy_);
        const PlayerCharacter* pc = ActiveCharacter().get();
        if (pc && pc->Boosts) {
            const float defence = PartyRunPolicy::BoostStrength(pc, BoostType::EnemyDefense);
            const float attack = PartyRunPolicy::BoostStrength(pc, BoostType::EnemyAttack);
            // The boost scales the factor relative to itself: strength −0.25 turns 200 into 200 −
            // 50 = 150. Strength 0 skips the rewrite.
            if (defence != 0.0f) {
                const BigDecimal df = enemy_->DefenseFactor.Value();
                enemy_->DefenseFactor.SetValue(df + ToBigDecimal(defence) * df);
            }
            if (attack != 0.0f) {
                const BigDecimal af = enemy_->AttackFactor.Value();
                enemy_->AttackFactor.SetValue(af + ToBigDecimal(attack) * af);
            }
        }
    }
    engine.ResetEncounterCounters();
    Call(hooks_.enemyChanged, enemy_);
    Call(hooks_.gaugesChanged, false);
}

void QuestingCombatPolicy::OnEncounterBegins() {
    if (ModeIsCurrent()) {
        CalculateDPT();
    }
}

void QuestingCombatPolicy::CalculateDPT() {
    const std::shared_ptr<PlayerCharacter> pc = ActiveCharacter();
    // Without a character, enemy or progress the earlier figures are left as they were.
    if (!pc || !enemy_ || !ctx_.progress || !ctx_.progress()) {
        return;
    }
    const BigDecimal enemyDF = enemy_->DefenseFactor.Value();
    const BigDecimal af = CompoundedAF();
    const BaseStat* dam = PartyRunPolicy::ComputedStat(pc.get(), Stat::Dam);
    // Attack over enemy defence, times Dam: 300 / 100 × 20 = 60. A defence of zero or less is not
    // divided by; the attack then counts in full.
    playerDPT_ = (enemyDF > BigDecimal() ? af / enemyDF : af) * BigDecimal(dam ? dam->ComputedCurrent() : 0);
    const BigDecimal df = CompoundedDF();
    const BigDecimal enemyAF = enemy_->AttackFactor.Value();
    const BaseStat* enemyDam = EnemyStat(*enemy_, Stat::Dam);
    const BaseStat* con = PartyRunPolicy::ComputedStat(pc.get(), Stat::Con);
    // The same sum from the other side, less the character's Con: 100 / 50 × 30 − 8 = 52. The
    // enemy's stored current is used here, while the character's Dam goes through ComputedCurrent.
    opponentDPT_ = (df > BigDecimal() ? enemyAF / df : enemyAF) * BigDecimal(enemyDam ? enemyDam->current : 0) -
                   BigDecimal(con ? con->combatValue : 0);
}

BigDecimal QuestingCombatPolicy::PartyStrikeDamage(CombatEngine& engine, const CombatMember& leader) {
    PlayerCharacter* pc = leader.character.get();
    float damage = static_cast<float>(playerDPT_);
    if (pc) {
        const BaseStat* luck = PartyRunPolicy::ComputedStat(pc, Stat::Lck);
        const CombatConfig config = ctx_.combatConfig ? ctx_.combatConfig() : CombatConfig{};
        if (const DamageFactorRange* range =
                config.LuckDamageFactor.FindRangeByLuckAmount(luck ? luck->combatValue : 0)) {
            damage += static_cast<float>(engine.Rng().RangeInclusive(range->DamMin, range->DamMax));
        }
        float damMod = 0.0f;
        ICombatSpecials::Power power;
        if (engine.Specials().CalculateCrit(*pc, damMod, power)) {
            OnSpecialPowerExecuted(power);
            damage *= damMod;
        }
    }
    // A base chance of 1 in 100 plus the boost. If a negative boost takes it to 0 or below, no
    // random number is drawn.
    const float critChance = 0.01f + PartyRunPolicy::BoostStrength(pc, BoostType::CritChance);
    if (critChance > 0.0f && engine.Rng().Value() <= critChance) {
        damage *= 2.0f + PartyRunPolicy::BoostStrength(pc, BoostType::CritDamage);
    }
    const std::shared_ptr<TapGaugeStatus> tap = ctx_.tapGauge ? ctx_.tapGauge() : nullptr;
    if (tap && tap->DamageBoost() > 0.0f) {
        const float bonus = damage * tap->DamageBoost();
        Debug::LogFormat("TAP BUFF: {0}", bonus);
        damage += bonus;
    }
    // Ties go to the even number, so 2.5 gives 2 and 0.5 gives 0; the floor below lifts the latter
    // to 1, so the result is at least 1.
    std::int64_t dealt = RoundHalfEvenToInt64(static_cast<double>(damage));
    if (dealt <= 0) {
        dealt = 1;
    }
    return BigDecimal(dealt);
}

std::int64_t QuestingCombatPolicy::EnemyStrikeDamage(CombatEngine& engine, const CombatMember& defender) {
    std::int64_t damage = 0;
    // A figure that fails to convert to 64 bits must not end the fight, so the error is logged and
    // the strike uses the largest value instead. Deflect is applied afterwards, to either result.
    try {
        damage = static_cast<std::int64_t>(opponentDPT_);
    } catch (const std::exception& error) {
        Debug::LogFormat("{1} DPT is {0}", opponentDPT_.ToString(), enemy_ ? enemy_->IdKey : std::string());
        Debug::LogErrorFormat(
            "Error: We had an error trying to convernt opponentDPT to an integer...this means it is getting to "
            "big and we need to convert things to BigInteger: {0}",
            error.what());
        damage = kMaxInt64;
    }
    if (defender.character) {
        damage = engine.ApplyDeflect(*defender.character, damage);
    }
    return damage;
}

// Reg only decides whether health comes back at all; the amount is the factor rounded up and held
// to the missing health. Factor 2.3 gives 3, but at 98 of 100 just 2, and above full health 0.
std::int64_t QuestingCombatPolicy::RegenAmount(const CombatMember& member) {
    const BaseStat* reg = member.Stat(Stat::Reg);
    const BaseStat* hp = member.HpStat();
    const float factor = ctx_.regenFactor ? ctx_.regenFactor() : 0.0f;
    if (!(factor > 0.0f) || !reg || reg->combatValue <= 0 || !hp) {
        return 0;
    }
    // Full health is the computed value, which the engine's cap does not know.
    const std::int64_t room = hp->ComputedCurrent() - hp->combatValue;
    return std::max<std::int64_t>(0, std::min<std::int64_t>(CeilToInt32(factor), room));
}

EncounterOutcome QuestingCombatPolicy::OnEncounterWon(CombatEngine& engine) {
    // Called while enemy_ is still the beaten one; SetupNextEncounter replaces it below.
    Call(hooks_.enemyKilled);
    const std::shared_ptr<QuestBranchProgress> p = ctx_.progress ? ctx_.progress() : nullptr;
    const std::shared_ptr<QuestBranch> b = ctx_.branch ? ctx_.branch() : nullptr;
    if (p && b) {
        // Progress has to move before the next setup, which reads tier, line, quest and encounter
        // from it. IncrementHighestCompleted likewise works on the moved position.
        Progress(*p, *b, engine);
        p->IncrementHighestCompleted();
        Debug::LogFormat("Encounter won; now at tier {0}, line {1}, quest {2}, encounter {3}", p->CurrentQuestLineTier,
                         p->CurrentQuestLineIndex, p->CurrentQuestIndex, p->CurrentEncounterIndex);
    }
    Call(hooks_.encounterWon);
    SetupNextEncounter(engine);
    Call(hooks_.progressUpdated);
    return EncounterOutcome::NextEncounter;
}

// Line and quest numbers count from 1 here, and 0 stands for none: (2, 0, 0) asks for the drop of
// tier 2, (2, 3, 0) for that of its third line.
std::shared_ptr<QuestingAuthoredDrop> QuestingCombatPolicy::FindAuthored(std::int32_t tier, std::int32_t line,
                                                                         std::int32_t quest) const {
    if (!ctx_.authoredDrops) {
        return nullptr;
    }
    std::shared_ptr<QuestingAuthoredDrop> found;
    for (const auto& drop : ctx_.authoredDrops()) {
        if (drop && drop->QuestLineTierNumber == tier && drop->QuestLineNumber == line &&
            drop->QuestNumber == quest) {
            if (found) {
                return nullptr;  // not a single record: the key names none
            }
            found = drop;
        }
    }
    return found;
}

bool QuestingCombatPolicy::Earned(const std::string& id) {
    const std::shared_ptr<PlayerCharacter> pc = ActiveCharacter();
    if (!pc) {
        return false;
    }
    const auto& earned = pc->EarnedQuestingRewards();
    return std::find(earned.begin(), earned.end(), id) != earned.end();
}

void QuestingCombatPolicy::RequestRandomDrop(const QuestBranch& b, bool line, std::int32_t tier,
                                             std::int32_t quantity) {
    DropRequest request;
    request.DropTable = std::const_pointer_cast<DropTable>(line ? b.QuestLineCompleteDrop : b.QuestCompleteDrop);
    request.Tier = tier;
    request.UsePlayerSlotProbability = false;
    request.DropQuantity = quantity;
    request.SourceInfo = RewardSource(DropSource::Quest, "");
    Call(hooks_.dropRequested, request);
}

void QuestingCombatPolicy::Progress(QuestBranchProgress& p, const QuestBranch& b, CombatEngine& engine) {
    // Each later flag needs the one before it, so tierDone implies lineDone and questDone. Indexes
    // count from 0: with 5 encounters per quest, index 4 ends the quest.
    const bool questDone = p.CurrentEncounterIndex + 1 == b.EncountersPerQuest;
    const bool lineDone = questDone && p.CurrentQuestIndex + 1 == b.QuestsPerQuestLine;
    const bool tierDone = lineDone && p.CurrentQuestLineIndex + 1 == b.QuestLinesPerQuestLineTier;
    if (!questDone) {
        ++p.CurrentEncounterIndex;
        Call(hooks_.gaugesChanged, false);
        p.HighestCompletedEncounterIndex = std::max(p.HighestCompletedEncounterIndex, p.CurrentEncounterIndex);
        return;
    }
    if (tierDone) {
        AnalyticsManager::LogEvent("QuestTierComplete", "QuestLineTier", p.CurrentQuestLineTier);
        // Looked up before the increment, so the key names the tier just finished; the
        // tierCompleted hook after it gets the new tier.
        if (auto drop = FindAuthored(p.CurrentQuestLineTier, 0, 0)) {
            Call(hooks_.authoredDropRequested, drop, AuthoredDropKind::QuestLineTier);
        }
        ++p.CurrentQuestLineTier;
        Call(hooks_.tierCompleted, p.CurrentQuestLineTier);
    }
    if (lineDone) {
        AnalyticsManager::LogEvent("QuestLineComplete",
                                   std::vector<AnalyticsParameter>{{"QuestLineTier", p.CurrentQuestLineTier},
                                                                   {"QuestLine", p.CurrentQuestLineIndex}});
        std::shared_ptr<QuestingAuthoredDrop> authored;
        // The end of a tier has its own authored lookup above, so none is made for the line; the
        // random line drop below is then requested in any case.
        if (!tierDone) {
            QuestingAuthoredDrop key;
            // Taken before the indexes are reset below: the line at index 2 has number 3.
            key.QuestLineNumber = p.CurrentQuestLineIndex + 1;
            key.QuestLineTierNumber = p.CurrentQuestLineTier;
            if (!Earned(key.IdKey())) {
                authored = FindAuthored(key.QuestLineTierNumber, key.QuestLineNumber, 0);
            }
        }
        p.CurrentQuestIndex = 0;
        p.CurrentQuestLineIndex = tierDone ? 0 : p.CurrentQuestLineIndex + 1;
        if (authored) {
            Call(hooks_.authoredDropRequested, authored, AuthoredDropKind::QuestLine);
        } else {
            RequestRandomDrop(b, true, p.CurrentQuestLineTier, 3);
        }
        Call(hooks_.questLineChanged, b.GetQuestLine(p.CurrentQuestLineIndex));
    } else {
        // Counting up first turns the index into the number of the quest just finished: index 0
        // becomes 1, which the event and the key below rely on.
        ++p.CurrentQuestIndex;
        const std::vector<AnalyticsParameter> parameters{{"QuestLineTier", p.CurrentQuestLineTier},
                                                         {"QuestLine", p.CurrentQuestLineIndex},
                                                         {"Quest", p.CurrentQuestIndex}};
        // The end of a branch's very first quest also reaches the engine's analytics.
        const bool firstQuest =
            p.CurrentQuestLineTier == 1 && p.CurrentQuestLineIndex == 0 && p.CurrentQuestIndex == 1;
        AnalyticsManager::LogEvent("QuestComplete", parameters,
                                   firstQuest ? AnalyticsManager::Providers{AnalyticsProvider::Firebase,
                                                                            AnalyticsProvider::Cue}
                                              : AnalyticsManager::Providers{AnalyticsProvider::Firebase});
        QuestingAuthoredDrop key;
        key.QuestLineNumber = p.CurrentQuestLineIndex + 1;
        key.QuestNumber = p.CurrentQuestIndex;
        key.QuestLineTierNumber = p.CurrentQuestLineTier;
        std::shared_ptr<QuestingAuthoredDrop> authored;
        if (!Earned(key.IdKey())) {
            authored = FindAuthored(key.QuestLineTierNumber, key.QuestLineNumber, key.QuestNumber);
        }
        if (authored) {
            Call(hooks_.authoredDropRequested, authored, AuthoredDropKind::Quest);
        } else {
            // Two or three rewards: the range's end is excluded.
            RequestRandomDrop(b, false, p.CurrentQuestLineTier, engine.Rng().Range(2, 4));
        }
    }
    // Puts the next quest at its first encounter. The gauge hook gets true at the end of a quest
    // and false when the quest merely goes on.
    p.CurrentEncounterIndex = 0;
    Call(hooks_.gaugesChanged, true);
}

void QuestingCombatPolicy::OnFailed(CombatEngine&) {
    const std::shared_ptr<QuestBranchProgress> p = ctx_.progress ? ctx_.progress() : nullptr;
    if (p) {
        // A defeat costs the encounters won in the current quest; quest, line and tier stay. No
        // new enemy is set up here.
        p->CurrentEncounterIndex = 0;
    }
    Call(hooks_.gaugesChanged, false);
    Call(hooks_.defeated);
}

void QuestingCombatPolicy::OnPartyStrikeStarts(const CombatMember&) {
    Call(hooks_.characterStrikes);
}

void QuestingCombatPolicy::OnEnemyStrikeStarts() {
    Call(hooks_.enemyStrikes);
}

void QuestingCombatPolicy::OnEnemyStrikeLands(const CombatMember& defender) {
    // The hook runs for each landed strike, the analytics event just for one that leaves the
    // defender dead.
    Call(hooks_.enemyStrikeLands);
    if (!defender.IsAlive()) {
        const std::shared_ptr<PlayerCharacter> pc = ActiveCharacter();
        const std::shared_ptr<QuestBranchProgress> p = ctx_.progress ? ctx_.progress() : nullptr;
        AnalyticsManager::LogEvent(
            "QuestCharacterDefeated",
            std::vector<AnalyticsParameter>{
                {"Location", std::string(ModeName())},
                {"Level", static_cast<std::int64_t>(pc ? pc->CurrentLevel : 0)},
                {"QuestLineTier", static_cast<std::int64_t>(p ? p->CurrentQuestLineTier : 0)},
                {"QuestLine", static_cast<std::int64_t>(p ? p->CurrentQuestLineIndex : 0)},
                {"Quest", static_cast<std::int64_t>(p ? p->CurrentQuestIndex : 0)},
                {"Encounter", static_cast<std::int64_t>(p ? p->CurrentEncounterIndex : 0)},
                {"Quality", std::string(enemy_ ? EnemyQualityName(enemy_->Quality) : "Minion")},
                {"Tier", static_cast<std::int64_t>(enemy_ ? enemy_->TierNumber : 0)}});
    }
}

// This handler and those after it only pass the news on; they change no state of the policy.
void QuestingCombatPolicy::OnEnemyHealthChanged() {
    Call(hooks_.enemyHealthChanged);
}

void QuestingCombatPolicy::OnEnemyFactorChanged(bool defence) {
    Call(hooks_.enemyFactorChanged, defence);
}

void QuestingCombatPolicy::OnMemberFactorChanged(bool defence) {
    Call(hooks_.characterFactorChanged, defence);
}

// PartyStrikeDamage calls this in the middle of its sum, so receivers may hear of a special before
// the damage of that strike is final.
void QuestingCombatPolicy::OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) {
    Call(hooks_.specialPowerExecuted, power);
}

void QuestingCombatPolicy::OnMemberHealthChanged() {
    Call(hooks_.characterHealthChanged);
}

}  // namespace vr
