/*
 * Carries a tower climb through its encounters for the combat engine and reports what happens to a
 * presenter and a set of optional hooks. The shared status holds the encounter, whose number gives
 * the floor and landing and selects the enemy's quality. A win advances that number, then rolls
 * the next tile and prepares the next enemy, unless the top or a landing intervenes. Floor and
 * landing changes pass through a transition, and the fight resumes only when
 * OnTowerTransitionComplete is called.
 */
#include "combat/TowerCombatPolicy.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/EnemyRules.h"
#include "combat/NpcFactory.h"
#include "combat/records/NpcCategory.h"
#include "common/AnalyticsManager.h"
#include "common/AnalyticsParameter.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "framework/CombatModeVariable.h"
#include "platform/engine/Random.h"
#include "tower/records/TowerCatalogue.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>

namespace vr {

int TowerCombatPolicy::Mode() const {
    return static_cast<int>(CombatMode::Tower);
}

bool TowerCombatPolicy::HasRun() const {
    return ctx_.status && ctx_.tower;
}

// A configured zero or negative count is taken as 1. The tower is dereferenced unchecked, so
// callers need HasRun or a current run first.
int TowerCombatPolicy::EncountersPerFloor() const {
    return std::max(ctx_.tower->EncountersPerFloor, 1);
}

int TowerCombatPolicy::FloorsPerLanding() const {
    return std::max(ctx_.tower->FloorsPerLanding, 1);
}

std::vector<CombatMember> TowerCombatPolicy::Roster() {
    std::vector<CombatMember> roster;
    if (!ctx_.status) {
        return roster;
    }
    // Empty slots are skipped, so a roster index need not equal the index in partyMembers.
    for (const auto& member : ctx_.status->partyMembers) {
        if (!member) {
            continue;
        }
        CombatMember view = ViewOf(*member);
        // A member without a linked character still joins the roster, with whatever ViewOf
        // supplied.
        if (member->Character) {
            view.genderFemale = member->Character->GenderFemale;
            view.raceId = member->Character->CharRaceKeyid;
            view.classId = member->Character->CharClassKeyId;
            view.level = member->Character->CurrentLevel;
        }
        roster.push_back(std::move(view));
    }
    return roster;
}

// A resumable fight needs both the commenced flag and an opponent; SetupNextEncounter sets the
// opponent first and the flag after it.
bool TowerCombatPolicy::HasCommencedEncounter() {
    return HasRun() && ctx_.status->currentEncounter && ctx_.status->currentEncounter->BattleCommenced &&
           ctx_.status->currentEncounter->CurrentOpponent;
}

InstancedNpcCharacter* TowerCombatPolicy::Enemy() {
    if (!HasRun() || !ctx_.status->currentEncounter) {
        return nullptr;
    }
    // The encounter owns the enemy. SetupNextEncounter replaces it, so the raw pointer should not
    // be kept across encounters.
    return ctx_.status->currentEncounter->CurrentOpponent.get();
}

bool TowerCombatPolicy::OpponentTurn() const {
    return ctx_.status && ctx_.status->currentEncounter && ctx_.status->currentEncounter->OpponentTurn;
}

void TowerCombatPolicy::SetOpponentTurn(bool opponentTurn) {
    if (ctx_.status && ctx_.status->currentEncounter) {
        ctx_.status->currentEncounter->OpponentTurn = opponentTurn;
    }
}

// The first tile is shown before the next one is rolled, and the roll takes place even when no
// presenter is there.
void TowerCombatPolicy::AfterEncounterPrepared(CombatEngine& engine) {
    if (ITowerFightPresenter* view = Presenter(); view && HasRun() && ctx_.status->currentEncounter) {
        view->OnFirstTile(ctx_.status->currentEncounter->LastOfFloor(EncountersPerFloor()));
    }
    SetNextTileWithChests(engine);
}

// The hook is told before the view, and each of them may be absent without affecting the other.
void TowerCombatPolicy::OnStartRoutine(CombatEngine&) {
    if (ctx_.hooks.combatStarts) {
        ctx_.hooks.combatStarts();
    }
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnStartRoutine();
    }
}

void TowerCombatPolicy::OnEncounterBegins() {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnEncounterBegins();
    }
}

void TowerCombatPolicy::OnEnemyHealthChanged() {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnEnemyHealthChanged();
    }
}

void TowerCombatPolicy::OnPartyStrikeStarts(const CombatMember& leader) {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnPartyStrikeStarts(leader.idKey);
    }
}

