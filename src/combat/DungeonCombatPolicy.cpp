/*
 * Runs a dungeon as a fight mode: it builds the party from the run state, makes each room's enemy,
 * lets the dungeon's traits and the boss's party move change stats and damage, and passes fight
 * events to an optional presenter and optional hooks. CombatEngine is handed in by its callers and
 * lends its random source and attack counters, while progress is kept in the shared run state.
 * Winning a room clears the encounter, then either ends the run or sets up the next room. The room
 * index must be advanced before the room's traits act, because the index selects which trait rule
 * applies.
 */
#include "combat/DungeonCombatPolicy.h"

#include "buffs/records/CharacterBoost.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/EnemyRules.h"
#include "combat/NpcFactory.h"
#include "combat/records/NpcBaseData.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonBoss.h"
#include "dungeons/records/Dungeonality.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "dungeons/records/DungeonRunState.h"
#include "dungeons/records/PartyDungeons.h"
#include "events/records/PlayerEvent.h"
#include "framework/CombatModeVariable.h"
#include "platform/engine/Random.h"
#include "progression/records/InstancedMove.h"
#include "progression/records/PartyMove.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vr {

namespace {

// These are the effects that use Interval as a divisor of an attack count. The other party moves
// act at setup or on the first attack, so an interval of 0 is normal for them and must not cause
// the warning below.
bool IsIntervalMove(PartyMoveEffectType type) {
    return type == PartyMoveEffectType::BossDAMInterval || type == PartyMoveEffectType::PartyDAMModInterval ||
           type == PartyMoveEffectType::PartyDFInterval;
}

}  // namespace

DungeonCombatPolicy::DungeonCombatPolicy(DungeonCombatContext context) : ctx_(std::move(context)) {
    // The check reads ctx_ through BossMove(), so it must come after the member is initialized;
    // the parameter has been moved from by then.
    if (const PartyMove* move = BossMove(); move && IsIntervalMove(move->EffectType) && move->Interval <= 0) {
        Debug::LogWarningFormat("Party move {0} has interval {1}; it acts on every attack", move->IdKey,
                                move->Interval);
    }
}

int DungeonCombatPolicy::Mode() const {
    return static_cast<int>(CombatMode::Vaultreach);
}

bool DungeonCombatPolicy::HasRun() const {
    return ctx_.run && ctx_.dungeon;
}

// Views are built anew on each call, in the order of the run's members. Callers change the party
// through the pointers a view holds, such as factors and HpStat(), not by assigning to the view's
// own fields.
std::vector<CombatMember> DungeonCombatPolicy::Roster() {
    std::vector<CombatMember> roster;
    if (!ctx_.run) {
        return roster;
    }
    for (const auto& member : ctx_.run->dungeonPartyMembers) {
        if (!member) {
            continue;
        }
        // The character found is stored on the run's member, so the account is searched once for
        // it and later calls skip the loop. If no character matches, the member still joins the
        // roster.
        if (!member->Character && ctx_.party) {
            // A member whose character left the current party still fights
            // with its character from the whole account.
            for (const auto& character : ctx_.party->AllCharacters()) {
                if (character && character->KeyId == member->IdKey) {
                    member->Character = character;
                    break;
                }
            }
        }
        CombatMember view = ViewOf(*member);
        view.genderFemale = member->GenderFemale;
        view.raceId = member->RaceId;
        view.classId = member->CharacterClassId;
        view.level = member->CurrentLevel;
        roster.push_back(std::move(view));
    }
    return roster;
}

int DungeonCombatPolicy::CalculatedRoomCount() const {
    if (!HasRun()) {
        return 0;
    }
    // Any fraction adds a whole room: 10 rooms with a factor of 0.75 give 7.5, so 8 rooms. If the
    // product is infinite or not a number, the dungeon's own count is used.
    const double rooms =
        std::ceil(static_cast<double>(ctx_.run->CurrentRoomNumberMod) * ctx_.dungeon->RoomCount);
    return std::isfinite(rooms) ? ClampToInt32(rooms) : ctx_.dungeon->RoomCount;
}

