#pragma once

// The stat engine: turns a character's class, race, level, equipped gear,
// boosts, potions and upgrades into its eight stat values, its attack and
// defence factors and the active character's regeneration factor.
//
// Public interface (what the character tracker and other features call):
// - CalculateStatDataForCharacter(stat, character): one stat record of a
//   character (none: the active one).
// - UpdateCharacterAttackFactor / UpdateCharacterDefenseFactor(character),
//   UpdateAttackFactor / UpdateDefenseFactor (active character).
// - ResetCombatStats: combat values back to the computed values.
// - UpdateStatBuffFromUpgrades(character, stat, notify): after an upgrade buy.
// - UpdateRegenFactor.
// - OnMoveLeveled: the tracker's answer to a levelled move (both factors).
// Everything else reaches it through its request events, heard while enabled.
//
// Guarantees: stats are computed in 32-bit floats and rounded half to even;
// an overflow or out-of-range value is the largest 64-bit value. A missing
// rarity modifier counts as 1. Only the active character's records take the
// potion buff and raise events. Nothing is saved here; nothing runs per frame.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <memory>

namespace vr {

struct BaseStat;
struct PlayerCharacter;

class StatsManager : public engine::Component {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    CharacterPartyVariable* SO_CharacterParty = nullptr;
    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    CombatConfigVariable* SO_CombatConfig = nullptr;
    DropConfigVariable* SO_DropConfig = nullptr;
    InstancedPotionListVariable* SO_Potions = nullptr;
    FloatVariable* SO_ActiveCharacterRegenFactor = nullptr;
    GameEventStatUpdate* StatUpdateEvent = nullptr;
    GameEventStatUpdate* SE_StatUpdatedGameEvent = nullptr;
    GameEvent* AttackFactorUpdatedGameEvent = nullptr;
    GameEvent* DefenseFactorUpdatedGameEvent = nullptr;
    GameEvent* SE_ResetCombatStats = nullptr;
    GameEventOfStat* SE_RequestCalculateStatInstance = nullptr;
    GameEventOfStatList* SE_RequestCalculateStatInstances = nullptr;
    GameEventOfStatList* SE_StatsUpdated = nullptr;
    GameEventOfBoostType* SE_BoostOfTypeUpdated = nullptr;

    CueEventOfStat StatUpdatedGameEvent;
    CueEventOfStatList StatsUpdatedEvent;
    CueEvent ResetCombatStatsEvent;
    CueEventOfStatList RequestCalculateStatInstancesEvent;
    CueEventOfStat RequestCalculateStatInstanceEvent;
    CueEventOfBoostType BoostOfTypeUpdatedEvent;

    void Bind(engine::AssetBinder& binder) override;
    std::string TypeName() const override { return "StatsManager"; }

    void CalculateStatDataForCharacter(BaseStat& stat, std::shared_ptr<PlayerCharacter> character = nullptr);
    void CalculateStatInstanceData(BaseStat& stat);
    void OnRequestCaclulateStatInstance(Stat stat);
    void CalculateStatInstanceDataForStats(ListRef<Stat> stats);
    void ComputeActiveCharacterStats();

    void UpdateCharacterAttackFactor(std::shared_ptr<PlayerCharacter> character = nullptr);
    void UpdateCharacterDefenseFactor(std::shared_ptr<PlayerCharacter> character = nullptr);
    void UpdateAttackFactor() { UpdateCharacterAttackFactor(); }
    void UpdateDefenseFactor() { UpdateCharacterDefenseFactor(); }
    float GetAttackFactorBuffFromPotions() const;
    float GetDefenseFactorBuffFromPotions() const;
    void UpdateRegenFactor();

    void UpdateStatBuffFromPotions(BaseStat& stat, bool notify = true);
    void UpdateStatBuffFromUpgrades(const PlayerCharacter& character, BaseStat& stat, bool notify);
    void UpdateStatBuffFromUpgrades(BaseStat& stat);
    void ResetCombatStats();

    void OnStatUpdated(Stat stat);
    void OnStatsUpdated(ListRef<Stat> stats);
    void OnBoostOfTypeUpdated(BoostType type);
    // The tracker's hook on a levelled move.
    void OnMoveLeveled();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<PlayerCharacter> Active() const;
    bool IsActive(const PlayerCharacter& character) const;
    const VersionConfig* Version() const;
    // The factor of one side: attack (offensive moves, Attack boosts) or defence.
    void UpdateCharacterFactor(std::shared_ptr<PlayerCharacter> character, bool attack);
    float PotionFactor(int potionType) const;
    float PotionsEffect() const;

    LazyListener<GameEventStatUpdateListener> statUpdated_;
    LazyListener<GameEventOfTListener<ListRef<Stat>>> statsUpdated_;
    LazyListener<GameEventListener> resetCombatStats_;
    LazyListener<GameEventOfTListener<ListRef<Stat>>> requestStats_;
    LazyListener<GameEventOfTListener<Stat>> requestStat_;
    LazyListener<GameEventOfTListener<BoostType>> boostUpdated_;
};

}  // namespace vr
