/*
 * Runs automatic questing combat on the quest screen by joining a combat engine and its questing
 * policy to the game's shared variables, events and widgets. The policy pulls its data through
 * callbacks and reports back through hooks, which store values, raise events and move the bars,
 * board and sprite. Animation events return to the engine as landed blows and finished deaths,
 * while Update supplies its time. A change of mode or branch, or a defeat, leads to the same
 * delayed restart. Rewards for authored drops are asked for by event and announced when the
 * response arrives.
 */
#include "questing/screens/QuestScreenScript.h"

#include "app/modals/CountdownTimer.h"
#include "app/navigation/ScreenLockScript.h"
#include "app/records/DebugTimescale.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/records/NpcCategory.h"
#include "combat/screens/EnemyHealthBar.h"
#include "common/Debug.h"
#include "common/LocalizedStringExtensions.h"
#include "data/catalogue/records/CatalogueHolders.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/CombatModeVariable.h"
#include "loot/records/DropRequest.h"
#include "messages/records/MessageKeys.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/localisation/Localization.h"
#include "platform/ui/LocalizedText.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "progress/records/Achievement.h"
#include "progress/records/MetricCategory.h"
#include "progress/records/RenownConfig.h"
#include "questing/records/InstancedQuestingRewards.h"
#include "questing/records/QuestBranch.h"
#include "questing/records/QuestBranchProgress.h"
#include "questing/records/QuestDifficulty.h"
#include "questing/records/QuestingAuthoredDrop.h"
#include "questing/records/TapGaugeStatus.h"
#include "questing/screens/ActiveCharacterHealthBar.h"
#include "questing/screens/QuestCharacterAnimController.h"
#include "questing/screens/QuestingGameBoard.h"

#include <algorithm>