// One living member with the needed class or race is enough; dead members do not count. Without a
// trait the answer is NotApplicable, which lets callers skip a null pointer.
DungeonalityStatus DungeonCombatPolicy::Satisfies(const Dungeonality* d) {
    if (!d) {
        return DungeonalityStatus::NotApplicable;
    }
    for (const CombatMember& member : Roster()) {
        if (!member.IsAlive()) {
            continue;
        }
        const auto& stored = ctx_.run->dungeonPartyMembers;
        auto it = std::find_if(stored.begin(), stored.end(),
                               [&](const auto& m) { return m && m->IdKey == member.idKey; });
        if (it == stored.end()) {
            continue;
        }
        // A needed class takes precedence and the race is then not looked at. A trait that names
        // neither is met by nobody and ends as FailsReq, so its "not" effect applies.
        const bool met = !d->NeededClassId.empty()
                             ? (*it)->CharacterClassId == d->NeededClassId
                             : (!d->NeededRaceId.empty() && (*it)->RaceId == d->NeededRaceId);
        if (met) {
            return DungeonalityStatus::SatisfiesReq;
        }
    }
    return DungeonalityStatus::FailsReq;
}

const PartyMove* DungeonCombatPolicy::BossMove() const {
    if (!ctx_.dungeon || !ctx_.dungeon->Boss) {
        return nullptr;
    }
    return ctx_.dungeon->Boss->PartyMove.get();
}

// Used as the right side of %, so it must not be 0; a missing move also gives 1.
int DungeonCombatPolicy::EffectiveInterval() const {
    const PartyMove* move = BossMove();
    return move && move->Interval > 0 ? move->Interval : 1;
}

// A yes is remembered until OnCombatBegins clears it, while a no is asked again on the next call.
// A party that qualifies later can therefore still gain the move, but one that stops qualifying
// keeps it for this fight.
bool DungeonCombatPolicy::PartyMoveAvailable() {
    if (partyMoveAvailable) {
        return true;
    }
    const PartyMove* move = BossMove();
    if (!move || !ctx_.party) {
        return false;
    }
    partyMoveAvailable = move->IsAvailableToParty(*ctx_.party);
    if (partyMoveAvailable) {
        partyMoveAvailSetForBoss = true;
    }
    return partyMoveAvailable;
}

void DungeonCombatPolicy::ShowPartyMove() {
    const PartyMove* move = BossMove();
    if (!move) {
        return;
    }
    ShowWith(&IDungeonFightPresenter::OnPartyMoveShown, move->DisplayNameKey);
    if (ctx_.hooks.partyMoveShown) {
        ctx_.hooks.partyMoveShown(move->DisplayNameKey);
    }
}

// All three parts are needed: an encounter object alone does not prove that a fight was under way,
// since it may have no enemy.
bool DungeonCombatPolicy::HasCommencedEncounter() {
    return HasRun() && ctx_.run->currentEncounter && ctx_.run->currentEncounter->BattleCommenced &&
           ctx_.run->currentEncounter->ChosenEnemy;
}

// Tells a run whose last room is already won from one that still needs a room. The check for an
// index of at least 0 matters before the first room: with a count of 0 and an index of -1, the
// last comparison alone would hold as -1 >= -1.
bool DungeonCombatPolicy::LastEncounterWon() {
    // A restored run may hold an empty encounter where none was saved.
    return HasRun() && !HasCommencedEncounter() && ctx_.run->CurrentRoomIndex >= 0 &&
           ctx_.run->CurrentRoomIndex >= CalculatedRoomCount() - 1;
}

// The pointer is borrowed from the current encounter. Don't keep it past the point where
// OnEncounterWon drops that encounter.
InstancedNpcCharacter* DungeonCombatPolicy::Enemy() {
    if (!HasRun() || !ctx_.run->currentEncounter) {
        return nullptr;
    }
    return ctx_.run->currentEncounter->ChosenEnemy.get();
}

bool DungeonCombatPolicy::OpponentTurn() const {
    return ctx_.run && ctx_.run->opponentTurn;
}

void DungeonCombatPolicy::AfterEncounterPrepared(CombatEngine& engine) {
    if (presenter_) {
        presenter_->OnFirstTile();
    }
    SetNextTileWithChests(engine);
}

