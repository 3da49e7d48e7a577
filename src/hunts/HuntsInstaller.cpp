/*
 * Creates the hunt manager on its own scene node and hands other features callbacks that lead back
 * into it. InstallHunts comes first, because ConnectHunts needs the manager it returns. The
 * callbacks hold an engine handle instead of a reference and look the manager up on every call.
 * Once the handle yields nothing, the drop queries return an empty list and the other calls do
 * nothing.
 */
#include "hunts/HuntsInstaller.h"

#include "characters/PlayerCharacterTracker.h"
#include "dungeons/DungeonManager.h"
#include "hunts/HuntManager.h"
#include "loot/RewardMilestoneManager.h"
#include "loot/RewardsManager.h"
#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Node.h"
#include "platform/engine/Scene.h"

namespace vr {

HuntManager& InstallHunts(engine::Engine& engine, const engine::AssetBinder& binder,
                          RewardMilestoneManager* rewardMilestones) {
    engine::Node& node = engine.GetScene().CreateRoot("HuntManager");
    // The node stays inactive until the assets are bound and the milestone manager is set, so that
    // enabling it below finds both in place.
    node.SetActive(false);
    auto& hunts = node.AddComponent<HuntManager>();
    engine::AssetBinder own = binder.ForComponent(hunts.TypeName());
    hunts.Bind(own);
    hunts.RewardMilestonesManager = rewardMilestones;
    if (rewardMilestones) {
        rewardMilestones->HuntMotivation = [manager = engine::Handle<HuntManager>(&hunts)](
                                               const InstancedHunt& hunt) -> std::optional<Motivation> {
            // Item is a link made at run time, so a hunt whose catalogue record is not linked
            // answers with no motivation instead of following a null pointer.
            if (hunt.Item) {
                return hunt.Item->PrimaryMotivation;
            }
            return std::nullopt;
        };
    }
    node.SetActive(true);
    return hunts;
}

void ConnectHunts(HuntManager& hunts, PlayerCharacterTracker& tracker, RewardsManager& rewards,
                  DungeonManager& dungeons) {
    const engine::Handle<HuntManager> manager(&hunts);
    // The parameters are taken by value so that they live in the coroutine's frame while the
    // manager's task is awaited; references could dangle across the suspension.
    const auto collect = [manager](std::shared_ptr<CollectibleReward> reward,
                                   std::int32_t quantity) -> engine::Task<void> {
        if (HuntManager* live = manager.Get()) {
            co_await live->ProcessCollectibleReward(std::move(reward), quantity);
        }
    };
    rewards.Neighbours.ProcessCollectibleReward = collect;
    tracker.Redemption.Neighbours.ProcessCollectibleReward = collect;
    // The tracker's drops and the dungeons share this callback and the next, so both get their
    // candidates from the same manager.
    const auto bound = [manager](const RewardSource& source) {
        HuntManager* live = manager.Get();
        return live ? live->GetCollectiblesByDropRestriction(source) : std::vector<std::shared_ptr<Collectible>>{};
    };
    const auto needed = [manager] {
        HuntManager* live = manager.Get();
        return live ? live->NeededCollectibles() : std::vector<std::shared_ptr<Collectible>>{};
    };
    tracker.Drops.GetCollectiblesByDropRestriction = bound;
    tracker.Drops.NeededCollectibles = needed;
    dungeons.GetCollectiblesByDropRestriction = bound;
    dungeons.NeededCollectibles = needed;
    tracker.Neighbours.ProcessMilestone = [manager](std::shared_ptr<PartyMilestoneProgress> progress)
        -> engine::Task<void> {
        if (HuntManager* live = manager.Get()) {
            co_await live->ProcessMilestone(std::move(progress));
        }
    };
    tracker.Neighbours.LoadHuntInfo = [manager](GameEventFloat* bar) {
        if (HuntManager* live = manager.Get()) {
            live->LoadHuntInfo(bar);
        }
    };
}

}  // namespace vr
