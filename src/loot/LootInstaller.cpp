/*
 * Creates the rewards manager and the milestone manager on inactive root nodes, gives the rewards
 * manager and the redemption part the same set of neighbour callbacks, and only then activates the
 * nodes. The callbacks lead a dungeon key to UnlockDungeon and a reward record to the manager's
 * AddReward. Loading the history is left to the returned function, which the caller runs when it
 * is ready.
 */
#include "loot/LootInstaller.h"

#include "characters/records/CharacterParty.h"
#include "common/CheckedMath.h"
#include "common/Debug.h"
#include "data/gateway/CurrentDataSource.h"
#include "data/gateway/IDataSource.h"
#include "dungeons/records/KeyReward.h"
#include "dungeons/records/PartyDungeons.h"
#include "loot/RewardMilestoneManager.h"
#include "loot/RewardRedemption.h"
#include "loot/RewardsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

#include <algorithm>

namespace vr {

namespace {

// Adds a record for the key's dungeon, saves the list, then raises the two events, so listeners
// already find the new record. A missing key or item gives an empty id and changes nothing.
void UnlockDungeon(PartyDungeonsVariable* dungeons, GameEvent* available, GameEvent* instanced,
                   CurrentDataSource* source, const std::shared_ptr<KeyReward>& key) {
    const std::string id = key && key->Item ? key->Item->DungeonId : std::string();
    Debug::LogFormat("Processing DUngeon Key Reward: {0}", id);
    if (!dungeons || id.empty()) {
        return;
    }
    auto& records = dungeons->Value()->DungeonInfo();
    // A dungeon that is already listed ends the call before the save and the events, so a second
    // key for it has no effect.
    if (std::any_of(records.begin(), records.end(),
                    [&id](const auto& d) { return d && d->DungeonIdKey == id; })) {
        return;
    }
    auto record = std::make_shared<PartyDungeonInfo>();
    record->DungeonIdKey = id;
    records.push_back(record);
    // The key's message leaves the message file at once; the dungeon it opened must be on disk as soon.
    if (IDataSource* gateway = source ? source->GameDataGateway() : nullptr) {
        gateway->SavePartyDungeons(dungeons->Value());
    }
    if (available) {
        available->Raise();
    }
    if (instanced) {
        instanced->Raise();
    }
}

// The node is switched off before the component is added and is still off on return, so the caller
// can finish the wiring and must activate it itself.
template <class C>
C& AddRoot(engine::Engine& engine, const engine::AssetBinder& binder, const char* name) {
    engine::Node& node = engine.GetScene().CreateRoot(name);
    node.SetActive(false);
    auto& component = node.AddComponent<C>();
    engine::AssetBinder forComponent = binder.ForComponent(component.TypeName());
    component.Bind(forComponent);
    return component;
}

}  // namespace

LootInstalled InstallLoot(engine::Engine& engine, const engine::AssetBinder& binder,
                          RewardRedemption& redemption) {
    engine::AssetRegistry& registry = engine.Assets();
    auto& rewards = AddRoot<RewardsManager>(engine, binder, "RewardsManager");
    auto& milestones = AddRoot<RewardMilestoneManager>(engine, binder, "RewardMilestoneManager");

    LootNeighbours least;
    least.ProcessDungeonKeyReward =
        [dungeons = &registry.GetOrCreate<PartyDungeonsVariable>("SO_PartyDungeons"),
         available = &registry.GetOrCreate<GameEvent>("SE_AvailableDungeonsUpdated"),
         instanced = &registry.GetOrCreate<GameEvent>("SE_InstancedDungeonsUpdated"),
         source = &registry.GetOrCreate<CurrentDataSource>("CurrentDataSource")](
            const std::shared_ptr<KeyReward>& key) { UnlockDungeon(dungeons, available, instanced, source, key); };
    // A handle is captured instead of a reference and is asked on each call; when it yields no
    // manager, the record is dropped.
    least.AddReward = [manager = engine::Handle<RewardsManager>(&rewards)](
                          const std::shared_ptr<RewardHistoryItem>& record) {
        if (RewardsManager* live = manager.Get()) {
            live->AddReward(record);
        }
    };
    rewards.Neighbours = least;
    redemption.Neighbours = least;

    // Activation comes last, so the manager does not become active before its neighbours are set.
    rewards.GetNode().SetActive(true);
    milestones.GetNode().SetActive(true);
    return {rewards, milestones, [manager = engine::Handle<RewardsManager>(&rewards)] {
                if (RewardsManager* live = manager.Get()) {
                    live->LoadRewardHistory();
                }
            }};
}

}  // namespace vr