void DungeonCombatPolicy::SetNextTileWithChests(CombatEngine& engine) {
    // One draw decides the next tile's chest, in its place in the order; the
    // board that shows it is the screen's.
    const float r = engine.Rng().Value();
    const DungeonBaseData* base = ctx_.dungeon ? ctx_.dungeon->BaseData.get() : nullptr;
    NextTileChest chest;
    // Both limits are compared with the same draw, so the second includes the first. With limits
    // of 0.05 and 0.30, a draw of 0.03 gives the elite chest, 0.20 the minion chest and 0.50 none;
    // the minion chest's real share is 0.25.
    if (base && r < base->EliteChestChance) {
        chest = {base->EliteDrop, "ChestBAnimController"};
    } else if (base && r < base->MinionChestChance) {
        chest = {base->RandomDrop, "ChestAAnimController"};
    }
    if (presenter_) {
        presenter_->OnNextTile(engine.combatStarted, chest);
    }
}

void DungeonCombatPolicy::SetupNextEncounter(CombatEngine& engine) {
    if (!HasRun()) {
        return;
    }
    DungeonRunState& run = *ctx_.run;
    const Dungeon& dungeon = *ctx_.dungeon;
    engine::Random& random = engine.Rng();
    // The index counts from 0 and n is the room being built, so a run at -1 builds room 0. The run
    // keeps its old index until the encounter is complete.
    const int n = run.CurrentRoomIndex + 1;
    const int count = CalculatedRoomCount();
    EnemyQuality quality = EnemyQuality::Minion;
    // This is the last room, as n + 1 equals the count. With 8 rooms, n = 7 is the boss and n = 6
    // the fixed elite below. Both tests come before the scheduled elite, so a schedule that lands
    // on these rooms changes nothing.
    if (count == run.CurrentRoomIndex + 2) {
        quality = EnemyQuality::Boss;
    } else if (count == run.CurrentRoomIndex + 3) {
        quality = EnemyQuality::Elite;
    } else if (run.NextEliteEncounter == n) {
        quality = EnemyQuality::Elite;
        run.LastEliteEncountered = n;
        // A new elite is scheduled only if even the latest possible roll lies inside the run. At n
        // = 4 with interval 5 and range 1, the roll is 8 to 10 and needs a count above 10.
        // Otherwise 0 is stored, which no later room matches because n has passed it.
        if (count > dungeon.EliteInterval + n + dungeon.EliteIntervalRange) {
            run.NextEliteEncounter = random.RangeInclusive(
                run.NextEliteEncounter + dungeon.EliteInterval - dungeon.EliteIntervalRange,
                run.NextEliteEncounter + dungeon.EliteInterval + dungeon.EliteIntervalRange);
        } else {
            run.NextEliteEncounter = 0;
        }
    }
    // Asked for every room, not just the boss's. A yes sets both flags, so the strike moves can
    // act from that room on.
    PartyMoveAvailable();
    engine.ResetEncounterCounters();

    auto encounter = std::make_shared<DungeonEncounter>();
    std::shared_ptr<InstancedNpcCharacter> enemy;
    const DungeonBaseData* base = dungeon.BaseData.get();
    if (quality == EnemyQuality::Boss) {
        const NpcBaseData* table = base ? base->NpcBossData.get() : nullptr;
        const DungeonBoss* boss = dungeon.Boss.get();
        if (table && boss && boss->BossCategory) {
            enemy =
                MakeInstancedNpcCharacter(*table, *boss->BossCategory, FindQualityModifier(*table, quality),
                                          boss->TierNumber, ctx_.difficultyModifier, dungeon.Boss, random);
        }
        partyMoveAvailSetForBoss = true;
        const PartyMove* move = BossMove();
        // Interval 0 marks a move that acts once, here at setup. Interval moves that also hold 0
        // match neither effect below and act during the strikes instead.
        if (enemy && PartyMoveAvailable() && move && move->Interval == 0) {
            if (move->EffectType == PartyMoveEffectType::PartyDAMMod) {
                BaseStat& hp = OpponentHPStat(*enemy);
                // The modifier is the share taken away: 0.2 of 1000 HP leaves 800. The min caps
                // the loss at what the boss has, so a modifier above 1 stops at 0 instead of going
                // negative.
                hp.current -= std::min(hp.current, Round64(move->Modifier * static_cast<float>(hp.current)));
                ShowPartyMove();
            } else if (move->EffectType == PartyMoveEffectType::PartyHealthMod) {
                for (const CombatMember& member : Roster()) {
                    if (BaseStat* hp = member.HpStat()) {
                        // Here the modifier is a factor on the HP itself: 1.5 turns 400 into 600.
                        // The maximum is raised when needed so that the current value does not
                        // exceed it.
                        hp->combatValue = Round64(move->Modifier * static_cast<float>(hp->combatValue));
                        hp->max = std::max(hp->max, hp->combatValue);
                    }
                }
                ShowPartyMove();
            }
        }
        encounter->Room = DungeonRoom{"Boss", "BossRoom"};
    } else {
        const NpcBaseData* table = base ? base->NpcData.get() : nullptr;
        const auto& categories = dungeon.npcCategories;
        if (table && !categories.empty()) {
            // Range leaves out its upper end, as an index needs, unlike RangeInclusive above. The
            // emptiness check must come first, since there would be no valid index to draw.
            const auto& category =
                categories[static_cast<std::size_t>(random.Range(0, static_cast<int>(categories.size())))];
            if (category) {
                enemy =
                    MakeInstancedNpcCharacter(*table, *category, FindQualityModifier(*table, quality),
                                              dungeon.TierNumber, ctx_.difficultyModifier, nullptr, random);
            }
        }
        // Growth compounds by room, and room 0 already gets one step: with a modifier of 1.1, n =
        // 2 gives 1.1 to the third power, about 1.331. Without base data the factor is 1. Bosses
        // do not pass through this branch and get no room growth.
        const float m = std::pow(base ? base->BaseRoomIndexModifier : 1.0f, static_cast<float>(n + 1));
        if (enemy) {
            const BigDecimal scale = ToBigDecimal(m * ctx_.difficultyModifier);
            enemy->AttackFactor.SetValue(enemy->AttackFactor.Value() * scale);
            enemy->DefenseFactor.SetValue(enemy->DefenseFactor.Value() * scale);
            for (BaseStat& stat : enemy->baseStats) {
                const std::int64_t max =
                    Round64(m * (ctx_.difficultyModifier * static_cast<float>(stat.max)));
                const std::int64_t current =
                    Round64(m * (ctx_.difficultyModifier * static_cast<float>(stat.current)));
                // Maximum and current value are treated as a pair: when either reaches the limit
                // both are set to it, so the enemy does not end up with one saturated and the
                // other not.
                const bool overflow = max == kMaxInt64 || current == kMaxInt64;
                stat.max = overflow ? kMaxInt64 : max;
                stat.current = overflow ? kMaxInt64 : current;
            }
        }
        std::vector<std::string> candidates;
        if (base) {
            for (const std::string& name : base->RoomNames) {
                if (std::find(run.usedRoomKeys.begin(), run.usedRoomKeys.end(), name) ==
                    run.usedRoomKeys.end()) {
                    candidates.push_back(name);
                }
            }
            // Every name has been used, so the list starts over. With three names, the first three
            // ordinary rooms differ and the fourth may be any of them. The used names live in the
            // run, so they carry over between encounters.
            if (candidates.empty()) {
                run.usedRoomKeys.clear();
                candidates = base->RoomNames;
            }
        }
        if (!candidates.empty()) {
            const std::string& name =
                candidates[static_cast<std::size_t>(random.Range(0, static_cast<int>(candidates.size())))];
            encounter->Room = DungeonRoom{name, name};
            run.usedRoomKeys.push_back(name);
        }
    }
    // The code below dereferences the enemy and HasCommencedEncounter needs one, so missing tables
    // or categories must not leave it null.
    if (!enemy) {
        Debug::LogWarningFormat("Dungeon {0} cannot make an enemy for room {1}", dungeon.IdKey, n);
        enemy = StandInEnemy(quality);
    }
    encounter->ChosenEnemy = enemy;

    // Boosts come after the room scaling and after the boss's opening party move, so they work on
    // the enemy as those steps left it.
    ApplyEnemyBoosts(*enemy);

    // The index and the encounter must be stored before SetupCurrentValues: the traits read the
    // index to tell the first room from later ones, and the presenter is told of the encounter
    // there.
    run.CurrentRoomIndex = n;
    encounter->BattleCommenced = true;
    run.currentEncounter = encounter;
    SetupCurrentValues(engine, false);
}

