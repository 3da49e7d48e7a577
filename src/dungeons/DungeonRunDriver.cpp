/*
 * Each frame, Step compares the held run and the current combat mode with the fight in progress,
 * drops a fight that no longer matches and begins one when a linked run with living members waits.
 * Begin gathers the bound variables into a context, gives it to a policy and builds the engine
 * over that policy. The engine and policy report back through hooks and OnStrike, which raise game
 * events and save the run. Two fields gate all this: fighting_ is the run the engine was built
 * for, and ended_ marks a run whose end was reported, which bars both restarting and saving it.
 */
#include "dungeons/DungeonRunDriver.h"

#include "app/modals/CountdownTimer.h"
#include "buffs/records/InstancedPotion.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatPotionHooks.h"
#include "combat/CombatEngine.h"
#include "combat/DungeonCombatPolicy.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/FirebasePlayerDataVariable.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/DungeonBaseData.h"
#include "dungeons/records/DungeonPartyMember.h"
#include "dungeons/records/InstancedDungeon.h"
#include "framework/CombatModeVariable.h"
#include "loot/records/DropRequest.h"
#include "loot/records/DropTable.h"
#include "loot/LootDrops.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"
#include "platform/localisation/Localization.h"
#include "progress/records/MetricCategory.h"
#include "questing/records/QuestDifficulty.h"

#include <algorithm>