namespace vr {

namespace {

using Key = CombatTimers::Key;
// Seconds a progress bar takes to slide from its old width to its new one.
constexpr float kGaugeSeconds = 0.25f;

}  // namespace

QuestScreenScript::QuestScreenScript() {
    // The context holds callbacks because the bound fields are not filled in until Bind runs,
    // after this constructor. Each callback reads its variable when called, so a changed
    // character, branch or config is picked up without rebuilding the engine. Unbound variables
    // fall back to neutral values, such as a difficulty modifier of 1 and a regen factor of 0.
    QuestingCombatContext c;
    c.activeCharacter = [this] {
        return SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    };
    c.progress = [this] {
        return CurrentQuestBranchProgress ? CurrentQuestBranchProgress->Value : nullptr;
    };
    c.branch = [this] { return CurrentQuestBranch(); };
    c.questing = [this] { return QuestingUnlocked(); };
    c.categories = [this] {
        return SO_NpcCategories ? *SO_NpcCategories->Values() : std::vector<std::shared_ptr<NpcCategory>>{};
    };
    c.authoredDrops = [this] {
        return SO_QuestingAuthoredDrops ? *SO_QuestingAuthoredDrops->Values()
                                        : std::vector<std::shared_ptr<QuestingAuthoredDrop>>{};
    };
    c.questConfig = [this] {
        return SO_VersionConfig && SO_VersionConfig->Value ? SO_VersionConfig->Value->QuestCombatConfig
                                                           : QuestCombatConfig{};
    };
    c.combatConfig = [this] {
        return SO_CombatConfig && SO_CombatConfig->Value ? *SO_CombatConfig->Value : CombatConfig{};
    };
    c.difficultyModifier = [this] {
        return SO_CurrentDifficulty && SO_CurrentDifficulty->Value ? SO_CurrentDifficulty->Value->DifficultyModifier
                                                                   : 1.0f;
    };
    c.regenFactor = [this] { return SO_ActiveCharacterRegenFactor ? SO_ActiveCharacterRegenFactor->Value : 0.0f; };
    c.tapGauge = [this] { return SO_TapGaugeStatus ? SO_TapGaugeStatus->Value() : nullptr; };
    policy_ = std::make_unique<QuestingCombatPolicy>(std::move(c));
    // The engine is built on the policy, so the policy has to be created first. The specials
    // calculator is filled in later, by Bind and again by OnEnable.
    engine_ = std::make_unique<CombatEngine>(*policy_, engine::Random::Game(), specials_);
    engine_->OnStrike = [](const StrikeRecord& strike) {
        if (strike.party) {
            Debug::LogFormat("Questing strike: {0}", strike.damage);
        }
    };
    WireHooks();
}

QuestScreenScript::~QuestScreenScript() = default;

void QuestScreenScript::Bind(engine::AssetBinder& b) {
    SubMatrixScreen::Bind(b);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SE_CurrentCombatModeUpdated", SE_CurrentCombatModeUpdated);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("CurrentQuestBranchProgress", CurrentQuestBranchProgress);
    b.Field("SO_QuestBranches", SO_QuestBranches);
    b.Field("SO_CurrentQuestLine", SO_CurrentQuestLine);
    b.Field("SE_QuestBranchUpdated", SE_QuestBranchUpdated);
    b.Field("SE_CurrentQuestBranchProgressUpdated", SE_CurrentQuestBranchProgressUpdated);
    b.Field("SO_QuestingAuthoredDrops", SO_QuestingAuthoredDrops);
    b.Field("SO_NpcCategories", SO_NpcCategories);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_CombatConfig", SO_CombatConfig);
    b.Field("SO_CurrentDifficulty", SO_CurrentDifficulty);
    b.Field("SO_CurrentEnemy", SO_CurrentEnemy);
    b.Field("SE_EnemyUpdated", SE_EnemyUpdated);
    b.Field("SE_RequestResetEnemyInfo", SE_RequestResetEnemyInfo);
    b.Field("SO_SpecialsCalculator", SO_SpecialsCalculator);
    b.Field("SE_SpecialPowerExecuted", SE_SpecialPowerExecuted);
    b.Field("SO_TapGaugeStatus", SO_TapGaugeStatus);
    b.Field("SE_PlayerAttackLanded", SE_PlayerAttackLanded);
    b.Field("SE_EnemyAttackLanded", SE_EnemyAttackLanded);
    b.Field("SE_EnemyDeathAnimComplete", SE_EnemyDeathAnimComplete);
    b.Field("SE_RequestEnemyAttack", SE_RequestEnemyAttack);
    b.Field("SE_OnPlayerAttackLanded", SE_OnPlayerAttackLanded);
    b.Field("SE_RequestPlayCharacterClassAttack", SE_RequestPlayCharacterClassAttack);
    b.Field("SE_RequestPlayPlayerDeath", SE_RequestPlayPlayerDeath);
    b.Field("SE_EnemyDefenseFactorUpdated", SE_EnemyDefenseFactorUpdated);
    b.Field("SE_EnemyAttackFactorUpdated", SE_EnemyAttackFactorUpdated);
    b.Field("SE_AttackFactorUpdated", SE_AttackFactorUpdated);
    b.Field("SE_DefenseFactorUpdated", SE_DefenseFactorUpdated);
    b.Field("SE_ResetCombatStats", SE_ResetCombatStats);
    b.Field("SO_ActivelyInCombat", SO_ActivelyInCombat);
    b.Field("SE_ActiveCombatStatusUpdated", SE_ActiveCombatStatusUpdated);
    b.Field("SO_DropRequestGameEvent", SO_DropRequestGameEvent);
    b.Field("SE_QuestingAuthoredDropRequest", SE_QuestingAuthoredDropRequest);
    b.Field("SE_InstancedQuestingRewardsResponse", SE_InstancedQuestingRewardsResponse);
    b.Field("SE_RequestAddMesasgeForRewardList", SE_RequestAddMesasgeForRewardList);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestSetHistoryMetric", SE_RequestSetHistoryMetric);
    b.Field("SE_RequestIncrementDaily", SE_RequestIncrementDaily);
    b.Field("SE_EarnRemowmRequest", SE_EarnRemowmRequest);
    b.Field("SE_TimerFinished", SE_TimerFinished);
    b.Field("SE_StatUpdateEvent", SE_StatUpdateEvent);
    b.Field("SE_ActiveCharacterNameUpdated", SE_ActiveCharacterNameUpdated);
    b.Field("SO_PlayerCharacterName", SO_PlayerCharacterName);
    b.Field("AddModalViewGameEvent", AddModalViewGameEvent);
    b.Field("SO_CurrentTimescale", SO_CurrentTimescale);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_GamePaused", SO_GamePaused);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SO_ActiveCharacterRegenFactor", SO_ActiveCharacterRegenFactor);
    b.Field("SE_RequestPlayButtonTap", SE_RequestPlayButtonTap);
    specials_.Calculator = SO_SpecialsCalculator;
}

