/*
 * Drives a tower climb from the frame loop. Update passes the frame's times to Step, which stops a
 * fight that no longer matches the current status or mode, begins one when Wanted allows it, and
 * then advances the engine. Begin gives the policy hooks that call back into the driver; some of
 * them set a flag while rewards or the floor column are awaited, and a listener or Step itself
 * later clears it and lets the policy go on. fighting_ shares the record held by
 * SO_TowerCombatStatus, and SaveRun writes it through the gateway.
 */
#include "tower/TowerRunDriver.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatPotionHooks.h"
#include "combat/CombatEngine.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "combat/records/NpcCategory.h"
#include "common/Debug.h"
#include "buffs/records/InstancedPotion.h"
#include "data/catalogue/records/VersionConfig.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "loot/LootDrops.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "progress/records/MetricCategory.h"
#include "questing/records/QuestDifficulty.h"
#include "tower/TowerRunRules.h"
#include "tower/records/TowerCombatStatus.h"

#include <algorithm>
#include <utility>

namespace vr {

namespace {

// Handed to the view as the length of the column. The driver does not count it down: the wait ends
// on SE_TowerTransitionComplete, or when Step finds the column no longer running.
constexpr float kTransitionSeconds = 2.0f;

}  // namespace

// Both are defined here because the header only forward-declares CombatEngine, and a unique_ptr
// needs the complete type to destroy it.
TowerRunDriver::TowerRunDriver() = default;
TowerRunDriver::~TowerRunDriver() = default;

void TowerRunDriver::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_TowerCombatStatus", SO_TowerCombatStatus);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CombatConfig", SO_CombatConfig);
    b.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_VersionConfig", SO_VersionConfig);
    b.Field("SO_NpcCategories", SO_NpcCategories);
    b.Field("SO_TowerLandings", SO_TowerLandings);
    b.Field("SO_TowerTreasures", SO_TowerTreasures);
    b.Field("SO_CurrentDifficulty", SO_CurrentDifficulty);
    b.Field("SO_ActiveCharacterRegenFactor", SO_ActiveCharacterRegenFactor);
    b.Field("SO_SpecialsCalculator", SO_SpecialsCalculator);
    b.Field("SO_ActivelyInCombat", SO_ActivelyInCombat);
    b.Field("SE_ActiveCombatStatusUpdated", SE_ActiveCombatStatusUpdated);
    b.Field("SE_TowerLandingReached", SE_TowerLandingReached);
    b.Field("SE_TowerLandingReachedRewards", SE_TowerLandingReachedRewards);
    b.Field("SE_TowerRewardsCollected", SE_TowerRewardsCollected);
    b.Field("SE_TowerFailed", SE_TowerFailed);
    b.Field("SE_HighestLandingUpdated", SE_HighestLandingUpdated);
    b.Field("SE_TowerEncounterComplete", SE_TowerEncounterComplete);
    b.Field("SE_TowerTransitionComplete", SE_TowerTransitionComplete);
    b.Field("SE_TowerTileAnimationsComplete", SE_TowerTileAnimationsComplete);
    b.Field("SE_TowerLootedItemsUpdated", SE_TowerLootedItemsUpdated);
    b.Field("SE_RequestTowerHealParty", SE_RequestTowerHealParty);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SE_TimerFinished", SE_TimerFinished);
    b.Field("SO_Potions", SO_Potions);
    b.Field("SE_UseConsumablePotion", SE_UseConsumablePotion);
    b.Field("SE_ConsumablePotionUsed", SE_ConsumablePotionUsed);
    specials_.Calculator = SO_SpecialsCalculator;
}

