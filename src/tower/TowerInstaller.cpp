/*
 * Creates the tower's two scene components and ties them to the rest of the game through
 * callbacks. InstallTower has to run first, because ConnectTower works on the pair of references
 * it returns. The callbacks reach the tower manager, the rewards manager and the hunt manager
 * through handles that are looked up at each call, so a call after one of them is gone does
 * nothing or gives an empty result.
 */
#include "tower/TowerInstaller.h"

#include "characters/PlayerCharacterTracker.h"
#include "hunts/HuntManager.h"
#include "loot/RewardsManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "tower/TowerManager.h"
#include "tower/TowerRunDriver.h"

namespace vr {

namespace {

// The node is switched off before the component is added and stays off on return, so binding and
// wiring are finished before the caller activates it.
template <class T>
T& AddRoot(engine::Engine& engine, const engine::AssetBinder& binder, const char* name) {
    engine::Node& node = engine.GetScene().CreateRoot(name);
    node.SetActive(false);
    auto& component = node.AddComponent<T>();
    engine::AssetBinder own = binder.ForComponent(component.TypeName());
    component.Bind(own);
    return component;
}

}  // namespace

TowerInstalled InstallTower(engine::Engine& engine, const engine::AssetBinder& binder) {
    auto& manager = AddRoot<TowerManager>(engine, binder, "TowerManager");
    auto& driver = AddRoot<TowerRunDriver>(engine, binder, "TowerRunDriver");
    // With the manager gone, the driver is told that 0 rewards were sent.
    driver.CollectRewards = [live = engine::Handle<TowerManager>(&manager)](
                                std::vector<std::shared_ptr<TowerDropReward>> rewards) -> engine::Task<int> {
        TowerManager* m = live.Get();
        if (!m) {
            co_return 0;
        }
        co_return co_await m->CollectRewards(std::move(rewards));
    };
    // Activation waits until both components are bound and CollectRewards is set. The manager goes
    // first, so it is already active when the driver's turn comes.
    manager.GetNode().SetActive(true);
    driver.GetNode().SetActive(true);
    return {manager, driver};
}

// CompletedHunts and SaveParty are not set here; while they are unset, the manager falls back to
// the party's own hunt list and the gateway's save.
void ConnectTower(TowerInstalled& tower, PlayerCharacterTracker& tracker, RewardsManager& rewards,
                  HuntManager& hunts) {
    const engine::Handle<TowerManager> manager(&tower.Manager);
    tracker.Neighbours.ProcessTowerData = [manager] {
        if (TowerManager* live = manager.Get()) {
            live->ProcessTowerData();
        }
    };
    // This captures the plain address of the tracker's redemption object, not a handle, so the
    // tracker has to outlive the callback.
    tower.Manager.RedeemReward = [redemption = &tracker.Redemption](
                                     std::shared_ptr<RewardHistoryItem> record) -> engine::Task<bool> {
        co_return co_await redemption->RedeemReward(std::move(record), true);
    };
    tower.Manager.AddReward = [live = engine::Handle<RewardsManager>(&rewards)](
                                  const std::shared_ptr<RewardHistoryItem>& record) {
        if (RewardsManager* r = live.Get()) {
            r->AddReward(record);
        }
    };
    tower.Manager.SaveRewardHistory = [live = engine::Handle<RewardsManager>(&rewards)] {
        if (RewardsManager* r = live.Get()) {
            r->SaveRewardHistory();
        }
    };
    tower.Manager.NeededCollectibles = [live = engine::Handle<HuntManager>(&hunts)] {
        HuntManager* h = live.Get();
        return h ? h->NeededCollectibles() : std::vector<std::shared_ptr<Collectible>>{};
    };
    // One lambda is copied into both hooks, so a treasure found by redemption and one found by the
    // rewards manager are counted by the same manager method.
    const auto treasure = [manager](const std::shared_ptr<TowerTreasureReward>& reward, std::int32_t quantity) {
        if (TowerManager* live = manager.Get()) {
            live->ProcessTowerTreasureReward(reward, quantity);
        }
    };
    tracker.Redemption.Neighbours.ProcessTowerTreasureReward = treasure;
    rewards.Neighbours.ProcessTowerTreasureReward = treasure;
}

}  // namespace vr
