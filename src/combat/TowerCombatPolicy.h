#pragma once

#include "combat/PartyRunPolicy.h"
#include "combat/TowerFightPresenter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct DropTable;
struct InstancedPotion;
struct NpcCategory;
struct TowerCombatStatus;
struct TowerConfig;

// The tile the board shows for the next encounter.
struct TowerTile {
    bool lastOfFloor = false;
    // The chest on the tile: its drop table and animator, none without a chest.
    std::shared_ptr<const DropTable> chestDrop;
    std::string chestAnimController;
    bool healingFountain = false;
};

// What the tower fight hands to the tower manager and its screen.
struct TowerCombatHooks {
    // The view that shows the climb, none while it is not on screen.
    std::function<ITowerFightPresenter*()> presenter;
    // A climb begins or is resumed (the looted items are announced).
    std::function<void()> combatStarts;
    // A new landing (1 = the first one done); the manager rolls its rewards
    // and the screen calls TransitionToLanding when they are collected.
    std::function<void(int landing)> landingReached;
    std::function<void()> highestLandingUpdated;
    // A floor or landing transition began; OnTowerTransitionComplete ends it.
    std::function<void()> floorTransition;
    // An encounter was won on the same floor, or a transition ended.
    std::function<void()> encounterComplete;
    // The top: whether the party may enter the chamber; the run then ends.
    std::function<void(bool enterChamber)> topReached;
    std::function<void()> failedModal;
    std::function<void()> towerFailed;
    std::function<void()> enemyKilled;
    // A combat potion button: the potion is used, or, with none in stock, bought.
    std::function<void(const InstancedPotion&)> useConsumablePotion;
    std::function<void(const InstancedPotion&)> buyPotion;
};

struct TowerCombatContext : PartyRunSettings {
    std::shared_ptr<TowerCombatStatus> status;
    std::shared_ptr<const TowerConfig> tower;
    std::vector<std::shared_ptr<NpcCategory>> categories;
    int landingCount = 0;
    int treasureCount = 0;
    TowerCombatHooks hooks;
};

// The tower climb as a combat mode: encounters counted from the bottom,
// floors and landings, enemies by encounter number and floor, no boss party
// move, a healed party at each landing and the climb's end at the top.
class TowerCombatPolicy : public PartyRunPolicy {
public:
    explicit TowerCombatPolicy(TowerCombatContext context) : ctx_(std::move(context)) {}

    TowerCombatContext& Context() { return ctx_; }

    int Mode() const override;
    const char* ModeName() const override { return "Tower"; }
    std::string CountdownName() const override { return "TowerCombatTimer"; }

    bool HasRun() const override;
    std::vector<CombatMember> Roster() override;

    void AfterEncounterPrepared(CombatEngine& engine) override;
    bool HasCommencedEncounter() override;
    void SetupNextEncounter(CombatEngine& engine) override;
    void SetupCurrentValues(CombatEngine& engine, bool initialLoad) override;
    InstancedNpcCharacter* Enemy() override;
    bool OpponentTurn() const override;
    void SetOpponentTurn(bool opponentTurn) override;

    EncounterOutcome OnEncounterWon(CombatEngine& engine) override;
    void OnCompleted(CombatEngine&) override {}
    void OnFailed(CombatEngine&) override {}
    void OnFailedModal(CombatEngine& engine) override;
    void OnFailedReported(CombatEngine& engine) override;
    bool LogsOwnEnemyDefeated() override { return true; }
    void OnEnemyDefeated() override;
    void OnEnemyKilled(CombatEngine&) override;
    void OnUseConsumablePotion(const InstancedPotion& potion) override;
    void OnBuyPotion(const InstancedPotion& potion) override;

    void OnStartRoutine(CombatEngine& engine) override;
    void OnEncounterBegins() override;
    void OnEnemyHealthChanged() override;
    void OnPartyStrikeStarts(const CombatMember& leader) override;
    void OnPartyStrikeLands(const CombatMember& leader) override;
    void OnEnemyStrikeStarts() override;
    void OnEnemyStrikeLands(const CombatMember& defender) override;
    void OnMemberDied(const CombatMember& member) override;
    void OnLeaderChanged(const CombatMember& newLeader) override;
    void OnMemberHealthChanged() override;
    void OnRageChanged(bool raging) override;
    void OnSpecialPowerExecuted(const std::shared_ptr<InstancedSpecialPower>& power) override;
    void OnMemberFactorChanged(bool defence) override;

    // The roll of the next tile: the fountain draw, then the chest draw.
    TowerTile RollNextTile(CombatEngine& engine);
    const TowerTile& LastTile() const { return lastTile_; }

    // After the landing rewards: the next encounter is set up behind the
    // transition; OnTowerTransitionComplete begins it.
    void TransitionToLanding(CombatEngine& engine);
    void OnTowerTransitionComplete(CombatEngine& engine);
    // Every living member back to full HP; the fallen stay fallen.
    void HealParty();

protected:
    PartyRunSettings& Settings() override { return ctx_; }

private:
    void SetNextTileWithChests(CombatEngine& engine);
    ITowerFightPresenter* Presenter() const { return ctx_.hooks.presenter ? ctx_.hooks.presenter() : nullptr; }
    int EncountersPerFloor() const;
    int FloorsPerLanding() const;

    TowerCombatContext ctx_;
    TowerTile lastTile_;
};

}  // namespace vr