// The traits act before the presenter is called, so the first picture of the room already has the
// changed buffs and HP.
void DungeonCombatPolicy::SetupCurrentValues(CombatEngine& engine, bool initialLoad) {
    engine.turnAccumulatedTime = 0.0f;
    engine.turnToggleOpponentTurn = OpponentTurn();
    // The room's effects act once, when the encounter is new; a resumed or
    // re-entered encounter already has them.
    if (!initialLoad) {
        ApplyDungeonalities();
    }
    if (presenter_) {
        presenter_->OnEncounterShown(initialLoad);
    }
}

// Needs a run and a dungeon, which SetupNextEncounter has checked. The second trait works on what
// the first one left, so their order can matter; for instance, two HP shares compound.
void DungeonCombatPolicy::ApplyDungeonalities() {
    const Dungeonality* pair[] = {ctx_.dungeon->Dungeonality1.get(), ctx_.dungeon->Dungeonality2.get()};
    for (const Dungeonality* d : pair) {
        const DungeonalityStatus status = Satisfies(d);
        if (status == DungeonalityStatus::NotApplicable) {
            continue;
        }
        const bool satisfies = status == DungeonalityStatus::SatisfiesReq;
        if (ctx_.run->CurrentRoomIndex == 0) {
            ProcessStartDungeonDungeonality(*d, satisfies);
        } else {
            ProcessBetweenRoomsDungeonality(*d, satisfies);
        }
    }
}

