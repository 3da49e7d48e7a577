#pragma once

// Builds each character's special powers from its class, race, moves and (for
// the active character) its worn Inconceivable gear, and keeps the active
// character's power levels current while its moves level up and sparks go
// into its gear. The powers are run-time data: rebuilt at every load, never
// saved.
//
// Guarantees:
// - a level is move level div MoveLevelsPerSpecialLevel + character level x
//   BaseLevel + the sparks of each worn item of the power div
//   EveSparksPerLevel, each item on its own; a rate not above zero adds
//   nothing (and is reported once per game-data load);
// - every computed power is announced on SE_InstancedSpecialPowerUpdated;
//   sparks that complete a further level also announce SE_GearPowerUpdated;
// - where a lookup expects one entry, the first counts, and a second one is
//   warned about while the powers are built.

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/GameEventAliases.h"
#include "framework/GenericGameEvents.h"
#include "framework/ResponseLists.h"
#include "framework/Variables.h"
#include "platform/engine/Component.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace vr {

class CurrentDataSource;
struct InstancedMove;
struct InstancedSpecialPower;
struct PlayerCharacter;
struct PlayerCharacterSpecialPowers;
struct SpecialPower;
struct SpecialsConfig;

class SpecialsManager : public engine::Component {
public:
    vr::CurrentDataSource* CurrentDataSource = nullptr;
    VersionConfigVariable* SO_VersionConfig = nullptr;
    SpecialPowersListVariable* SO_SpecialPowers = nullptr;
    ValueVariable<std::shared_ptr<PlayerCharacter>>* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    GameEventOfInstancedMove* MoveLeveledGameEvent = nullptr;
    CueEventOfInstancedMove MoveLeveledEvent;
    std::map<std::string, std::int64_t> _lastLevelIncrements;
    GameEventOfInstancedSpecialPower* SE_InstancedSpecialPowerUpdated = nullptr;
    GameEventOfInstancedSpecialPower* SE_UpdateInstancedSpecial = nullptr;
    CueEventOfInstancedSpecialPower UpdateInstancedSpecialEvent;
    GameEventOfInstancedSpecialPower* SE_GearPowerUpdated = nullptr;
    // The rates are checked when the game data has loaded.
    GameEvent* SE_CoreGameDataLoaded = nullptr;
    CueEvent CoreGameDataLoadedEvent;

    std::string TypeName() const override { return "SpecialsManager"; }
    void Bind(engine::AssetBinder& binder) override;

    // Builds, stores in the character and returns the powers of the character
    // with that key (the active one, else the first of the party's with it);
    // none when there is no such character or no base record.
    std::shared_ptr<PlayerCharacterSpecialPowers> GetCharacterSpecialPowers(const std::string& idKey);
    // Builds the active character's powers again; the level-up and the
    // unequipping of gear call it, as putting gear on does. None without an
    // active character.
    std::shared_ptr<PlayerCharacterSpecialPowers> RebuildActiveCharacterPowers();

    void OnMoveLeveled(const std::shared_ptr<InstancedMove>& move);
    std::int64_t calculateSpecialMoveLevelIncrements(const InstancedMove& move);
    void RecalculateSpecial(const std::shared_ptr<SpecialPower>& power);
    void OnUpdateInstancedSpecial(const std::shared_ptr<InstancedSpecialPower>& power);
    void OnCoreGameDataLoaded();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    const SpecialsConfig& Config() const;
    std::shared_ptr<PlayerCharacter> Active() const;
    std::int64_t ActiveMoveIncrement(const PlayerCharacter& pc, const std::string& specialIdKey);
    std::int64_t ClassMoveIncrement(const PlayerCharacter& pc, const std::string& specialIdKey);
    std::int32_t GearLevels(const PlayerCharacter& pc, const std::string& specialIdKey) const;
    void Announce(const std::shared_ptr<InstancedSpecialPower>& power) const;
    void WarnDoubledKinds(const PlayerCharacterSpecialPowers& powers) const;

    LazyListener<GameEventOfTListener<std::shared_ptr<InstancedMove>>> moveLeveled_;
    LazyListener<GameEventOfTListener<std::shared_ptr<InstancedSpecialPower>>> updateSpecial_;
    LazyListener<GameEventListener> loaded_;
};

}  // namespace vr
