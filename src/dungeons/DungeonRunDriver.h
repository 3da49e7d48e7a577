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
//
// The fight runs the party's special powers through the shared calculator
// and keeps SO_CurrentPartyLeader on its leader, so the powers that follow
// the leader (the mana and stamina caps among them) see the run. What it
// raises for others: the countdown before the fight, the combat status, the
// elite drop request, the enemies-killed metric, the class attack and death
// sounds, the game-speed recompute on a death and the potion requests.
//
// The event-dungeon run is fought by the same driver: a derived driver names
// its own run holder, mode, policy and end events.

#include "combat/CombatSpecialsAdapter.h"
#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/ListenerTable.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

#include <functional>
#include <memory>
#include <string>

namespace vr::engine {
class Random;
}

namespace vr {

class CombatEngine;
class FirebasePlayerDataVariable;
class CombatModeVariable;
class CountdownTimer;
class CurrentDataSource;
class DungeonCombatPolicy;
class IDataSource;
struct DungeonCombatContext;
struct DungeonCombatHooks;
enum class DropSource : int;
struct DungeonRunState;
struct InstancedDungeon;
struct InstancedPotion;
struct PlayerCharacter;
enum class PotionTypes : int;
enum class CombatMode : int;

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
    AdLadderStatusVariable* SO_AdLadderStatus = nullptr;
    FirebasePlayerDataVariable* SO_FirebasePlayerData = nullptr;
    FloatVariable* SO_ActiveCharacterRegenFactor = nullptr;
    GameEvent* SE_CurrentDungeonCompleted = nullptr;
    GameEvent* SE_DungeonFailed = nullptr;
    GameEvent* SE_DungeonEncounterComplete = nullptr;
    SpecialsRuntimeCalculator* SO_SpecialsCalculator = nullptr;
    DungeonPartyMemberVariable* SO_CurrentPartyLeader = nullptr;
    BoolVariable* SO_ActivelyInCombat = nullptr;
    GameEvent* SE_ActiveCombatStatusUpdated = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    DifficultyVariable* SO_CurrentDifficulty = nullptr;
    GameEventDropRequest* SE_DropRequestGameEvent = nullptr;
    GameEventOfMetricCategoryAndInt* SE_RequestIncrementMetricCategory = nullptr;
    GameEventString* SE_RequestPlayCharacterClassAttack = nullptr;
    GameEventBool* SE_RequestPlayPlayerDeath = nullptr;
    InstancedPotionListVariable* SO_Potions = nullptr;
    GameEventInstancedPotion* SE_UseConsumablePotion = nullptr;
    GameEventInstancedPotion* SE_ConsumablePotionUsed = nullptr;
    GameEventString* SE_TimerFinished = nullptr;

    // The countdown shown before the fight; the dungeons page gives it.
    engine::Handle<vr::CountdownTimer> CombatCountdownTimer;
    // Opens the purchase of a potion whose stock is empty; the page sets it.
    std::function<void(const std::shared_ptr<InstancedPotion>&)> BuyPotion;

    // The fight's random source; the game's when unset.
    engine::Random* RandomSource = nullptr;
    // Called when a failed run's party is down, before the failure is reported.
    std::function<void()> ShowFailedModal;

    DungeonCombatPolicy* Policy() { return policy_.get(); }
    CombatEngine* Engine() { return engine_.get(); }

    // One frame of the fight: starts it when a live run waits, stops it when
    // the mode or the run changed.
    void Step(float scaledSeconds, float realSeconds);

    // The first dungeon potion of that kind among the active character's
    // potions (the heal and the rage button's), or none.
    std::shared_ptr<InstancedPotion> CombatPotion(PotionTypes kind) const;
    // A heal or rage button: an empty stock opens the purchase, otherwise
    // the bookkeeping is asked to use one. Nothing without a fight.
    void OnPotionButtonSelected(PotionTypes kind);

    static constexpr const char* kCountdownName = "DungeonCombatTimer";

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // The fields both drivers bind under the same names.
    void BindShared(engine::AssetBinder& binder);
    // The run this driver fights, the mode it is fought in, whether its
    // definition and record are linked, its id and the rest of the context,
    // its policy and how its file is written.
    virtual std::shared_ptr<DungeonRunState> HeldRun() const;
    virtual CombatMode RunMode() const;
    virtual bool RunLinked(const DungeonRunState& run) const;
    virtual std::string RunId(const DungeonRunState& run) const;
    virtual void FillContext(DungeonCombatContext& context) const;
    virtual std::unique_ptr<DungeonCombatPolicy> MakePolicy(DungeonCombatContext context) const;
    virtual void WriteRun(IDataSource& gateway) const;
    // Where an elite's drop goes: its source and the drop request raised.
    virtual DropSource EliteDropSource() const;
    virtual GameEventDropRequest* EliteDropRoad() const;

    std::shared_ptr<DungeonRunState> fighting_;

private:
    bool Wanted() const;
    void Begin();
    void Stop();
    void SaveRun();
    void WireHooks(DungeonCombatHooks& hooks);

    std::unique_ptr<DungeonCombatPolicy> policy_;
    std::unique_ptr<CombatEngine> engine_;
    // A run whose end was reported; it is not fought again.
    std::weak_ptr<DungeonRunState> ended_;
    // The encounter the run file was last written with; weak, so a new
    // encounter made where a freed one lived is still seen as new.
    std::weak_ptr<const void> savedEncounter_;
    CombatSpecialsAdapter specials_;
    ListenerTable listeners_;
};

}  // namespace vr
