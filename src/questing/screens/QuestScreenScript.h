#pragma once

// The home activity: while the combat mode is Questing the active character
// fights one enemy after another along its quest branch, on the shared
// combat engine with the questing policy. The screen owns the engine, runs
// its restart routine (0.75 s, then the countdown and a refill, 0.5 s, then
// the encounter; combat at the countdown's end or 4 s later), wires the
// fight's hooks to its board, bars, gauges and the neighbours' events, and
// shows the lock overlay in the other combat modes. Nothing of it is saved:
// the position lives in the character's progress record.

#include "app/navigation/SubMatrixScreen.h"
#include "combat/CombatSpecialsAdapter.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "questing/QuestingCombatPolicy.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vr::ui {
class LocalizedText;
class RectTransform;
class Text;
}  // namespace vr::ui

namespace vr {

class ActiveCharacterHealthBar;
class CombatEngine;
class CountdownTimer;
class EnemyHealthBar;
class QuestCharacterAnimController;
class QuestingGameBoard;
class ScreenLockScript;

class QuestScreenScript : public SubMatrixScreen {
public:
    static constexpr const char* kCountdownName = "QuestCombatTimer";

    std::string TypeName() const override { return "QuestScreenScript"; }

    // Parts of the screen.
    engine::Handle<QuestingGameBoard> GameBoard;
    engine::Handle<ActiveCharacterHealthBar> CharacterHealthBar;
    engine::Handle<QuestCharacterAnimController> CharacterAnimator;
    engine::Handle<EnemyHealthBar> EnemyHealthBarWidget;
    engine::Handle<ScreenLockScript> ScreenLockedOverlay;
    engine::Handle<CountdownTimer> CombatCountdownTimer;
    engine::Handle<ui::Text> ActivePlayerNameText;
    engine::Handle<ui::RectTransform> QuestLineProgressHolder;
    engine::Handle<ui::RectTransform> QuestLineProgressImage;
    engine::Handle<ui::RectTransform> QuestProgressHolder;
    engine::Handle<ui::RectTransform> QuestProgressImage;
    engine::Handle<ui::LocalizedText> LocQuestLineParams;
    engine::Handle<ui::LocalizedText> LocQuestParams;
    // Opens the branch chooser; none while it is not in the game.
    std::function<IModalView*()> QuestBranchModalView;