// Registers the handlers once; OnEnable and OnDisable switch them on and off. An event may arrive
// while no climb runs, so each handler tests the engine, the policy or a waiting flag before it
// acts.
void TowerRunDriver::Awake() {
    listeners_.Add(&SE_TimerFinished, [this](const std::string& name) {
        if (engine_) {
            engine_->OnTimerStopped(name);
        }
    });
    listeners_.Add(&SE_TowerLandingReachedRewards,
                   [this](const ListRef<std::shared_ptr<TowerDropReward>>& rewards) {
                       // A null list is passed on as an empty one, so a landing without rewards
                       // still lets the climb continue.
                       OnLandingRewards(rewards ? *rewards : std::vector<std::shared_ptr<TowerDropReward>>{});
                   });
    listeners_.Add(&SE_TowerRewardsCollected, [this] {
        if (awaitingRewards_) {
            // The exchange empties shownRewards_ before collecting, so the same list cannot be
            // collected a second time by a repeated event.
            Collect(std::exchange(shownRewards_, {}));
            ContinueAfterLanding();
        }
    });
    listeners_.Add(&SE_ConsumablePotionUsed, [this](const std::shared_ptr<InstancedPotion>& potion) {
        if (engine_ && potion) {
            engine_->OnConsumablePotionUsed(*potion);
            SaveRun();
        }
    });
    listeners_.Add(&SE_TowerTransitionComplete, [this] {
        if (awaitingTransition_) {
            EndTransition();
        }
    });
    // The board's tiles are in place: the next encounter may begin (once; the fallback does it otherwise).
    listeners_.Add(&SE_TowerTileAnimationsComplete, [this] {
        // Tiles that settle while the floor column is still awaited are ignored; the next
        // encounter is then begun by the end of the transition.
        if (engine_ && !awaitingTransition_) {
            engine_->OnTileAnimComplete();
        }
    });
    listeners_.Add(&SE_RequestTowerHealParty, [this] {
        if (policy_) {
            policy_->HealParty();
            SaveRun();
        }
    });
}

void TowerRunDriver::OnEnable() {
    // The adapter holds its own copy of the pointer, so the copy is renewed here and in Begin to
    // follow a field assigned after binding.
    specials_.Calculator = SO_SpecialsCalculator;
    listeners_.Enable();
}

// Tells whether Begin may run, and checks the pointers that Begin then uses without testing.
// ended_ keeps a finished climb from being started again while its record is still held.
bool TowerRunDriver::Wanted() const {
    if (ended_ || !SO_CurrentCombatMode || SO_CurrentCombatMode->Value() != CombatMode::Tower ||
        !SO_TowerCombatStatus || !SO_TowerCombatStatus->HasValue() || !SO_VersionConfig || !SO_VersionConfig->Value) {
        return false;
    }
    const TowerCombatStatus& status = *SO_TowerCombatStatus->Value();
    return !status.partyMembers.empty() && status.currentEncounter;
}

void TowerRunDriver::SaveRun() {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    // Once ended_ is set nothing more is written, so a late potion or heal cannot save a finished
    // climb again. A record without members is not written either.
    if (gateway && fighting_ && !ended_ && !fighting_->partyMembers.empty()) {
        gateway->SaveTowerCombatStatus(fighting_);
    }
}