namespace {

// A trait's amount as the effects use it: a value that is not a number adds
// nothing, an infinity is the largest float of its sign.
float FiniteAmount(float amount) {
    // This must come before the clamp, which would let a value that is not a number through
    // because every comparison with it is false.
    if (std::isnan(amount)) {
        return 0.0f;
    }
    return std::clamp(amount, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
}

}  // namespace

void DungeonCombatPolicy::ProcessStartDungeonDungeonality(const Dungeonality& d, bool satisfiesDungeonality) {
    const DungeonEffect effect = satisfiesDungeonality ? d.IfHasEffect : d.IfNotHasEffect;
    const float amount = satisfiesDungeonality ? d.HasAmount : d.NotHasAmount;
    if (effect == DungeonEffect::RoomQuantityMod && HasRun()) {
        ctx_.run->CurrentRoomNumberMod = std::isfinite(amount) ? amount : 1.0f;
    }
}

void DungeonCombatPolicy::ProcessBetweenRoomsDungeonality(const Dungeonality& d, bool satisfiesDungeonality) {
    const DungeonEffect effect = satisfiesDungeonality ? d.IfHasEffect : d.IfNotHasEffect;
    const float amount = FiniteAmount(satisfiesDungeonality ? d.HasAmount : d.NotHasAmount);
    bool healthChanged = false;
    for (const CombatMember& member : Roster()) {
        if (!member.IsAlive()) {
            continue;
        }
        switch (effect) {
            case DungeonEffect::Attack:
                // The buff grows by a share of the calculated attack: at 200 with an amount of 0.1
                // it gains 20. It is added to the existing buff, so effects from several rooms
                // build up.
                member.factors->currentAFBuff.SetValue(member.factors->currentAFBuff.Value() +
                                                       member.CalculatedAF() * ToBigDecimal(amount));
                OnMemberFactorChanged(false);
                break;
            case DungeonEffect::Defense: {
                const BigDecimal df = member.CalculatedDF();
                member.factors->currentDFBuff.SetValue(member.factors->currentDFBuff.Value() +
                                                       (df + AdDefenseBoost(df)) * ToBigDecimal(amount));
                OnMemberFactorChanged(true);
                break;
            }
            case DungeonEffect::DamBetweenRooms:
            case DungeonEffect::HealthBetweenRooms: {
                BaseStat* hp = member.HpStat();
                // The share saturates like the sum; a room's effect never
                // kills: a member keeps at least 1 HP.
                const double share =
                    RoundHalfEven(static_cast<double>(amount * static_cast<float>(hp->combatValue)));
                std::int64_t sum = 1;
                // This limit is 2 to the 63rd, one above the largest 64-bit value, and the cast
                // below is only defined inside it. At or below the negative limit the sum stays 1.
                // Ordinary case: 500 HP with an amount of -0.25 gives a share of -125 and leaves
                // 375.
                if (share >= 9223372036854775808.0) {
                    sum = kMaxInt64;
                } else if (share > -9223372036854775808.0) {
                    sum = SaturatingAdd64(hp->combatValue, static_cast<std::int64_t>(share));
                }
                hp->combatValue = std::max<std::int64_t>(sum, 1);
                healthChanged = true;
                break;
            }
            default:
                // The effect is the same for every member, so an unhandled one can leave at the
                // first living member; no HP was changed and no notice is owed.
                return;
        }
    }
    // One notice covers the whole party, sent after the last member's HP is final.
    if (healthChanged) {
        OnMemberHealthChanged();
    }
}

// Returns the damage to deal, unchanged when no move acts. Both flags must be set, and since a
// boss has one move, at most one branch runs per strike.
BigDecimal DungeonCombatPolicy::StrikePartyMove(CombatEngine& engine, BigDecimal damage) {
    const PartyMove* move = BossMove();
    if (partyMoveAvailSetForBoss && partyMoveAvailable && move) {
        const int count = engine.partyAttackCount;
        // With interval 3 the move acts at counts 3, 6 and 9, and other strikes pass through
        // unchanged. SetupNextEncounter asks the engine to reset its encounter counters before
        // each room.
        if (move->EffectType == PartyMoveEffectType::PartyDAMModInterval &&
            count % EffectiveInterval() == 0) {
            damage = damage * ToBigDecimal(move->Modifier);
            ShowPartyMove();
        } else if (move->EffectType == PartyMoveEffectType::PartyDFInterval &&
                   count % EffectiveInterval() == 0) {
            // This move leaves the damage alone and adds to each member's defense buff. The
            // additions stay, so every further trigger raises defense again.
            for (const CombatMember& member : Roster()) {
                const BigDecimal df = member.CalculatedDF();
                member.factors->currentDFBuff.SetValue(member.factors->currentDFBuff.Value() +
                                                       (df + AdDefenseBoost(df)) *
                                                           ToBigDecimal(move->Modifier));
            }
            ShowPartyMove();
        } else if (move->EffectType == PartyMoveEffectType::PartyFirstAttackDamMod && count == 1) {
            damage = damage * ToBigDecimal(move->Modifier);
            ShowPartyMove();
        }
    }
    return damage;
}

std::int64_t DungeonCombatPolicy::EnemyStrikePartyMove(CombatEngine& engine, std::int64_t damage) {
    const PartyMove* move = BossMove();
    if (partyMoveAvailSetForBoss && partyMoveAvailable && move &&
        move->EffectType == PartyMoveEffectType::BossDAMInterval &&
        engine.enemyAttackCount % EffectiveInterval() == 0) {
        // The modifier scales the enemy's hit: 0.5 turns 300 into 150.
        damage = Round64(move->Modifier * static_cast<float>(damage));
        ShowPartyMove();
    }
    return damage;
}

void DungeonCombatPolicy::OnEnemyKilled(CombatEngine&) {
    if (ctx_.hooks.enemyKilled) {
        ctx_.hooks.enemyKilled();
    }
}

// The order matters: the elite drop needs the enemy, so it is requested before the encounter is
// dropped. Dropping it makes HasCommencedEncounter false, which lets LastEncounterWon recognize a
// finished run.
EncounterOutcome DungeonCombatPolicy::OnEncounterWon(CombatEngine& engine) {
    InstancedNpcCharacter* enemy = Enemy();
    if (enemy && enemy->Quality == EnemyQuality::Elite && ctx_.dungeon->BaseData &&
        ctx_.hooks.eliteDropRequested) {
        ctx_.hooks.eliteDropRequested(*ctx_.dungeon->BaseData, ctx_.dungeon->TierNumber, ctx_.runId);
    }
    ctx_.run->currentEncounter = nullptr;
    // The same test as in LastEncounterWon: with 8 rooms, winning index 7 completes the run.
    if (ctx_.run->CurrentRoomIndex >= CalculatedRoomCount() - 1) {
        return EncounterOutcome::RunComplete;
    }
    // The chest draw comes before the draws for the next room. Both use the engine's one random
    // source, so swapping the calls would change the results for a given sequence.
    SetNextTileWithChests(engine);
    SetupNextEncounter(engine);
    // Called after setup, so a listener already finds the new room and enemy in the run.
    if (ctx_.hooks.encounterComplete) {
        ctx_.hooks.encounterComplete();
    }
    return EncounterOutcome::NextEncounter;
}

void DungeonCombatPolicy::OnCompleted(CombatEngine&) {}

void DungeonCombatPolicy::OnCompletedReported(CombatEngine&) {
    if (presenter_) {
        presenter_->OnRunCompleted();
    }
    if (ctx_.hooks.currentDungeonCompleted) {
        ctx_.hooks.currentDungeonCompleted();
    }
}

void DungeonCombatPolicy::OnFailed(CombatEngine&) {
    // Rooms are recorded counting from 1, so failing at index 4 stores 5. The last failed room is
    // overwritten each time, while the highest only rises.
    const auto record = [this](std::int32_t& lastRoomFailedIn, std::int32_t& highestRoomReached) {
        lastRoomFailedIn = ctx_.run->CurrentRoomIndex + 1;
        highestRoomReached = std::max(highestRoomReached, lastRoomFailedIn);
    };
    if (ctx_.partyInfo) {
        record(ctx_.partyInfo->LastRoomFailedIn, ctx_.partyInfo->HighestRoomReached);
    }
    // Either the function or the record it returns may be missing; then nothing is stored for the
    // event.
    if (const auto eventRecord = ctx_.eventRecord ? ctx_.eventRecord() : nullptr) {
        record(eventRecord->LastRoomFailedIn, eventRecord->HighestRoomReached);
    }
}

void DungeonCombatPolicy::OnFailedModal(CombatEngine&) {
    if (ctx_.hooks.failedModal) {
        ctx_.hooks.failedModal();
    }
}

void DungeonCombatPolicy::OnFailedReported(CombatEngine&) {
    if (presenter_) {
        presenter_->OnRunFailed();
    }
    if (ctx_.hooks.dungeonFailed) {
        ctx_.hooks.dungeonFailed();
    }
}

// The presenter is not owned, so it must outlive the policy or be removed with SetPresenter first.
DungeonCombatPolicy::~DungeonCombatPolicy() {
    if (presenter_) {
        presenter_->OnFightGone();
    }
}

void DungeonCombatPolicy::OnStartRoutine(CombatEngine&) {
    if (presenter_) {
        presenter_->OnStartRoutine();
    }
    if (ctx_.hooks.startRoutine) {
        ctx_.hooks.startRoutine();
    }
}

void DungeonCombatPolicy::OnEncounterBegins() {
    ShowWith(&IDungeonFightPresenter::OnEncounterBegins);
}

void DungeonCombatPolicy::OnPartyStrikeStarts(const CombatMember& leader) {
    ShowWith(&IDungeonFightPresenter::OnPartyStrikeStarts, leader.idKey);
}

void DungeonCombatPolicy::OnPartyStrikeLands(const CombatMember& leader) {
    if (ctx_.hooks.partyStrikeLanded) {
        // The class key comes from the character when there is one, otherwise from the class id
        // that Roster() copied from the run's member.
        ctx_.hooks.partyStrikeLanded(leader.character ? leader.character->CharClassKeyId : leader.classId);
    }
    ShowWith(&IDungeonFightPresenter::OnPartyStrikeLands);
}

void DungeonCombatPolicy::OnEnemyHealthChanged() {
    ShowWith(&IDungeonFightPresenter::OnEnemyHealthChanged);
}

void DungeonCombatPolicy::OnEnemyStrikeStarts() {
    ShowWith(&IDungeonFightPresenter::OnEnemyStrikeStarts);
}

void DungeonCombatPolicy::OnEnemyStrikeLands(const CombatMember& defender) {
    ShowWith(&IDungeonFightPresenter::OnEnemyStrikeLands, defender.idKey);
}

void DungeonCombatPolicy::OnMemberDied(const CombatMember& member) {
    if (ctx_.hooks.memberDied) {
        ctx_.hooks.memberDied(member.genderFemale);
    }
    ShowWith(&IDungeonFightPresenter::OnMemberDied, member.idKey, member.IsLeader());
}

void DungeonCombatPolicy::OnLeaderChanged(const CombatMember& leader) {
    ShowWith(&IDungeonFightPresenter::OnLeaderChanged, leader.idKey);
}

// The view is matched back to the run's member by key, because the hook takes the shared member
// itself. If no member matches, the hook is not called.
void DungeonCombatPolicy::OnLeaderSet(const CombatMember& leader) {
    if (!ctx_.hooks.leaderSet || !ctx_.run) {
        return;
    }
    for (const auto& member : ctx_.run->dungeonPartyMembers) {
        if (member && member->IdKey == leader.idKey) {
            ctx_.hooks.leaderSet(member);
            return;
        }
    }
}

void DungeonCombatPolicy::OnMemberHealthChanged() {
    ShowWith(&IDungeonFightPresenter::OnMemberHealthChanged);
}

void DungeonCombatPolicy::OnRageChanged(bool raging) {
    ShowWith(&IDungeonFightPresenter::OnRageChanged, raging);
}

void DungeonCombatPolicy::OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) {
    ShowWith(&IDungeonFightPresenter::OnSpecialPowerExecuted, power);
}

