#include "dungeons/DungeonsInstaller.h"

#include "characters/PlayerCharacterTracker.h"
#include "dungeons/DungeonManager.h"
#include "dungeons/DungeonRunDriver.h"
#include "loot/RewardsManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace vr {

namespace {

template <class C>
C& AddRoot(engine::Engine& engine, const engine::AssetBinder& binder, const char* name) {
    engine::Node& node = engine.GetScene().CreateRoot(name);
    node.SetActive(false);
    auto& component = node.AddComponent<C>();
    engine::AssetBinder forComponent = binder.ForComponent(component.TypeName());
    component.Bind(forComponent);
    return component;
}

// The coroutine holds its own copy of the handle, not the caller's lambda.
engine::Task<void> RestoreRun(engine::Handle<DungeonManager> manager) {
    if (DungeonManager* live = manager.Get()) {
        co_await live->LoadCurrentDungeon();
    }
}

}  // namespace

void AddDungeonAliases(engine::AssetAliases& aliases) {
    // The list screen's start button raises the request under its own name.
    aliases.Add("DungeonManager.SE_DungeonStartRequest", "SE_RequestStartDungeon");
    aliases.Add("DungeonManager.SO_TowerTreasure", "SO_TowerTreasures");
    // The rewards modal's sale is the tracker's sale of a dungeon's rewards.
    aliases.Add("DungeonRewardsModal.SE_SellRewardsForGold", "SE_SellDungeonRewards");
    // The run's settings modal stacks its flee confirmation on the app's modals.
    aliases.Add("DungeonSettingsModal.SE_AddModalViewBool", "SE_AddModalViewStack");
    // The footer counts the activations among the potions offered to the active character.
    aliases.Add("CurrentDungeonInfo.SO_ActivePotions", "SO_Potions");
    aliases.Add("CurrentDungeonInfo.SE_InstancedPotionListUpdated", "SE_InstancedPotionsUpdated");
    // An elite's drop goes to the tracker's generic drop request, redeemed at once.
    aliases.Add("DungeonRunDriver.SE_DropRequestGameEvent", "SO_DropRequestGameEvent");
}

DungeonsInstalled InstallDungeons(engine::Engine& engine, const engine::AssetBinder& binder) {
    auto& manager = AddRoot<DungeonManager>(engine, binder, "DungeonManager");
    auto& driver = AddRoot<DungeonRunDriver>(engine, binder, "DungeonRunDriver");
    manager.GetNode().SetActive(true);
    driver.GetNode().SetActive(true);
    return {manager, driver};
}

void ConnectDungeons(DungeonsInstalled& dungeons, PlayerCharacterTracker& tracker, RewardsManager& rewards) {
    const engine::Handle<DungeonManager> manager(&dungeons.Manager);
    tracker.Neighbours.LoadDungeons = [manager] {
        if (DungeonManager* live = manager.Get()) {
            live->LoadDungeons();
        }
    };
    tracker.Neighbours.LoadCurrentDungeon = [manager] { return RestoreRun(manager); };
    const auto keys = [manager](const std::shared_ptr<KeyReward>& key) {
        if (DungeonManager* live = manager.Get()) {
            live->ProcessDungeonKeyReward(key);
        }
    };
    tracker.Redemption.Neighbours.ProcessDungeonKeyReward = keys;
    rewards.Neighbours.ProcessDungeonKeyReward = keys;
}

}  // namespace vr