// Call only after Wanted has returned true. All hooks must be set before ctx is moved into the
// policy, and the policy must exist before the engine, which is built on a reference to it.
void TowerRunDriver::Begin() {
    fighting_ = SO_TowerCombatStatus->Value();
    TowerCombatContext ctx;
    ctx.status = fighting_;
    // This shared_ptr points at the TowerConfig member but shares ownership of the whole version
    // config, so the member stays valid even if the variable is given another config during the
    // climb.
    ctx.tower = std::shared_ptr<const TowerConfig>(SO_VersionConfig->Value, &SO_VersionConfig->Value->TowerConfig);
    if (SO_NpcCategories) {
        ctx.categories = *SO_NpcCategories->Values();
    }
    ctx.landingCount = SO_TowerLandings ? static_cast<int>(SO_TowerLandings->Values()->size()) : 0;
    ctx.treasureCount = SO_TowerTreasures ? static_cast<int>(SO_TowerTreasures->Values()->size()) : 0;
    ctx.party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    ctx.activeCharacter = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (SO_CombatConfig && SO_CombatConfig->Value) {
        ctx.config = *SO_CombatConfig->Value;
    }
    ctx.activeRegenFactor = SO_ActiveCharacterRegenFactor ? SO_ActiveCharacterRegenFactor->Value : 0.0f;
    if (SO_CurrentDifficulty && SO_CurrentDifficulty->Value) {
        ctx.difficultyModifier = SO_CurrentDifficulty->Value->DifficultyModifier;
    }
    // Evaluated at each call rather than once here, so a boost that starts or runs out during the
    // climb is noticed.
    ctx.adBoostTwo = [ladder = SO_AdLadderStatus, player = SO_FirebasePlayerData] {
        return AdBoostTwoActive(ladder, player);
    };
    ctx.modeIsCurrent = [mode = SO_CurrentCombatMode] { return mode && mode->Value() == CombatMode::Tower; };
    TowerCombatHooks& h = ctx.hooks;
    h.presenter = [this] { return View(); };
    h.combatStarts = [this] { RaiseIf(SE_TowerLootedItemsUpdated); };
    h.floorTransition = [this] { BeginTransition(); };
    h.encounterComplete = [this] { RaiseIf(SE_TowerEncounterComplete); };
    h.failedModal = [this] {
        if (FailedModal) {
            FailedModal();
        }
        if (ITowerFightPresenter* view = View()) {
            view->OnFailedModal();
        }
    };
    h.landingReached = [this](int landing) {
        const auto& landings = *SO_TowerLandings->Values();
        // Landings count from 1 while the list counts from 0: landing 1 is element 0. With 10
        // landings, an 11th has no record to announce, so the climb moves on at once without
        // waiting for rewards.
        if (landing < 1 || landing > static_cast<int>(landings.size())) {
            if (policy_ && engine_) {
                policy_->TransitionToLanding(*engine_);
            }
            return;
        }
        // Set before the event is raised, because a listener may answer with the rewards during
        // the raise and OnLandingRewards drops a list that is not awaited.
        awaitingRewards_ = true;
        Debug::LogFormat("Tower landing {0} reached", landing);
        RaiseIf(SE_TowerLandingReached, landings[static_cast<std::size_t>(landing - 1)]);
    };
    h.highestLandingUpdated = [this] { RaiseIf(SE_HighestLandingUpdated); };
    h.topReached = [this](bool enterChamber) {
        Debug::LogFormat("The top of the tower is reached; the chamber {0}",
                         enterChamber ? "opens" : "stays shut");
        if (TopReached) {
            TopReached(enterChamber);
        }
    };
    h.towerFailed = [this] {
        // Set before the event, so that whatever the listeners do, SaveRun no longer writes this
        // climb and Wanted does not restart it.
        ended_ = true;
        RaiseIf(SE_TowerFailed);
    };
    SetCombatPotionHooks(h, *this);
    h.enemyKilled = [this] { RaiseIf(SE_RequestIncrementMetricCategory, MetricCategory::EnemiesKilled, 1); };
    policy_ = std::make_unique<TowerCombatPolicy>(std::move(ctx));
    specials_.Calculator = SO_SpecialsCalculator;
    engine_ = std::make_unique<CombatEngine>(*policy_, RandomSource ? *RandomSource : engine::Random::Game(),
                                             specials_);
    engine_->OnStrike = [this](const StrikeRecord& strike) {
        const int number = fighting_ && fighting_->currentEncounter ? fighting_->currentEncounter->EncounterNumber : 0;
        Debug::LogFormat("Tower strike at encounter {0}: {1} hits {2} for {3}, {4} HP left", number,
                         strike.party ? "party" : "enemy", strike.target, strike.damage, strike.targetHpAfter);
    };
    engine_->BeginCombatFallback();
    if (fighting_->currentEncounter) {
        const TowerEncounter& e = *fighting_->currentEncounter;
        // Read for the log line only; it stays 0 when there is no opponent or the opponent has no
        // HP stat.
        std::int64_t hp = 0;
        if (e.CurrentOpponent) {
            for (const BaseStat& s : e.CurrentOpponent->baseStats) {
                if (s.Stat == Stat::HP) {
                    hp = s.current;
                }
            }
        }
        Debug::LogFormat("Tower climb fights encounter {0} on floor {1}: enemy HP {2}", e.EncounterNumber, e.Floor,
                         hp);
    }
    SaveRun();
}

void TowerRunDriver::OnLandingRewards(const std::vector<std::shared_ptr<TowerDropReward>>& rewards) {
    if (!awaitingRewards_) {
        return;
    }
    Debug::LogFormat("Tower landing rewards: {0}", rewards.size());
    // When the view takes the rewards, a copy is kept until SE_TowerRewardsCollected arrives, and
    // awaitingRewards_ stays set until then.
    if (ShowLandingRewards && ShowLandingRewards(rewards)) {
        shownRewards_ = rewards;
        return;
    }
    Collect(rewards);
    // The fight goes on from the next step, outside the win that announced the landing.
    continuePending_ = true;
}

// Starts the collection without waiting for it, and its result is dropped. The callback and the
// list are passed as parameters because those are copied into the coroutine's frame; captures
// would be lost with the temporary lambda at the first suspension.
void TowerRunDriver::Collect(std::vector<std::shared_ptr<TowerDropReward>> rewards) {
    if (CollectRewards && !rewards.empty()) {
        [](std::function<engine::Task<int>(std::vector<std::shared_ptr<TowerDropReward>>)> collect,
           std::vector<std::shared_ptr<TowerDropReward>> list) -> engine::FireAndForget {
            co_await collect(std::move(list));
        }(CollectRewards, std::move(rewards));
    }
}