void TowerCombatPolicy::OnPartyStrikeLands(const CombatMember&) {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnPartyStrikeLands();
    }
}

void TowerCombatPolicy::OnEnemyStrikeStarts() {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnEnemyStrikeStarts();
    }
}

void TowerCombatPolicy::OnEnemyStrikeLands(const CombatMember& defender) {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnEnemyStrikeLands(defender.idKey);
    }
}

// Whether the member leads is read at the time of this call; the choice of a new leader is
// reported separately by OnLeaderChanged.
void TowerCombatPolicy::OnMemberDied(const CombatMember& member) {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnMemberDied(member.idKey, member.IsLeader());
    }
}

void TowerCombatPolicy::OnLeaderChanged(const CombatMember& newLeader) {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnLeaderChanged(newLeader.idKey);
    }
}

void TowerCombatPolicy::OnMemberHealthChanged() {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnMemberHealthChanged();
    }
}

void TowerCombatPolicy::OnRageChanged(bool raging) {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnRageChanged(raging);
    }
}

void TowerCombatPolicy::OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnSpecialPowerExecuted(power);
    }
}

void TowerCombatPolicy::OnMemberFactorChanged(bool defence) {
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnMemberFactorChanged(defence);
    }
}

TowerTile TowerCombatPolicy::RollNextTile(CombatEngine& engine) {
    TowerTile tile;
    // Both draws are made before either is used, so every tile advances the random sequence by the
    // same two values, whatever it ends up holding.
    const float fountain = engine.Rng().Value();
    // With an elite chance of 0.1 and a minion chance of 0.4, a roll of 0.05 gives the elite
    // chest, 0.3 the minion chest and 0.7 none.
    const float chest = engine.Rng().Value();
    const TowerConfig& tower = *ctx_.tower;
    // Both chests are read off one roll, so a minion chest comes with the
    // difference of the two chances.
    if (chest < tower.EliteChestChance) {
        tile.chestDrop = tower.EliteChestDrop;
        tile.chestAnimController = "ChestBAnimController";
    } else if (chest < tower.MinionChestChance) {
        tile.chestDrop = tower.MinionChestDrop;
        tile.chestAnimController = "ChestAAnimController";
    }
    tile.healingFountain = fountain < tower.HealingFountainChance;
    // This reads the encounter number as it stands, so after a win the number has to be advanced
    // before the roll.
    tile.lastOfFloor =
        ctx_.status && ctx_.status->currentEncounter && ctx_.status->currentEncounter->LastOfFloor(EncountersPerFloor());
    return tile;
}

void TowerCombatPolicy::SetNextTileWithChests(CombatEngine& engine) {
    if (!HasRun()) {
        return;
    }
    // The tile is stored even without a presenter, so LastTile can still supply it later.
    lastTile_ = RollNextTile(engine);
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnNextTile(lastTile_);
    }
}

void TowerCombatPolicy::OnEnemyKilled(CombatEngine&) {
    if (ctx_.hooks.enemyKilled) {
        ctx_.hooks.enemyKilled();
    }
}