    // Shared assets.
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    GameEvent* SE_CurrentCombatModeUpdated = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    QuestBranchProgressVariable* CurrentQuestBranchProgress = nullptr;
    QuestBranchListVariable* SO_QuestBranches = nullptr;
    QuestLineDataVariable* SO_CurrentQuestLine = nullptr;
    GameEvent* SE_QuestBranchUpdated = nullptr;
    GameEvent* SE_CurrentQuestBranchProgressUpdated = nullptr;
    QuestingAuthoredDropListVariable* SO_QuestingAuthoredDrops = nullptr;
    NpcCategoriesListVariable* SO_NpcCategories = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CombatConfigVariable* SO_CombatConfig = nullptr;
    DifficultyVariable* SO_CurrentDifficulty = nullptr;
    InstancedNPCVariable* SO_CurrentEnemy = nullptr;
    GameEvent* SE_EnemyUpdated = nullptr;
    GameEvent* SE_RequestResetEnemyInfo = nullptr;
    SpecialsRuntimeCalculator* SO_SpecialsCalculator = nullptr;
    GameEventOfT<std::shared_ptr<InstancedSpecialPower>>* SE_SpecialPowerExecuted = nullptr;
    TapGaugeStatusVariable* SO_TapGaugeStatus = nullptr;
    GameEvent* SE_PlayerAttackLanded = nullptr;
    GameEvent* SE_EnemyAttackLanded = nullptr;
    // The enemy widget's death animation ended.
    GameEvent* SE_EnemyDeathAnimComplete = nullptr;
    EventOf<CueEventOfInstancedNPCCharacter>* SE_RequestEnemyAttack = nullptr;
    EventOf<CueEventOfInstancedNPCCharacter>* SE_OnPlayerAttackLanded = nullptr;
    GameEventString* SE_RequestPlayCharacterClassAttack = nullptr;
    GameEventBool* SE_RequestPlayPlayerDeath = nullptr;
    GameEvent* SE_EnemyDefenseFactorUpdated = nullptr;
    GameEvent* SE_EnemyAttackFactorUpdated = nullptr;
    GameEvent* SE_AttackFactorUpdated = nullptr;
    GameEvent* SE_DefenseFactorUpdated = nullptr;
    GameEvent* SE_ResetCombatStats = nullptr;
    BoolVariable* SO_ActivelyInCombat = nullptr;
    GameEvent* SE_ActiveCombatStatusUpdated = nullptr;
    GameEventDropRequest* SO_DropRequestGameEvent = nullptr;
    GameEventOfQuestingAuthoredDrop* SE_QuestingAuthoredDropRequest = nullptr;
    GameEventOfInstancedQuestingRewards* SE_InstancedQuestingRewardsResponse = nullptr;
    GameEventOfMesageRewardList* SE_RequestAddMesasgeForRewardList = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestSetHistoryMetric = nullptr;
    GameEventOfDailyAchCatAndLong* SE_RequestIncrementDaily = nullptr;
    GameEventOfRenownEarningType* SE_EarnRemowmRequest = nullptr;
    GameEventString* SE_TimerFinished = nullptr;
    GameEventStatUpdate* SE_StatUpdateEvent = nullptr;
    GameEvent* SE_ActiveCharacterNameUpdated = nullptr;
    StringVariableNonSerialized* SO_PlayerCharacterName = nullptr;
    GameEventIModalView* AddModalViewGameEvent = nullptr;
    DebugTimescaleVariable* SO_CurrentTimescale = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    BoolVariable* SO_GamePaused = nullptr;
    // The time scale's owner, asked to compose the running scale again on a resume.
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    FloatVariable* SO_ActiveCharacterRegenFactor = nullptr;
    GameEvent* SE_RequestPlayButtonTap = nullptr;

    QuestScreenScript();
    ~QuestScreenScript() override;

    void Bind(engine::AssetBinder& binder) override;

    bool QuestingUnlocked() const;
    std::shared_ptr<QuestBranch> CurrentQuestBranch() const;
    CombatEngine& Engine() { return *engine_; }
    QuestingCombatPolicy& Policy() { return *policy_; }

    void OnCombatModeUpdated();
    void OnQuestBranchUpdated();
    void OnTimerStopped(const std::string& timerName);
    void OnStatUpdated(Stat stat);
    void OnQuestLineButtonSelected();
    void OnDebugPauseSelected();
    void OnActiveCharacterNameUpdated();
    void RestartCombatFallback();
    // The quest-line and quest gauges and their titles.
    void UpdateGauges(bool questComplete);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void WireHooks();
    void SetupLockOverlay();
    void OnInstancedQuestingRewardsResponse(const std::shared_ptr<InstancedQuestingRewards>& rewards);
    void AskForAuthoredDrop(std::shared_ptr<QuestingAuthoredDrop> drop, AuthoredDropKind kind);
    void StartBar(const engine::Handle<ui::RectTransform>& holder, const engine::Handle<ui::RectTransform>& bar,
                  float fraction);

    struct BarAnimation {
        engine::Handle<ui::RectTransform> bar;
        float from = 0.0f;
        float to = 0.0f;
        float t = 0.0f;
    };

    CombatSpecialsAdapter specials_;
    std::unique_ptr<QuestingCombatPolicy> policy_;
    std::unique_ptr<CombatEngine> engine_;
    ListenerTable listeners_;
    std::uint64_t languageListener_ = 0;
    ListenerTable responseListener_;
    bool responseListening_ = false;
    std::vector<AuthoredDropKind> responseHandlers_;
    std::vector<BarAnimation> bars_;
    // The mode the screen last set itself up for: a change announced while
    // the page was switched off is caught up when it shows again.
    std::optional<CombatMode> shownMode_;
    // The progress record the titles were last filled from: a record loaded
    // or replaced without a gauge change is shown at the next frame.
    // Weak, so a record made where a freed one lived is still seen as new.
    std::weak_ptr<const QuestBranchProgress> gaugesShownFor_;
};

}  // namespace vr