void QuestScreenScript::WireHooks() {
    QuestingCombatHooks& h = policy_->Hooks();
    h.enemyChanged = [this](std::shared_ptr<InstancedNpcCharacter> enemy) {
        // The variable is set before the events go out, so that a listener reading it sees the new
        // enemy and not the last one.
        if (SO_CurrentEnemy) {
            SO_CurrentEnemy->Value = std::move(enemy);
        }
        RaiseIf(SE_EnemyUpdated);
        // The bar shows the new enemy once it has walked in (the board asks
        // at three quarters of its slide).
        RaiseIf(SE_RequestResetEnemyInfo);
    };
    // A null line, or no current branch, clears the variable instead of leaving the previous line
    // in it.
    h.questLineChanged = [this](const QuestLineData* line) {
        const std::shared_ptr<QuestBranch> branch = CurrentQuestBranch();
        if (SO_CurrentQuestLine) {
            // The line lives in its branch record: the pointer shares the branch.
            SO_CurrentQuestLine->Value =
                line && branch ? std::shared_ptr<QuestLineData>(branch, const_cast<QuestLineData*>(line)) : nullptr;
        }
    };
    h.gaugesChanged = [this](bool questComplete) { UpdateGauges(questComplete); };
    h.dropRequested = [this](const DropRequest& request) {
        RaiseIf(SO_DropRequestGameEvent, std::make_shared<DropRequest>(request));
    };
    h.authoredDropRequested = [this](std::shared_ptr<QuestingAuthoredDrop> drop, AuthoredDropKind kind) {
        AskForAuthoredDrop(std::move(drop), kind);
    };
    h.enemyKilled = [this] { RaiseIf(SE_RequestIncrementMetricCategory, MetricCategory::EnemiesKilled, 1); };
    // The history metric is set to the tier's number, while the daily counter goes up by one.
    // Finishing tier 4 therefore sends 4 to the first and 1 to the second.
    h.tierCompleted = [this](std::int32_t tier) {
        RaiseIf(SE_RequestSetHistoryMetric, MetricCategory::QuestTier, static_cast<int>(tier));
        RaiseIf(SE_RequestIncrementDaily, DailyAchCat::QuestTierUp, std::int64_t{1});
        RaiseIf(SE_EarnRemowmRequest, RenownEarningType::FinishQuestLineTier);
    };
    h.encounterWon = [this] {
        RaiseIf(SE_ResetCombatStats);
        if (QuestingGameBoard* board = GameBoard.Get()) {
            board->SetNextTile(TileQuad::North);
        }
        if (ActiveCharacterHealthBar* bar = CharacterHealthBar.Get()) {
            bar->RegenToFull(2);
        }
    };
    h.progressUpdated = [this] { RaiseIf(SE_CurrentQuestBranchProgressUpdated); };
    // The death request carries the gender, with false standing in when there is no character. The
    // restart then refills the health bar and counts down to a new encounter.
    h.defeated = [this] {
        const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
        RaiseIf(SE_RequestPlayPlayerDeath, pc && pc->GenderFemale);
        RaiseIf(SE_ResetCombatStats);
        RestartCombatFallback();
    };
    // This starts the swing and its class attack request; the blow itself counts later. The
    // sprite's animator raises an event at the moment of the hit, and the SE_PlayerAttackLanded
    // listener added in Awake passes it on to the engine.
    h.characterStrikes = [this] {
        if (QuestCharacterAnimController* sprite = CharacterAnimator.Get()) {
            sprite->Trigger("Attack");
        }
        const auto pc = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
        RaiseIf(SE_RequestPlayCharacterClassAttack, pc ? pc->CharClassKeyId : std::string());
    };
    h.enemyStrikes = [this] {
        RaiseIf(SE_RequestEnemyAttack, SO_CurrentEnemy ? SO_CurrentEnemy->Value : nullptr);
    };
    // The sprite chooses between flinch and death from the HP stat as it stands during this call,
    // so the blow's damage has to be applied before the hook runs.
    h.enemyStrikeLands = [this] {
        if (ActiveCharacterHealthBar* bar = CharacterHealthBar.Get()) {
            bar->OnEnemyAttackLanded();
        }
        if (QuestCharacterAnimController* sprite = CharacterAnimator.Get()) {
            sprite->OnEnemyAttackLanded();
        }
    };
    // The enemy's bar and the board are updated before the event is raised, so its listeners run
    // after both widgets have reacted.
    h.enemyHealthChanged = [this] {
        if (EnemyHealthBar* bar = EnemyHealthBarWidget.Get()) {
            bar->OnPlayerAttackLanded();
        }
        if (QuestingGameBoard* board = GameBoard.Get()) {
            board->OnEnemyHealthChanged();
        }
        RaiseIf(SE_OnPlayerAttackLanded, SO_CurrentEnemy ? SO_CurrentEnemy->Value : nullptr);
    };
    h.characterHealthChanged = [this] {
        if (ActiveCharacterHealthBar* bar = CharacterHealthBar.Get()) {
            bar->ShowRegen();
        }
    };
    h.enemyFactorChanged = [this](bool defence) {
        RaiseIf(defence ? SE_EnemyDefenseFactorUpdated : SE_EnemyAttackFactorUpdated);
    };
    h.characterFactorChanged = [this](bool defence) {
        RaiseIf(defence ? SE_DefenseFactorUpdated : SE_AttackFactorUpdated);
    };
    h.specialPowerExecuted = [this](const std::shared_ptr<InstancedSpecialPower>& power) {
        RaiseIf(SE_SpecialPowerExecuted, power);
    };
}