void TowerRunDriver::ContinueAfterLanding() {
    // Cleared before the policy moves on, so that a hook called from there can set it again
    // without the new wait being wiped out.
    awaitingRewards_ = false;
    if (policy_ && engine_) {
        policy_->TransitionToLanding(*engine_);
        SaveRun();
    }
}

void TowerRunDriver::BeginTransition() {
    ITowerFightPresenter* view = View();
    if (view && view->TransitionTowerLevel(kTransitionSeconds)) {
        awaitingTransition_ = true;
        return;
    }
    // Nothing plays the column: nothing to wait for.
    EndTransition();
}

void TowerRunDriver::EndTransition() {
    // Cleared first, because both the event and the check in Step can report the same ending; the
    // second one then finds nothing awaited and the policy is told once.
    awaitingTransition_ = false;
    if (policy_ && engine_) {
        policy_->OnTowerTransitionComplete(*engine_);
    }
}

std::shared_ptr<InstancedPotion> TowerRunDriver::CombatPotion(PotionTypes kind) const {
    return SO_Potions ? FirstCombatPotion(*SO_Potions->Values(), kind) : nullptr;
}

void TowerRunDriver::OnPotionButtonSelected(PotionTypes kind) {
    if (engine_) {
        // The engine receives a null pointer when no such potion is held. The temporary shared_ptr
        // keeps the potion alive until the call returns.
        engine_->OnPotionButtonSelected(CombatPotion(kind).get());
    }
}

// Drops the fight without saving it. The engine is halted and destroyed before the policy it
// refers to. ended_ is deliberately left as it is, since clearing it here would let Step start a
// lost climb again.
void TowerRunDriver::Stop() {
    if (engine_) {
        engine_->Halt();
    }
    engine_.reset();
    policy_.reset();
    fighting_.reset();
    savedEncounter_.reset();
    awaitingRewards_ = false;
    continuePending_ = false;
    awaitingTransition_ = false;
    shownRewards_.clear();
}

// The order matters: a stale fight is stopped before a new one may begin, so a replaced record is
// picked up within the same step, and pending continuations run before the engine advances.
void TowerRunDriver::Step(float scaledSeconds, float realSeconds) {
    // A new climb (the manager made new members) may be fought again.
    if (ended_ && SO_TowerCombatStatus && SO_TowerCombatStatus->HasValue() &&
        SO_CurrentCombatMode && SO_CurrentCombatMode->Value() != CombatMode::Tower) {
        // Cleared only once the mode has left Tower; while it still reads Tower, the climb that
        // just ended would otherwise begin again in this very step.
        ended_ = false;
    }
    // Compares the record by identity, not content: a new status object means another climb, even
    // if its values are equal.
    if (engine_ && (!SO_TowerCombatStatus || SO_TowerCombatStatus->Value() != fighting_ || !SO_CurrentCombatMode ||
                    SO_CurrentCombatMode->Value() != CombatMode::Tower || fighting_->partyMembers.empty())) {
        Stop();
    }
    if (!engine_ && Wanted()) {
        Begin();
    }
    if (engine_ && continuePending_) {
        continuePending_ = false;
        ContinueAfterLanding();
    }
    // A column that stopped before its end (its page went away) is not waited for.
    if (engine_ && awaitingTransition_) {
        const ITowerFightPresenter* view = View();
        if (!view || !view->TransitionRunning()) {
            EndTransition();
        }
    }
    if (engine_) {
        CombatEngine* fight = engine_.get();
        fight->Update(scaledSeconds, realSeconds);
        // A change of opponent object marks a newly set up encounter and triggers a save. The weak
        // pointer does not keep the old opponent alive, and once that is gone it yields null,
        // which also differs from a new opponent.
        if (fighting_ && fighting_->currentEncounter &&
            fighting_->currentEncounter->CurrentOpponent != savedEncounter_.lock()) {
            savedEncounter_ = fighting_->currentEncounter->CurrentOpponent;
            SaveRun();
        }
    }
}

void TowerRunDriver::Update() {
    const engine::Time& time = GetEngine().GetTime();
    Step(time.deltaTime(), time.unscaledDeltaTime());
}

// Listeners go first, so no event reaches the driver while the fight is taken down. After enabling
// again, Step can begin anew from the record in SO_TowerCombatStatus.
void TowerRunDriver::OnDisable() {
    listeners_.Disable();
    Stop();
}

}  // namespace vr
