#pragma once

// The character tracker's upgrade part: pairing the catalogue upgrades with
// each character's (and the party's) bought stacks, applying one bought
// stack, and the regeneration factor of speed upgrades.
//
// Public interface (the tracker owns one, binds it with its own fields and
// calls these from its listener and its load chain):
// - ProcessUpgrades(pc): rebuilds pc's instancedUpgrades (none: the active
//   character); records without stacks are dropped.
// - AddUpgradeToCharacter(upgrade): one more stack and its effect; the cloud
//   roll bank goes through the balance keeper, which keeps it pending when
//   it cannot be stored. Nothing is saved to local files here.
// - GetResourceBuffFromUpgrades(resource): the (1 - amount)^stacks factor,
//   within [0.01, 1].

#include "data/catalogue/records/GameDataHolders.h"
#include "framework/GameEvent.h"
#include "framework/TypedEvents.h"
#include "framework/Variables.h"
#include "platform/engine/Task.h"

#include <functional>
#include <memory>

namespace vr::engine {
class AssetBinder;
}

namespace vr {

class CloudBalanceKeeper;
class ResourceInfoVariable;
struct BaseStat;
struct PlayerCharacter;

class UpgradeBookkeeping {
public:
    using ActiveCharacterVariable = ValueVariable<std::shared_ptr<PlayerCharacter>>;

    ActiveCharacterVariable* SO_ActivePlayerCharacter = nullptr;
    CharacterPartyVariable* SO_CharacterParty = nullptr;
    UpgradeListVariable* SO_BaseUpgrades = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Mana = nullptr;
    ResourceInfoVariable* SO_ResourceInfo_Stanima = nullptr;
    GameEvent* SE_InstancedUpgradesUpdated = nullptr;
    GameEventInstancedUpgrade* SE_InstancedUpgradeUpdated = nullptr;
    GameEventResource* ResourceUpdatedGameEvent = nullptr;
    GameEvent* SE_RequestUpdateCurrentTimescale = nullptr;
    GameEvent* SE_AutoEnchantUpdated = nullptr;

    // The stat engine's recomputation of a stat's upgrade buff; skipped when unset.
    std::function<void(BaseStat&)> UpdateStatBuffFromUpgrades;
    // Where the cloud roll bank is raised; the bank stays as it is when unset.
    CloudBalanceKeeper* Balances = nullptr;

    void Bind(engine::AssetBinder& binder);

    void ProcessUpgrades(std::shared_ptr<PlayerCharacter> pc = nullptr);
    engine::Task<void> AddUpgradeToCharacter(std::shared_ptr<InstancedUpgrade> upgrade);
    float GetResourceBuffFromUpgrades(ResourceType resource) const;
};

}  // namespace vr
