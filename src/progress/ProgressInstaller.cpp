/*
 * Builds two root scene nodes with one manager component each, then hands callbacks between those
 * managers, the character tracker and the hunts. InstallProgress has to run first, since
 * ConnectProgress works on the references it returns. The callbacks hold engine handles instead of
 * raw pointers and resolve them at each call, so a callback that outlives its component does
 * nothing or returns an empty list.
 */
#include "progress/ProgressInstaller.h"

#include "characters/PlayerCharacterTracker.h"
#include "common/Debug.h"
#include "hunts/HuntManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"
#include "progress/DailyRollManager.h"
#include "progress/RenownManager.h"

namespace vr {

ProgressInstalled InstallProgress(engine::Engine& engine, const engine::AssetBinder& binder,
                                  RewardMilestoneManager* rewardMilestones) {
    engine::Node& rollNode = engine.GetScene().CreateRoot("DailyRollManager");
    // The node stays inactive until Bind has filled the component's fields, so that enabling it
    // does not start a manager whose events and variables are still null.
    rollNode.SetActive(false);
    auto& roll = rollNode.AddComponent<DailyRollManager>();
    engine::AssetBinder forRoll = binder.ForComponent(roll.TypeName());
    roll.Bind(forRoll);
    roll.RewardMilestoneManager = rewardMilestones;
    rollNode.SetActive(true);

    engine::Node& renownNode = engine.GetScene().CreateRoot("RenownManager");
    renownNode.SetActive(false);
    auto& renown = renownNode.AddComponent<RenownManager>();
    engine::AssetBinder forRenown = binder.ForComponent(renown.TypeName());
    renown.Bind(forRenown);
    renownNode.SetActive(true);
    return {roll, renown};
}

void ConnectProgress(ProgressInstalled& progress, PlayerCharacterTracker& tracker, HuntManager& hunts) {
    const engine::Handle<DailyRollManager> roll(&progress.DailyRoll);
    tracker.Neighbours.LoadDailyRoll = [roll]() -> engine::Task<void> {
        // The captured handle belongs to the lambda, not to the coroutine's frame, so it is read
        // once into a local here and no capture is touched after the co_await.
        DailyRollManager* live = roll.Get();
        if (!live) {
            co_return;
        }
        live->GetDailyRollTimes();
        // Never into the start-up chain: a roll that cannot load leaves the rest of the game loading.
        try {
            co_await live->InitializeDailyRoll();
        } catch (const std::exception& error) {
            Debug::LogError(std::string("The daily roll could not be loaded: ") + error.what());
        }
    };
    progress.DailyRoll.NeededCollectibles = [manager = engine::Handle<HuntManager>(&hunts)] {
        HuntManager* live = manager.Get();
        return live ? live->NeededCollectibles() : std::vector<std::shared_ptr<Collectible>>{};
    };
}

}  // namespace vr