void QuestScreenScript::Awake() {
    listeners_.Add(&SE_CurrentCombatModeUpdated, [this] { OnCombatModeUpdated(); });
    listeners_.Add(&SE_QuestBranchUpdated, [this] { OnQuestBranchUpdated(); });
    listeners_.Add(&SE_TimerFinished, [this](const std::string& name) { OnTimerStopped(name); });
    listeners_.Add(&SE_PlayerAttackLanded, [this] { engine_->OnPlayerAttackLanded(); });
    listeners_.Add(&SE_EnemyAttackLanded, [this] { engine_->OnEnemyAttackLanded(); });
    listeners_.Add(&SE_EnemyDeathAnimComplete, [this] { engine_->OnEnemyDeathAnimCompleted(); });
    listeners_.Add(&SE_StatUpdateEvent, [this](Stat stat) { OnStatUpdated(stat); });
    listeners_.Add(&SE_ActiveCharacterNameUpdated, [this] { OnActiveCharacterNameUpdated(); });
    // The reward response has a table of its own because it is listened to just while a drop
    // request is waiting. AskForAuthoredDrop enables it, and the last handler to leave disables
    // it.
    responseListener_.Add(&SE_InstancedQuestingRewardsResponse,
                          [this](const std::shared_ptr<InstancedQuestingRewards>& rewards) {
                              OnInstancedQuestingRewardsResponse(rewards);
                          });
}

void QuestScreenScript::OnEnable() {
    SubMatrixScreen::OnEnable();
    specials_.Calculator = SO_SpecialsCalculator;
    listeners_.Enable();
    // The board reports the end of its slide straight to the engine, which uses it as a step in
    // bringing on the encounter.
    if (QuestingGameBoard* board = GameBoard.Get()) {
        board->OnSlideComplete = [this] { engine_->OnTileAnimComplete(); };
    }
    SetupLockOverlay();
    // A default name is made of terms: it follows the language.
    languageListener_ =
        localisation::Localization::Global().AddLocalizeListener([this] { OnActiveCharacterNameUpdated(); });
    // The name is written once here as well, since a change made while the screen was disabled did
    // not reach the listener.
    OnActiveCharacterNameUpdated();
}

void QuestScreenScript::OnDisable() {
    localisation::Localization::Global().RemoveLocalizeListener(languageListener_);
    languageListener_ = 0;
    listeners_.Disable();
    // Waiting drop handlers are dropped along with the listener, so the flag, the table and the
    // list agree when the screen is enabled again.
    if (responseListening_) {
        responseListener_.Disable();
        responseListening_ = false;
        responseHandlers_.clear();
    }
    SubMatrixScreen::OnDisable();
}

bool QuestScreenScript::QuestingUnlocked() const {
    return SO_CurrentCombatMode && SO_CurrentCombatMode->Value() == CombatMode::Questing;
}