namespace vr {

DungeonRunDriver::DungeonRunDriver() = default;
DungeonRunDriver::~DungeonRunDriver() = default;

void DungeonRunDriver::Bind(engine::AssetBinder& b) {
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SE_CurrentDungeonCompleted", SE_CurrentDungeonCompleted);
    b.Field("SE_DungeonFailed", SE_DungeonFailed);
    BindShared(b);
}

void DungeonRunDriver::BindShared(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CombatConfig", SO_CombatConfig);
    b.Field("SO_AdLadderStatus", SO_AdLadderStatus);
    b.Field("SO_FirebasePlayerData", SO_FirebasePlayerData);
    b.Field("SO_ActiveCharacterRegenFactor", SO_ActiveCharacterRegenFactor);
    b.Field("SE_DungeonEncounterComplete", SE_DungeonEncounterComplete);
    b.Field("SO_SpecialsCalculator", SO_SpecialsCalculator);
    b.Field("SO_CurrentPartyLeader", SO_CurrentPartyLeader);
    b.Field("SO_ActivelyInCombat", SO_ActivelyInCombat);
    b.Field("SE_ActiveCombatStatusUpdated", SE_ActiveCombatStatusUpdated);
    b.Field("SE_RequestUpdateCurrentTimescale", SE_RequestUpdateCurrentTimescale);
    b.Field("SO_CurrentDifficulty", SO_CurrentDifficulty);
    b.Field("SE_DropRequestGameEvent", SE_DropRequestGameEvent);
    b.Field("SE_RequestIncrementMetricCategory", SE_RequestIncrementMetricCategory);
    b.Field("SE_RequestPlayCharacterClassAttack", SE_RequestPlayCharacterClassAttack);
    b.Field("SE_RequestPlayPlayerDeath", SE_RequestPlayPlayerDeath);
    b.Field("SO_Potions", SO_Potions);
    b.Field("SE_UseConsumablePotion", SE_UseConsumablePotion);
    b.Field("SE_ConsumablePotionUsed", SE_ConsumablePotionUsed);
    b.Field("SE_TimerFinished", SE_TimerFinished);
    specials_.Calculator = SO_SpecialsCalculator;
    // The leader this fight sets is read by the calculator through the
    // character key it carries.
    if (SO_SpecialsCalculator) {
        // The lambda captures nothing, so it stays valid in the shared calculator even after this
        // driver is gone.
        SO_SpecialsCalculator->PartyMemberIdKey = [](const DungeonPartyMember& member) { return member.IdKey; };
    }
}

void DungeonRunDriver::Awake() {
    // The handlers look up engine_ when they are called, so one registration serves every later
    // fight, and an event that arrives between fights is ignored.
    listeners_.Add(&SE_TimerFinished, [this](const std::string& name) {
        if (engine_) {
            engine_->OnTimerStopped(name);
        }
    });
    listeners_.Add(&SE_ConsumablePotionUsed, [this](const std::shared_ptr<InstancedPotion>& potion) {
        if (engine_ && potion) {
            engine_->OnConsumablePotionUsed(*potion);
        }
    });
}

void DungeonRunDriver::OnEnable() {
    // The adapter keeps its own copy of the pointer. The field is public and may be assigned after
    // Bind, so the copy is renewed here and again in Begin.
    specials_.Calculator = SO_SpecialsCalculator;
    listeners_.Enable();
}

std::shared_ptr<InstancedPotion> DungeonRunDriver::CombatPotion(PotionTypes kind) const {
    return SO_Potions ? FirstCombatPotion(*SO_Potions->Values(), kind) : nullptr;
}

void DungeonRunDriver::OnPotionButtonSelected(PotionTypes kind) {
    if (!engine_) {
        return;
    }
    const std::shared_ptr<InstancedPotion> potion = CombatPotion(kind);
    // With no potion of that kind the engine is still told of the button, with a null pointer.
    engine_->OnPotionButtonSelected(potion.get());
}

std::shared_ptr<DungeonRunState> DungeonRunDriver::HeldRun() const {
    return SO_CurrentDungeon ? SO_CurrentDungeon->Value : nullptr;
}

CombatMode DungeonRunDriver::RunMode() const {
    return CombatMode::Vaultreach;
}

// The casts here and in RunId, FillContext and WriteRun are unchecked and rely on HeldRun giving
// an InstancedDungeon. A derived driver that holds another run type has to override all of them
// together.
bool DungeonRunDriver::RunLinked(const DungeonRunState& run) const {
    const auto& dungeonRun = static_cast<const InstancedDungeon&>(run);
    return dungeonRun.Item && dungeonRun.PartyInfo;
}

std::string DungeonRunDriver::RunId(const DungeonRunState& run) const {
    return static_cast<const InstancedDungeon&>(run).DungeonIdKey;
}

void DungeonRunDriver::FillContext(DungeonCombatContext& ctx) const {
    const auto& run = static_cast<const InstancedDungeon&>(*ctx.run);
    ctx.dungeon = run.Item;
    ctx.partyInfo = run.PartyInfo;
}

std::unique_ptr<DungeonCombatPolicy> DungeonRunDriver::MakePolicy(DungeonCombatContext ctx) const {
    return std::make_unique<DungeonCombatPolicy>(std::move(ctx));
}

void DungeonRunDriver::WriteRun(IDataSource& gateway) const {
    gateway.SaveCurrentDungeon(std::static_pointer_cast<InstancedDungeon>(fighting_));
}

// Tells whether a fight may start, not whether a running one may go on; Step uses a narrower test
// for that.
bool DungeonRunDriver::Wanted() const {
    if (!SO_CurrentCombatMode || SO_CurrentCombatMode->Value() != RunMode()) {
        return false;
    }
    const std::shared_ptr<DungeonRunState> run = HeldRun();
    // Runs are compared by object, not by dungeon id, so a new run of the same dungeon can be
    // fought after the old one ended. An expired ended_ locks to null and never equals the run
    // tested here.
    return run && RunLinked(*run) && run->AnyMembersAlive() && ended_.lock() != run;
}

void DungeonRunDriver::SaveRun() {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    // An ended run is the run manager's to save or remove.
    if (gateway && fighting_ && HeldRun() == fighting_ && ended_.lock() != fighting_) {
        WriteRun(*gateway);
    }
}

// Needs a run in the holder, since it is dereferenced at once; Step calls this only after Wanted
// has found one.
void DungeonRunDriver::Begin() {
    fighting_ = HeldRun();
    DungeonCombatContext ctx;
    ctx.run = fighting_;
    ctx.runId = RunId(*fighting_);
    // FillContext reads the run out of the context, so ctx.run has to be set before this call.
    FillContext(ctx);
    ctx.party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    ctx.activeCharacter = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    // Without a config the context keeps its own default values, and the same holds for the
    // difficulty below.
    if (SO_CombatConfig && SO_CombatConfig->Value) {
        ctx.config = *SO_CombatConfig->Value;
    }
    ctx.activeRegenFactor = SO_ActiveCharacterRegenFactor ? SO_ActiveCharacterRegenFactor->Value : 0.0f;
    if (SO_CurrentDifficulty && SO_CurrentDifficulty->Value) {
        ctx.difficultyModifier = SO_CurrentDifficulty->Value->DifficultyModifier;
    }
    // Passed as a function rather than a value, so a boost that starts or runs out during the
    // fight is noticed at the next call.
    ctx.adBoostTwo = [ladder = SO_AdLadderStatus, player = SO_FirebasePlayerData] {
        return AdBoostTwoActive(ladder, player);
    };
    // The wanted mode is fixed now, while the current mode is read at each call.
    ctx.modeIsCurrent = [mode = SO_CurrentCombatMode, wanted = RunMode()] {
        return mode && mode->Value() == wanted;
    };
    const std::weak_ptr<DungeonRunState> run = fighting_;
    ctx.hooks.currentDungeonCompleted = [this, run] {
        // Marked as ended before the event is raised, so a listener that leads back to SaveRun or
        // Step already finds the run closed.
        ended_ = run;
        if (SE_CurrentDungeonCompleted) {
            SE_CurrentDungeonCompleted->Raise();
        }
    };
    ctx.hooks.encounterComplete = [this] {
        RaiseIf(SE_DungeonEncounterComplete);
    };
    ctx.hooks.dungeonFailed = [this, run] {
        ended_ = run;
        if (SE_DungeonFailed) {
            SE_DungeonFailed->Raise();
        }
    };
    ctx.hooks.failedModal = [this] {
        // This save goes through only while the run is not yet marked as ended. After
        // dungeonFailed has run, SaveRun would skip it.
        SaveRun();
        if (ShowFailedModal) {
            ShowFailedModal();
        }
    };
    WireHooks(ctx.hooks);
    // The context is moved away here, so every field and hook must be filled in before this line.
    // The policy comes before the engine, which is built over a reference to it.
    policy_ = MakePolicy(std::move(ctx));
    specials_.Calculator = SO_SpecialsCalculator;
    engine_ = std::make_unique<CombatEngine>(*policy_, RandomSource ? *RandomSource : engine::Random::Game(),
                                             specials_);
    // Attached before the fight begins, so strikes are logged and saved from the first one on.
    // Room indexes start at zero: index 0 is logged as room 1, and a log line of room 0 means no
    // run was held.
    engine_->OnStrike = [this](const StrikeRecord& strike) {
        Debug::LogFormat("Dungeon strike in room {0}: {1} hits {2} for {3}, {4} HP left",
                         fighting_ ? fighting_->CurrentRoomIndex + 1 : 0, strike.party ? "party" : "enemy",
                         strike.target, strike.damage, strike.targetHpAfter);
        SaveRun();
    };
    engine_->BeginCombatFallback();
    if (const InstancedNpcCharacter* enemy = policy_->Enemy()) {
        const auto hp = std::find_if(enemy->baseStats.begin(), enemy->baseStats.end(),
                                     [](const BaseStat& s) { return s.Stat == Stat::HP; });
        Debug::LogFormat("Dungeon {0} fights in room {1}: enemy HP {2}", RunId(*fighting_),
                         fighting_->CurrentRoomIndex + 1, hp != enemy->baseStats.end() ? hp->current : 0);
    }
    // Written once the engine has begun, so the save holds the fight as it was set up and not only
    // the run as it was found.
    SaveRun();
}

// The hooks capture this driver, so whatever holds them must not outlive it; the policy that
// receives them is owned here.
void DungeonRunDriver::WireHooks(DungeonCombatHooks& h) {
    h.startRoutine = [this] {
        if (vr::CountdownTimer* countdown = CombatCountdownTimer.Get()) {
            countdown->StartTimer(kCountdownName, 3,
                                  localisation::Localization::Global().GetTranslation("QST/QST_CountdownGo"));
        }
    };
    h.combatBegins = [this] {
        // Only the change from false to true raises the event, so a repeated call stays silent.
        if (SO_ActivelyInCombat && !SO_ActivelyInCombat->Value) {
            SO_ActivelyInCombat->Value = true;
            RaiseIf(SE_ActiveCombatStatusUpdated);
        }
    };
    h.leaderSet = [this](const std::shared_ptr<DungeonPartyMember>& leader) {
        if (SO_CurrentPartyLeader) {
            SO_CurrentPartyLeader->Value = leader;
        }
    };
    h.eliteDropRequested = [this](const DungeonBaseData& base, int tier, const std::string& dungeonId) {
        auto request = std::make_shared<DropRequest>();
        // The cast only removes const to fit the request's field. The table is still the one
        // shared with the dungeon's base data, so whoever redeems the request must not alter it.
        request->DropTable = std::const_pointer_cast<DropTable>(base.EliteDrop);
        request->UsePlayerSlotProbability = false;
        request->Tier = tier;
        request->DropQuantity = 1;
        // The source and the event raised below come from virtual methods, so a derived driver
        // redirects elite drops without wiring this hook again.
        request->SourceInfo = RewardSource(EliteDropSource(), dungeonId);
        Debug::LogFormat("Dungeon {0}: an elite fell, a drop of tier {1} is asked for", dungeonId, tier);
        RaiseIf(EliteDropRoad(), request);
    };
    h.enemyKilled = [this] { RaiseIf(SE_RequestIncrementMetricCategory, MetricCategory::EnemiesKilled, 1); };
    h.partyStrikeLanded = [this](const std::string& classKey) {
        RaiseIf(SE_RequestPlayCharacterClassAttack, classKey);
    };
    h.memberDied = [this](bool female) {
        RaiseIf(SE_RequestPlayPlayerDeath, female);
        // Fewer members fight: the game speed is worked out again.
        RaiseIf(SE_RequestUpdateCurrentTimescale);
    };
    SetCombatPotionHooks(h, *this);
}

DropSource DungeonRunDriver::EliteDropSource() const {
    return DropSource::Dungeon;
}

GameEventDropRequest* DungeonRunDriver::EliteDropRoad() const {
    return SE_DropRequestGameEvent;
}

// Halts the engine while its policy and run still exist, then frees the engine before the policy
// it refers to. Does nothing harmful without a fight. ended_ is kept on purpose: clearing it would
// let a reported run start again on the next frame.
void DungeonRunDriver::Stop() {
    if (engine_) {
        engine_->Halt();
    }
    engine_.reset();
    policy_.reset();
    fighting_.reset();
    savedEncounter_.reset();
}

void DungeonRunDriver::Step(float scaledSeconds, float realSeconds) {
    const bool wanted = Wanted();
    // A fight is not stopped merely because its run ended or its party fell; those only bar a new
    // start. If the holder changes from run A to a live run B, A is stopped here and B begins
    // below in the same call.
    if (engine_ && (HeldRun() != fighting_ || !SO_CurrentCombatMode || SO_CurrentCombatMode->Value() != RunMode())) {
        Stop();
    }
    if (!engine_ && wanted) {
        Begin();
    }
    if (engine_) {
        // Keep a pointer: a report inside the step may end the fight.
        CombatEngine* fight = engine_.get();
        fight->Update(scaledSeconds, realSeconds);
        // A new room is written as soon as it is set up, not at its first strike.
        if (fighting_ && fighting_->currentEncounter != savedEncounter_.lock()) {
            // Noted before saving and whether or not SaveRun writes, so each new encounter leads
            // to one attempt here rather than one per frame.
            savedEncounter_ = fighting_->currentEncounter;
            SaveRun();
        }
    }
}

void DungeonRunDriver::Update() {
    const engine::Time& time = GetEngine().GetTime();
    Step(time.deltaTime(), time.unscaledDeltaTime());
}

void DungeonRunDriver::OnDisable() {
    // Listeners go first, so no timer or potion event reaches an engine being torn down. Nothing
    // is saved here; after enabling again, Step builds a new fight from the held run.
    listeners_.Disable();
    Stop();
}

}  // namespace vr
