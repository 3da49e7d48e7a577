#pragma once

// Runs the fight of the saved dungeon run on the frame loop while the game
// is in the dungeon combat mode: one combat engine with the dungeon policy
// over the run held by SO_CurrentDungeon, stepped with the frame's scaled
// and real time. The run file is written when a room is set up and after
// every strike, so a stopped app resumes with the same room, enemy and hit
// points. A completed or
// failed run is reported to the dungeon manager through its events and is
// never fought again. A fight view placed on the dungeons page reads the
// same run; `Policy()` and `Engine()` give it the fight being shown.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace vr::engine {
class Random;
}

namespace vr {

class CombatEngine;
class CombatModeVariable;
class CurrentDataSource;
class DungeonCombatPolicy;
struct InstancedDungeon;
struct PlayerCharacter;

class DungeonRunDriver : public engine::Component {
public:
    DungeonRunDriver();
    ~DungeonRunDriver() override;
    std::string TypeName() const override { return "DungeonRunDriver"; }
    void Bind(engine::AssetBinder& binder) override;

    vr::CurrentDataSource* CurrentDataSource = nullptr;
    ValueVariable<std::shared_ptr<InstancedDungeon>>* SO_CurrentDungeon = nullptr;
    CombatModeVariable* SO_CurrentCombatMode = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CombatConfigVariable* SO_CombatConfig = nullptr;
    FloatVariable* SO_ActiveCharacterRegenFactor = nullptr;
    GameEvent* SE_CurrentDungeonCompleted = nullptr;
    GameEvent* SE_DungeonFailed = nullptr;
    GameEvent* SE_DungeonEncounterComplete = nullptr;

    // The fight's random source; the game's when unset.
    engine::Random* RandomSource = nullptr;
    // Called when a failed run's party is down, before the failure is reported.
    std::function<void()> ShowFailedModal;

    DungeonCombatPolicy* Policy() { return policy_.get(); }
    CombatEngine* Engine() { return engine_.get(); }

    // One frame of the fight: starts it when a live run waits, stops it when
    // the mode or the run changed.
    void Step(float scaledSeconds, float realSeconds);

protected:
    void Update() override;
    void OnDisable() override;

private:
    bool Wanted() const;
    void Begin();
    void Stop();
    void SaveRun();

    std::unique_ptr<DungeonCombatPolicy> policy_;
    std::unique_ptr<CombatEngine> engine_;
    std::shared_ptr<InstancedDungeon> fighting_;
    // A run whose end was reported; it is not fought again.
    std::weak_ptr<InstancedDungeon> ended_;
    // The encounter the run file was last written with.
    const void* savedEncounter_ = nullptr;
};

}  // namespace vr