std::shared_ptr<QuestBranch> QuestScreenScript::CurrentQuestBranch() const {
    if (!CurrentQuestBranchProgress || !CurrentQuestBranchProgress->Value || !SO_QuestBranches) {
        return nullptr;
    }
    // The progress record names its branch by id, and the first record with that id is taken.
    // Callers have to cope with null, which covers missing progress, an unbound list and an id
    // with no match.
    for (const auto& branch : *SO_QuestBranches->Values()) {
        if (branch && branch->IdKey == CurrentQuestBranchProgress->Value->BranchId) {
            return branch;
        }
    }
    return nullptr;
}

void QuestScreenScript::Update() {
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    // The mode is polled as well as listened for, so a value changed without its event is noticed
    // on the next frame. OnCombatModeUpdated records the mode it showed, which keeps this from
    // repeating.
    if (shownMode_ != mode) {
        OnCombatModeUpdated();
    }
    // A replaced progress record is caught by comparing it with the one last drawn. UpdateGauges
    // records the new one only after finding its branch, so while the branch is missing this tries
    // again each frame.
    if (CurrentQuestBranchProgress && CurrentQuestBranchProgress->Value != gaugesShownFor_.lock()) {
        UpdateGauges(false);
    }
    const engine::Time& time = GetEngine().GetTime();
    // The clock strikes only while questing; the timed steps run regardless.
    if (!QuestingUnlocked()) {
        engine_->countDownToAttack = false;
    }
    engine_->Update(time.deltaTime(), time.unscaledDeltaTime());
    // Each bar moves linearly from its old width to its target. Going from 100 to 200, it stands
    // at 150 after 0.125 s, since k is then 0.5. At k = 1 it has been given its exact target and
    // is erased; a bar whose rect is gone runs out its time in the same way. Erasing yields the
    // next iterator, so no entry is skipped.
    for (auto it = bars_.begin(); it != bars_.end();) {
        it->t += time.deltaTime();
        const float k = std::min(1.0f, it->t / kGaugeSeconds);
        if (ui::RectTransform* rect = it->bar.Get()) {
            rect->SetWidth(it->from + (it->to - it->from) * k);
        }
        it = k >= 1.0f ? bars_.erase(it) : it + 1;
    }
}

void QuestScreenScript::SetupLockOverlay() {
    ScreenLockScript* lock = ScreenLockedOverlay.Get();
    if (!lock) {
        return;
    }
    // An unbound mode variable counts as NonCombat, which leaves the overlay showing.
    const CombatMode mode = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    engine::Node& node = lock->GetNode();
    node.SetActive(mode != CombatMode::Questing);
    // For the modes that block questing, this sets the explanation, the button's label and the
    // screen the button leads to. Either text may be missing without stopping the navigation
    // target from being set.
    const auto set = [lock](const char* desc, vr::SubscreenName target) {
        if (lock->LockedDescLocalize) {
            lock->LockedDescLocalize->SetTerm(desc);
        }
        if (lock->LockedButtonLocalize) {
            lock->LockedButtonLocalize->SetTerm("GO");
        }
        lock->NavToScreenName = target;
    };
    switch (mode) {
        case CombatMode::NonCombat:
            // With no combat running, just the target changes; the overlay's texts are left as
            // they are.
            lock->NavToScreenName = SubscreenName::MovesScreen;
            break;
        case CombatMode::Vaultreach:
            set("DungeonInProgressDesc", SubscreenName::DungeonsScreen);
            break;
        case CombatMode::Tower:
            set("TWR/TWR_TowerInProgressDesc", SubscreenName::TowerScreen);
            break;
        case CombatMode::EventVaultreach:
            set("EVT/EVT_EventDungeonInProgress", SubscreenName::EventsScreen);
            break;
        default:
            break;
    }
}

void QuestScreenScript::OnCombatModeUpdated() {
    // The mode is recorded first so that Update sees it as handled. The engine is halted before
    // the board is touched, so the old fight does not go on over reset tiles.
    shownMode_ = SO_CurrentCombatMode ? SO_CurrentCombatMode->Value() : CombatMode::NonCombat;
    engine_->Halt();
    SetupLockOverlay();
    const bool questing = QuestingUnlocked();
    if (QuestingGameBoard* board = GameBoard.Get()) {
        board->GetNode().SetActive(questing);
        board->ResetTiles();
    }
    // Outside questing the work ends here, with the engine halted, the board hidden and the lock
    // overlay up.
    if (!questing) {
        return;
    }
    if (ActiveCharacterHealthBar* bar = CharacterHealthBar.Get()) {
        bar->Reset();
    }
    OnActiveCharacterNameUpdated();
    engine_->tileAnimCompleteStartEncouterCalled = false;
    RestartCombatFallback();
}

