#include "dungeons/DungeonRunDriver.h"

#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "combat/CombatEngine.h"
#include "combat/DungeonCombatPolicy.h"
#include "combat/records/InstancedNpcCharacter.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/Dungeon.h"
#include "dungeons/records/InstancedDungeon.h"
#include "framework/CombatModeVariable.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

#include <algorithm>

namespace vr {

DungeonRunDriver::DungeonRunDriver() = default;
DungeonRunDriver::~DungeonRunDriver() = default;

void DungeonRunDriver::Bind(engine::AssetBinder& b) {
    b.Field("CurrentDataSource", CurrentDataSource);
    b.Field("SO_CurrentDungeon", SO_CurrentDungeon);
    b.Field("SO_CurrentCombatMode", SO_CurrentCombatMode);
    b.Field("SO_CharacterParty", SO_CharacterParty);
    b.Field("SO_ActivePlayerCharacter", SO_ActivePlayerCharacter);
    b.Field("SO_CombatConfig", SO_CombatConfig);
    b.Field("SO_ActiveCharacterRegenFactor", SO_ActiveCharacterRegenFactor);
    b.Field("SE_CurrentDungeonCompleted", SE_CurrentDungeonCompleted);
    b.Field("SE_DungeonFailed", SE_DungeonFailed);
    b.Field("SE_DungeonEncounterComplete", SE_DungeonEncounterComplete);
}

bool DungeonRunDriver::Wanted() const {
    if (!SO_CurrentCombatMode || SO_CurrentCombatMode->Value() != CombatMode::Vaultreach || !SO_CurrentDungeon) {
        return false;
    }
    const std::shared_ptr<InstancedDungeon>& run = SO_CurrentDungeon->Value;
    return run && run->Item && run->PartyInfo && run->AnyMembersAlive() && ended_.lock() != run;
}

void DungeonRunDriver::SaveRun() {
    IDataSource* gateway = CurrentDataSource ? CurrentDataSource->GameDataGateway() : nullptr;
    // An ended run is the dungeon manager's to save or remove.
    if (gateway && fighting_ && SO_CurrentDungeon && SO_CurrentDungeon->Value == fighting_ &&
        ended_.lock() != fighting_) {
        gateway->SaveCurrentDungeon(fighting_);
    }
}

void DungeonRunDriver::Begin() {
    fighting_ = SO_CurrentDungeon->Value;
    DungeonCombatContext ctx;
    ctx.run = fighting_;
    ctx.runId = fighting_->DungeonIdKey;
    ctx.dungeon = fighting_->Item;
    ctx.partyInfo = fighting_->PartyInfo;
    ctx.party = SO_CharacterParty ? SO_CharacterParty->Value : nullptr;
    ctx.activeCharacter = SO_ActivePlayerCharacter ? SO_ActivePlayerCharacter->Value : nullptr;
    if (SO_CombatConfig && SO_CombatConfig->Value) {
        ctx.config = *SO_CombatConfig->Value;
    }
    ctx.activeRegenFactor = SO_ActiveCharacterRegenFactor ? SO_ActiveCharacterRegenFactor->Value : 0.0f;
    ctx.modeIsCurrent = [mode = SO_CurrentCombatMode] {
        return mode && mode->Value() == CombatMode::Vaultreach;
    };
    const std::weak_ptr<InstancedDungeon> run = fighting_;
    ctx.hooks.currentDungeonCompleted = [this, run] {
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
        SaveRun();
        if (ShowFailedModal) {
            ShowFailedModal();
        }
    };
    policy_ = std::make_unique<DungeonCombatPolicy>(std::move(ctx));
    engine_ = std::make_unique<CombatEngine>(*policy_, RandomSource ? *RandomSource : engine::Random::Game());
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
        Debug::LogFormat("Dungeon {0} fights in room {1}: enemy HP {2}", fighting_->DungeonIdKey,
                         fighting_->CurrentRoomIndex + 1, hp != enemy->baseStats.end() ? hp->current : 0);
    }
    SaveRun();
}

void DungeonRunDriver::Stop() {
    if (engine_) {
        engine_->Halt();
    }
    engine_.reset();
    policy_.reset();
    fighting_.reset();
}

void DungeonRunDriver::Step(float scaledSeconds, float realSeconds) {
    const bool wanted = Wanted();
    if (engine_ && (!SO_CurrentDungeon || SO_CurrentDungeon->Value != fighting_ ||
                    !SO_CurrentCombatMode || SO_CurrentCombatMode->Value() != CombatMode::Vaultreach)) {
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
        if (fighting_ && fighting_->currentEncounter.get() != savedEncounter_) {
            savedEncounter_ = fighting_->currentEncounter.get();
            SaveRun();
        }
    }
}

void DungeonRunDriver::Update() {
    const engine::Time& time = GetEngine().GetTime();
    Step(time.deltaTime(), time.unscaledDeltaTime());
}

void DungeonRunDriver::OnDisable() {
    Stop();
}

}  // namespace vr