void TowerCombatPolicy::SetupNextEncounter(CombatEngine& engine) {
    if (!HasRun()) {
        return;
    }
    if (!ctx_.status->currentEncounter) {
        ctx_.status->currentEncounter = std::make_shared<TowerEncounter>();
    }
    TowerEncounter& encounter = *ctx_.status->currentEncounter;
    const TowerConfig& tower = *ctx_.tower;
    // Counting starts at 1, which puts the first encounter on the first entry of the quality list.
    if (encounter.EncounterNumber == 0) {
        encounter.EncounterNumber = 1;
    }
    // Must come before the tier is computed, which uses the refreshed floor.
    encounter.UpdateFloorAndLanding(EncountersPerFloor(), FloorsPerLanding());
    EnemyQuality quality = EnemyQuality::Minion;
    if (!tower.EncounterQualities.empty()) {
        // Qualities repeat every five encounters, and a short list repeats its last entry. With
        // three entries, encounters 1, 2 and 3 take entries 0, 1 and 2, and encounters 4 and 5
        // take entry 2 again. An empty list leaves every enemy a Minion.
        const int r = encounter.EncounterNumber % 5;
        const std::size_t last = tower.EncounterQualities.size() - 1;
        quality =
            r == 0 ? tower.EncounterQualities[last]
                   : tower.EncounterQualities[std::min<std::size_t>(static_cast<std::size_t>(r - 1), last)];
    }
    // Boss and Overlord both draw their base values from the boss table; other qualities use the
    // ordinary one.
    const bool boss = quality == EnemyQuality::Boss || quality == EnemyQuality::Overlord;
    const NpcBaseData* table = boss ? tower.BossData.get() : tower.BaseData.get();
    engine.ResetEncounterCounters();
    std::shared_ptr<InstancedNpcCharacter> enemy;
    if (table && !ctx_.categories.empty()) {
        const auto& category = ctx_.categories[static_cast<std::size_t>(
            engine.Rng().Range(0, static_cast<int>(ctx_.categories.size())))];
        // The first floor adds nothing to the start tier. With a start tier of 2 and a factor of
        // 0.4, floor 4 gives 2 + 1.2 = 3.2, which rounds to tier 3.
        const int tier = ClampToInt32(RoundHalfEven(
            static_cast<double>(static_cast<float>(tower.EnemyStartTier) +
                                tower.FloorEnemyTierFactor * static_cast<float>(encounter.Floor - 1))));
        if (category) {
            enemy = MakeInstancedNpcCharacter(*table, *category, FindQualityModifier(*table, quality), tier,
                                              ctx_.difficultyModifier, nullptr, engine.Rng());
        }
    }
    if (!enemy) {
        Debug::LogWarningFormat("The tower cannot make an enemy for encounter {0}",
                                encounter.EncounterNumber);
        // A missing table, an empty category list, a null category or a failed creation all end
        // here, so the code below can rely on having an enemy.
        enemy = StandInEnemy(quality);
    }
    const float d = ctx_.difficultyModifier;
    enemy->AttackFactor.SetValue(enemy->AttackFactor.Value() * ToBigDecimal(d));
    enemy->DefenseFactor.SetValue(enemy->DefenseFactor.Value() * ToBigDecimal(d));
    // Maximum and current are scaled and rounded alike, so a stat that was full stays full.
    for (BaseStat& stat : enemy->baseStats) {
        stat.max = Round64(d * static_cast<float>(stat.max));
        stat.current = Round64(d * static_cast<float>(stat.current));
    }
    encounter.CurrentOpponent = enemy;
    ApplyEnemyBoosts(*enemy);
    encounter.BattleCommenced = true;
    // The view is told last, once the opponent, its boosts and the commenced flag are in place;
    // false marks a new fight, not a loaded one.
    SetupCurrentValues(engine, false);
}

void TowerCombatPolicy::SetupCurrentValues(CombatEngine& engine, bool initialLoad) {
    // The turn clock restarts and the engine's turn marker is copied from the encounter, so the
    // two agree before the view draws the fight.
    engine.turnAccumulatedTime = 0.0f;
    engine.turnToggleOpponentTurn = OpponentTurn();
    if (ITowerFightPresenter* view = Presenter()) {
        view->OnEncounterShown(initialLoad);
    }
}

void TowerCombatPolicy::HealParty() {
    // Roster returns temporary views, so the healing lasts only because HpStat leads to the
    // member's own stat. The combat value is what fighting wears down; current is the full amount
    // it returns to.
    for (const CombatMember& member : Roster()) {
        if (member.IsAlive()) {
            member.HpStat()->combatValue = member.HpStat()->current;
        }
    }
    OnMemberHealthChanged();
}