void QuestScreenScript::OnQuestBranchUpdated() {
    // The fight in progress belongs to the old branch. The restart needs no branch passed to it,
    // as the policy's context looks up the current one whenever it is asked.
    engine_->Halt();
    RestartCombatFallback();
}

void QuestScreenScript::RestartCombatFallback() {
    CombatTimers& timers = engine_->Timers();
    // Both steps of the restart share the Transition key, so stopping it cancels whichever is
    // pending. A second call during the wait therefore begins the sequence again instead of
    // running two side by side.
    timers.Stop(Key::Transition);
    engine_->countDownToAttack = false;
    // The first step comes after 0.75 s and starts the countdown and the health refill. The second
    // follows 0.5 s later, 1.25 s after the call, and sets up the encounter. With the engine's own
    // 4 s delay, combat starts at about 5.25 s if the countdown has not started it sooner.
    timers.Start(Key::Transition, 0.75, false, [this] {
        // Clearing this lets OnTimerStopped mark the player as in combat when the countdown ends.
        engine_->combatStarted = false;
        if (CountdownTimer* countdown = CombatCountdownTimer.Get()) {
            countdown->StartTimer(kCountdownName, 3, localisation::Localization::Global().GetTranslation("QST/QST_CountdownGo"));
        }
        if (ActiveCharacterHealthBar* bar = CharacterHealthBar.Get()) {
            bar->RegenToFull(2);
            bar->UpdateVisual();
        }
        engine_->Timers().Start(Key::Transition, 0.5, false, [this] {
            // The engine sets up the encounter and starts combat 4 s later
            // unless the countdown's end starts it first; either way the
            // character strikes first, also after a defeat on the enemy's turn.
            engine_->turnToggleOpponentTurn = false;
            engine_->BeginCombatFallback();
            // The tiles are placed after the encounter is set up, the first one before the next
            // one to the north.
            if (QuestingGameBoard* board = GameBoard.Get()) {
                board->SetFirstTile();
                board->SetNextTile(TileQuad::North);
            }
        });
    });
}

void QuestScreenScript::OnTimerStopped(const std::string& timerName) {
    // The event carries the name of whichever timer finished, so other timers have to be filtered
    // out here.
    if (timerName != kCountdownName) {
        return;
    }
    // If the engine's delay has already started combat, or the status is already on, it is not
    // announced again. The value is set before the event so that listeners read the new status.
    if (!engine_->combatStarted && SO_ActivelyInCombat && !SO_ActivelyInCombat->Value) {
        SO_ActivelyInCombat->Value = true;
        RaiseIf(SE_ActiveCombatStatusUpdated);
    }
    // The turn is given to the character before the engine hears of the countdown's end, because
    // that call can start combat.
    engine_->turnToggleOpponentTurn = false;
    engine_->OnTimerStopped(timerName);
}

void QuestScreenScript::OnStatUpdated(Stat stat) {
    if (!QuestingUnlocked()) {
        return;
    }
    // These four stats trigger a new DPT calculation in the policy; other stats leave it alone. HP
    // also goes on to refresh the number on the health bar.
    if (stat == Stat::Str || stat == Stat::Con || stat == Stat::HP || stat == Stat::Dam) {
        policy_->CalculateDPT();
    }
    if (stat == Stat::HP) {
        if (ActiveCharacterHealthBar* bar = CharacterHealthBar.Get()) {
            bar->UpdateHPText();
        }
    }
}

void QuestScreenScript::OnActiveCharacterNameUpdated() {
    if (!ActivePlayerNameText) {
        return;
    }
    // The name held in the variable comes first, and the character's DisplayName is used when that
    // is empty. Without either, an empty string goes through the same conversion to shown text.
    std::string name = SO_PlayerCharacterName ? SO_PlayerCharacterName->Value : std::string();
    if (name.empty() && SO_ActivePlayerCharacter && SO_ActivePlayerCharacter->Value) {
        name = SO_ActivePlayerCharacter->Value->DisplayName;
    }
    ActivePlayerNameText->SetText(LocalizedStringExtensions::ShownCharacterName(name));
}

