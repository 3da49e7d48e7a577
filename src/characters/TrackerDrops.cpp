/*
 * Hands both kinds of drop to Drops and adds no checks of its own. A table drop comes back
 * directly as a RewardDrop, while a questing drop comes back as the task Drops made, so the caller
 * has to await it to get the rewards.
 */
#include "characters/PlayerCharacterTracker.h"

#include "questing/records/InstancedQuestingRewards.h"
#include "questing/records/QuestingAuthoredDrop.h"

namespace vr {

std::shared_ptr<RewardDrop> PlayerCharacterTracker::PerformDrop(const DropTable& dropTable, std::int32_t tier,
                                                                std::int32_t quantity,
                                                                const RewardSource& dropSource,
                                                                bool useSlotProbability,
                                                                bool excludeFullInventory) {
    return Drops.PerformDrop(dropTable, tier, quantity, dropSource, useSlotProbability, excludeFullInventory);
}

engine::Task<std::shared_ptr<InstancedQuestingRewards>> PlayerCharacterTracker::ProcessQuestingRewardDrop(
    std::shared_ptr<QuestingAuthoredDrop> qDrop) {
    return Drops.ProcessQuestingRewardDrop(std::move(qDrop));
}

}  // namespace vr