EncounterOutcome TowerCombatPolicy::OnEncounterWon(CombatEngine& engine) {
    // The encounter must exist here. SetupNextEncounter refills this same object instead of
    // replacing it, so the reference can still be read after that call.
    TowerEncounter& encounter = *ctx_.status->currentEncounter;
    if (ctx_.party) {
        QMBigInteger& kills = ctx_.party->towerStats.kills;
        kills.SetValue(kills.Value() + BigInteger(1));
    }
    encounter.BattleCommenced = false;
    // The encounter just won is compared before the number advances, so winning the top one ends
    // the climb and no further enemy is prepared.
    const std::int64_t top = TowerTopEncounter(EncountersPerFloor(), FloorsPerLanding(), ctx_.landingCount);
    if (encounter.EncounterNumber >= top) {
        const auto held = ctx_.party ? ctx_.party->towerStats.acquiredTreasures.size() : 0u;
        // The chamber opens only if the treasures held equal the configured count; without a
        // party, zero are held. This hook runs before towerFailed, which ends the run here as well
        // as after a defeat.
        if (ctx_.hooks.topReached) {
            ctx_.hooks.topReached(static_cast<int>(held) == ctx_.treasureCount);
        }
        if (ctx_.hooks.towerFailed) {
            ctx_.hooks.towerFailed();
        }
        return EncounterOutcome::ModeContinues;
    }
    // Kept because UpdateFloorAndLanding overwrites both values, and the comparisons below need
    // the old ones.
    const int floorBefore = encounter.Floor;
    const int landingBefore = encounter.Landing;
    encounter.EncounterNumber += 1;
    encounter.UpdateFloorAndLanding(EncountersPerFloor(), FloorsPerLanding());
    if (encounter.Landing > landingBefore) {
        // The record only rises, so climbing again over landings already reached does not fire the
        // hook.
        if (ctx_.party && ctx_.party->towerStats.HighestLandingAchieved < encounter.Landing) {
            ctx_.party->towerStats.HighestLandingAchieved = encounter.Landing;
            if (ctx_.hooks.highestLandingUpdated) {
                ctx_.hooks.highestLandingUpdated();
            }
        }
        HealParty();
        // With the hook in charge, no next encounter is prepared yet; TransitionToLanding does
        // that later. With a landingCount of 3, landing 3 goes to the hook, while landing 4
        // continues directly.
        if (encounter.Landing - 1 < ctx_.landingCount && ctx_.hooks.landingReached) {
            ctx_.hooks.landingReached(encounter.Landing);
        } else {
            TransitionToLanding(engine);
        }
        return EncounterOutcome::ModeContinues;
    }
    // The number has already advanced, so the tile describes the coming encounter. Its two draws
    // come before those for the enemy; swapping the calls would change the results for a given
    // seed.
    SetNextTileWithChests(engine);
    SetupNextEncounter(engine);
    if (encounter.Floor > floorBefore) {
        AnalyticsManager::LogEvent(
            "TowerFloorAscended",
            std::vector<AnalyticsParameter>{{"Landing", static_cast<std::int64_t>(encounter.Landing)},
                                            {"Floor", static_cast<std::int64_t>(encounter.Floor)}});
        // The encounterComplete hook is not called in this branch, because
        // OnTowerTransitionComplete calls it when the transition ends.
        if (ctx_.hooks.floorTransition) {
            ctx_.hooks.floorTransition();
        } else {
            OnTowerTransitionComplete(engine);
        }
        return EncounterOutcome::ModeContinues;
    }
    if (ctx_.hooks.encounterComplete) {
        ctx_.hooks.encounterComplete();
    }
    return EncounterOutcome::NextEncounter;
}

void TowerCombatPolicy::TransitionToLanding(CombatEngine& engine) {
    SetNextTileWithChests(engine);
    SetupNextEncounter(engine);
    // Without a hook there is nothing to wait for, so the transition ends at once. With one, its
    // owner has to call OnTowerTransitionComplete or the climb stays paused.
    if (!ctx_.hooks.floorTransition) {
        OnTowerTransitionComplete(engine);
    } else {
        ctx_.hooks.floorTransition();
    }
}

void TowerCombatPolicy::OnTowerTransitionComplete(CombatEngine& engine) {
    // Cleared ahead of OnTileAnimComplete, so that call finds the flag unset for the new
    // encounter.
    engine.tileAnimCompleteStartEncouterCalled = false;
    if (ctx_.hooks.encounterComplete) {
        ctx_.hooks.encounterComplete();
    }
    engine.OnTileAnimComplete();
}

void TowerCombatPolicy::OnUseConsumablePotion(const InstancedPotion& potion) {
    if (ctx_.hooks.useConsumablePotion) {
        ctx_.hooks.useConsumablePotion(potion);
    }
}

void TowerCombatPolicy::OnBuyPotion(const InstancedPotion& potion) {
    if (ctx_.hooks.buyPotion) {
        ctx_.hooks.buyPotion(potion);
    }
}

void TowerCombatPolicy::OnFailedModal(CombatEngine&) {
    if (ctx_.hooks.failedModal) {
        ctx_.hooks.failedModal();
    }
}

void TowerCombatPolicy::OnFailedReported(CombatEngine&) {
    if (ctx_.hooks.towerFailed) {
        ctx_.hooks.towerFailed();
    }
}

void TowerCombatPolicy::OnEnemyDefeated() {
    // Without an encounter the event is still logged, with landing 0.
    const std::int64_t landing =
        ctx_.status && ctx_.status->currentEncounter ? ctx_.status->currentEncounter->Landing : 0;
    AnalyticsManager::LogEvent(
        "EnemyDefeated",
        std::vector<AnalyticsParameter>{{"Location", std::string("Tower")}, {"Landing", landing}});
}

}  // namespace vr