void QuestScreenScript::OnQuestLineButtonSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    // This member is a callable that supplies the chooser, so both the callable and the modal it
    // returns are checked. The tap request has gone out by then in either case.
    if (!QuestBranchModalView) {
        return;
    }
    if (IModalView* modal = QuestBranchModalView()) {
        RaiseIf(AddModalViewGameEvent, modal);
    }
}

void QuestScreenScript::OnDebugPauseSelected() {
    RaiseIf(SE_RequestPlayButtonTap);
    engine::Time& time = GetEngine().GetTime();
    // A time scale of exactly 0 is taken as paused, so the button toggles on the clock itself and
    // not on SO_GamePaused.
    if (time.timeScale() == 0.0f) {
        if (SO_GamePaused) {
            SO_GamePaused->Value = false;
        }
        // When the event is bound, restoring the speed is left to its listeners, and the sum below
        // is skipped. SO_GamePaused is cleared beforehand so that they find the game running.
        if (SE_RequestUpdateCurrentTimescale) {
            SE_RequestUpdateCurrentTimescale->Raise();
            return;
        }
        // Without the event the speed is worked out here: a setting of 1.0 and a party buff of 0.5
        // give 1.5.
        const float setting = SO_CurrentTimescale && SO_CurrentTimescale->Value
                                  ? SO_CurrentTimescale->Value->TimescaleAmount
                                  : 1.0f;
        const float buff = SO_CharacterParty && SO_CharacterParty->Value ? SO_CharacterParty->Value->GameSpeedBuff
                                                                         : 0.0f;
        time.setTimeScale(setting + buff);
    } else {
        if (SO_GamePaused) {
            SO_GamePaused->Value = true;
        }
        time.setTimeScale(0.0f);
    }
}

void QuestScreenScript::StartBar(const engine::Handle<ui::RectTransform>& holder,
                                 const engine::Handle<ui::RectTransform>& bar, float fraction) {
    if (!holder || !bar) {
        return;
    }
    // The slide starts from the bar's present width, so a new target in mid-slide causes no jump.
    // With a holder 400 wide, a fraction of 0.25 aims at 100. An older slide of the same bar may
    // still be in the list; the newer one comes later in it and so has the last word each frame.
    // Keep that order.
    bars_.push_back({bar, bar->width(), holder->width() * std::clamp(fraction, 0.0f, 1.0f), 0.0f});
}

void QuestScreenScript::UpdateGauges(bool questComplete) {
    const std::shared_ptr<QuestBranchProgress> p =
        CurrentQuestBranchProgress ? CurrentQuestBranchProgress->Value : nullptr;
    const std::shared_ptr<QuestBranch> b = CurrentQuestBranch();
    if (!p || !b) {
        return;
    }
    // Recorded only once both progress and branch are known, which is what lets Update retry until
    // then.
    gaugesShownFor_ = p;
    // Indexes count from 0 and the texts from 1, so index 3 normally reads as quest 4. With
    // questComplete set the index is shown unchanged, and the encounter number is the full count
    // for the quest.
    if (LocQuestParams) {
        LocQuestParams->SetParameter("QuestNumber",
                                     std::to_string(questComplete ? p->CurrentQuestIndex : p->CurrentQuestIndex + 1));
        LocQuestParams->SetParameter(
            "EncounterNum", std::to_string(questComplete ? b->EncountersPerQuest : p->CurrentEncounterIndex + 1));
        LocQuestParams->SetParameter("QuestsPerQuestLine", std::to_string(b->QuestsPerQuestLine));
        LocQuestParams->Refresh();
    }
    // The floor of 1 here and on the divisors below prevents division by zero when a branch record
    // holds no counts.
    const float encounters = static_cast<float>(std::max(1, b->EncountersPerQuest));
    // Encounter index 2 of 5 fills 0.4 of the bar; a completed quest fills it whole.
    StartBar(QuestProgressHolder, QuestProgressImage,
             questComplete ? 1.0f : static_cast<float>(p->CurrentEncounterIndex) / encounters);
    if (LocQuestLineParams) {
        const QuestLineData* line = b->GetQuestLine(p->CurrentQuestLineIndex);
        LocQuestLineParams->SetParameter("QuestLineTier", std::to_string(p->CurrentQuestLineTier));
        LocQuestLineParams->SetParameter(
            "QuestLineName", line ? localisation::Localization::Global().GetTranslation(line->DisplayNameKey) : "");
        LocQuestLineParams->Refresh();
    }
    // The share of the tier's quests done, the current quest counted by its encounters.
    const float quests = static_cast<float>(std::max(1, b->QuestsPerQuestLine));
    const float lines = static_cast<float>(std::max(1, b->QuestLinesPerQuestLineTier));
    // With 10 quests to a line, quest index 3 and encounter index 2 of 5 give (3 + 0.4) / 10 =
    // 0.34. On completion the encounter part is left out.
    const float questShare = (static_cast<float>(p->CurrentQuestIndex) +
                              (questComplete ? 0.0f : static_cast<float>(p->CurrentEncounterIndex) / encounters)) /
                             quests;
    // The line's share is added to the lines already done: line index 1 of 4 with a share of 0.34
    // gives 1.34 / 4 = 0.335.
    StartBar(QuestLineProgressHolder, QuestLineProgressImage,
             (static_cast<float>(p->CurrentQuestLineIndex) + questShare) / lines);
}