void DungeonCombatPolicy::OnEnemyFactorChanged(bool defence) {
    ShowWith(&IDungeonFightPresenter::OnEnemyFactorChanged, defence);
}

void DungeonCombatPolicy::OnMemberFactorChanged(bool defence) {
    ShowWith(&IDungeonFightPresenter::OnMemberFactorChanged, defence);
}

// Clears the remembered answer, so a new fight checks the party again and no strike move acts
// until that check says yes.
void DungeonCombatPolicy::OnCombatBegins() {
    partyMoveAvailable = false;
    partyMoveAvailSetForBoss = false;
    if (ctx_.hooks.combatBegins) {
        ctx_.hooks.combatBegins();
    }
}

// Any type other than CombatHeal is logged as rage. The potion must have an Item.
void DungeonCombatPolicy::OnPotionUsed(const InstancedPotion& potion) {
    AnalyticsManager::LogEvent(potion.Item->PotionType == PotionTypes::CombatHeal ? "DungeonHeal"
                                                                                  : "DungeonRage");
}

void DungeonCombatPolicy::OnUseConsumablePotion(const InstancedPotion& potion) {
    if (ctx_.hooks.useConsumablePotion) {
        ctx_.hooks.useConsumablePotion(potion);
    }
}

void DungeonCombatPolicy::OnBuyPotion(const InstancedPotion& potion) {
    if (ctx_.hooks.buyPotion) {
        ctx_.hooks.buyPotion(potion);
    }
}

int EventDungeonCombatPolicy::Mode() const {
    return static_cast<int>(CombatMode::EventVaultreach);
}

float EventDungeonCombatPolicy::PartyAFModifier() {
    return PartyAFModifierWith(false);
}

// Replaces the base version without calling it, so each potion is logged once, under the event's
// name.
void EventDungeonCombatPolicy::OnPotionUsed(const InstancedPotion& potion) {
    AnalyticsManager::LogEvent(potion.Item->PotionType == PotionTypes::CombatHeal ? "EventDungeonHeal"
                                                                                  : "EventDungeonRage");
}

}  // namespace vr
