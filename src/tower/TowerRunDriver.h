#pragma once

// Runs the climb held by SO_TowerCombatStatus on the frame loop while the
// game is in the tower combat mode: one combat engine with the tower policy,
// stepped with the frame's scaled and real time. The run file is written
// when an encounter is set up and after every strike, so a stopped app
// resumes at the same encounter with the same hit points.
//
// A reached landing is announced on SE_TowerLandingReached; the manager's
// rewards come back on SE_TowerLandingReachedRewards. When the rewards view
// (ShowLandingRewards) shows them, the climb waits for SE_TowerRewardsCollected,
// then collects them and goes on; when it does not (no view, or the Tower page
// is not on screen) they are collected at once and the climb goes on.
// The end of a climb (defeat, the top) is reported on SE_TowerFailed.
//
// A floor or landing reached waits behind the floor column: the next
// encounter begins on SE_TowerTransitionComplete, or at once when the view
// plays no column (the Tower page is not on screen, or its column stopped).

#include "combat/CombatSpecialsAdapter.h"
#include "combat/TowerCombatPolicy.h"
#include "combat/TowerFightPresenter.h"
#include "buffs/records/Potion.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "data/gateway/VaultreachFileManager.h"
#include "framework/CombatModeVariable.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Task.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vr::engine {
class Random;
}

namespace vr {

class CombatEngine;
class FirebasePlayerDataVariable;
class CurrentDataSource;
struct PlayerCharacter;
struct TowerCombatStatus;
struct TowerDropReward;
struct InstancedPotion;

class TowerRunDriver : public engine::Component {
public:
    TowerRunDriver();
    ~TowerRunDriver() override;
    std::string TypeName() const override { return "TowerRunDriver"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    TowerCombatStatusVariable* SO_TowerCombatStatus = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CombatConfigVariable* SO_CombatConfig = nullptr;
    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    NpcCategoriesListVariable* SO_NpcCategories = nullptr;
    TowerLandingListVariable* SO_TowerLandings = nullptr;
    TowerTreasureListVariable* SO_TowerTreasures = nullptr;
    DifficultyVariable* SO_CurrentDifficulty = nullptr;
    FloatVariable* SO_ActiveCharacterRegenFactor = nullptr;
    SpecialsRuntimeCalculator* SO_SpecialsCalculator = nullptr;
    BoolVariable* SO_ActivelyInCombat = nullptr;
    GameEvent* SE_ActiveCombatStatusUpdated = nullptr;
    GameEventOfTowerLanding* SE_TowerLandingReached = nullptr;
    GameEventOfTowerDropRewardList* SE_TowerLandingReachedRewards = nullptr;
    GameEvent* SE_TowerRewardsCollected = nullptr;
    GameEvent* SE_TowerFailed = nullptr;
    GameEvent* SE_HighestLandingUpdated = nullptr;
    GameEvent* SE_TowerEncounterComplete = nullptr;
    GameEvent* SE_TowerTransitionComplete = nullptr;
    GameEvent* SE_TowerTileAnimationsComplete = nullptr;
    GameEvent* SE_TowerLootedItemsUpdated = nullptr;
    GameEvent* SE_RequestTowerHealParty = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEventString* SE_TimerFinished = nullptr;
    InstancedPotionListVariable* SO_Potions = nullptr;
    GameEventInstancedPotion* SE_UseConsumablePotion = nullptr;
    GameEventInstancedPotion* SE_ConsumablePotionUsed = nullptr;
    // Opens the purchase of a combat potion none of which is left.
    std::function<void(const std::shared_ptr<InstancedPotion>&)> BuyPotion;

    // Collects a landing's rewards (the manager's collect); set by the root.
    std::function<engine::Task<int>(std::vector<std::shared_ptr<TowerDropReward>>)> CollectRewards;
    // Shows a landing's rewards, true when shown; the climb then waits for SE_TowerRewardsCollected.
    std::function<bool(const std::vector<std::shared_ptr<TowerDropReward>>&)> ShowLandingRewards;
    // Told at the top of the tower whether the party holds every treasure (the chamber opens).
    std::function<void(bool enterChamber)> TopReached;
    // Shows the notice of a lost climb, two seconds after the party fell.
    std::function<void()> FailedModal;
    // The view of the climb while it is on screen, none otherwise.
    std::function<ITowerFightPresenter*()> Presenter;
    // The fight's random source; the game's when unset.
    engine::Random* RandomSource = nullptr;

    TowerCombatPolicy* Policy() { return policy_.get(); }
    CombatEngine* Engine() { return engine_.get(); }

    void Step(float scaledSeconds, float realSeconds);
    // Whether the climb waits for the floor column to end.
    bool AwaitingTransition() const { return awaitingTransition_; }
    // The heal or rage potion of the climb (dungeon-exclusive), none when the character has none.
    std::shared_ptr<InstancedPotion> CombatPotion(PotionTypes kind) const;
    void OnPotionButtonSelected(PotionTypes kind);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Wanted() const;
    void Begin();
    void Stop();
    void SaveRun();
    void OnLandingRewards(const std::vector<std::shared_ptr<TowerDropReward>>& rewards);
    void ContinueAfterLanding();
    void Collect(std::vector<std::shared_ptr<TowerDropReward>> rewards);
    ITowerFightPresenter* View() const { return Presenter ? Presenter() : nullptr; }
    void BeginTransition();
    void EndTransition();

    std::unique_ptr<TowerCombatPolicy> policy_;
    std::unique_ptr<CombatEngine> engine_;
    std::shared_ptr<TowerCombatStatus> fighting_;
    std::weak_ptr<const void> savedEncounter_;
    std::vector<std::shared_ptr<TowerDropReward>> shownRewards_;
    bool awaitingRewards_ = false;
    bool continuePending_ = false;
    bool awaitingTransition_ = false;
    bool ended_ = false;
    CombatSpecialsAdapter specials_;
    ListenerTable listeners_;
};

}  // namespace vr