void QuestScreenScript::AskForAuthoredDrop(std::shared_ptr<QuestingAuthoredDrop> drop, AuthoredDropKind kind) {
    // The handler is queued and the listener enabled before the request is raised, because a
    // response may come back from within that very call.
    responseHandlers_.push_back(kind);
    if (!responseListening_) {
        responseListening_ = true;
        responseListener_.Enable();
    }
    RaiseIf(SE_QuestingAuthoredDropRequest, std::move(drop));
}

void QuestScreenScript::OnInstancedQuestingRewardsResponse(
    const std::shared_ptr<InstancedQuestingRewards>& rewards) {
    // A null response retires nothing, so the waiting handlers stay queued.
    if (!rewards) {
        return;
    }
    // The loop walks a copy, since a listener of the message event could ask for another drop and
    // grow the list in the middle of it.
    const std::vector<AuthoredDropKind> handlers = responseHandlers_;
    for (AuthoredDropKind kind : handlers) {
        // Empty rewards produce no message, but the handler is still retired below.
        if (!rewards->rewards.empty() && SE_RequestAddMesasgeForRewardList) {
            std::shared_ptr<MessageCategorizer> message;
            switch (kind) {
                case AuthoredDropKind::Quest:
                    message = message_keys::QuestReward.Categorizer();
                    break;
                case AuthoredDropKind::QuestLine:
                    message = message_keys::QuestLineReward.Categorizer();
                    message->replacements = {{"line", std::to_string(rewards->QuestLineNumber)},
                                             {"tier", std::to_string(rewards->QuestLineTierNumber)}};
                    break;
                case AuthoredDropKind::QuestLineTier:
                    message = message_keys::QuestLineTierReward.Categorizer();
                    message->replacements = {{"tier", std::to_string(rewards->QuestLineTierNumber)}};
                    break;
            }
            // The message receives a new list, separate from the response's own, though the reward
            // items in it are shared.
            SE_RequestAddMesasgeForRewardList->Raise(
                message, rewards->DropIdKey,
                std::make_shared<std::vector<std::shared_ptr<RewardHistoryItem>>>(rewards->rewards));
        }
        // Each handler leaves at the end of the frame in which it ran.
        StartRoutine([](QuestScreenScript& self, AuthoredDropKind handled) -> engine::Routine {
            // The screen and the kind are passed as parameters, not captured: the lambda is a
            // temporary that is gone by the time the routine resumes, while parameters live in the
            // routine's own frame.
            co_await engine::EndOfFrame{};
            auto& list = self.responseHandlers_;
            // One matching entry is removed per routine, so the same kind queued twice needs two
            // routines to clear it. Finding none is allowed for, as OnDisable may have emptied the
            // list.
            const auto it = std::find(list.begin(), list.end(), handled);
            if (it != list.end()) {
                list.erase(it);
            }
            // The listener is switched off by whichever routine leaves the list empty; the flag
            // stops a later one from doing so again.
            if (list.empty() && self.responseListening_) {
                self.responseListening_ = false;
                self.responseListener_.Disable();
            }
        }(*this, kind));
    }
}

}  // namespace vr
