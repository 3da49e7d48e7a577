#pragma once

#include "hunts/records/MotivationCollectible.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

struct Hunt;
struct Milestone;
struct InstancedCollectible;

// One requirement of the current hunt, never saved: the party's own counter
// (shared, not a copy) and the count the hunt asks for.
struct InstancedHuntCollectible {
    std::string CollectibleId;
    std::int32_t QuantityNeeded = 0;
    std::shared_ptr<vr::InstancedCollectible> InstancedCollectible;
};

// A hunt the party began; its requirement list is rebuilt at run time.
struct InstancedHunt {
    std::string KeyId;
    // Not saved: the links rebuilt at every load.
    std::shared_ptr<vr::Hunt> Item;
    std::vector<std::shared_ptr<InstancedHuntCollectible>> collectibles;
    std::shared_ptr<vr::Milestone> AssociatedMilestone;
    bool completed = false;
    std::string AssociatedMilestoneId;
    std::int64_t CompletedDateSeconds = 0;
    std::int64_t StartedDateSeconds = 0;
    std::vector<MotivationCollectible> Rewards;
    bool Redeemed = false;

    // True once every requirement's counter reached its count; the first
    // pass marks the hunt and stamps `nowSeconds` (never before its start).
    // A hunt without its catalogue definition never completes: its empty
    // requirement list says nothing.
    bool Completed(std::int64_t nowSeconds);

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("completed", completed);
        v("AssociatedMilestoneId", AssociatedMilestoneId);
        v("CompletedDateSeconds", CompletedDateSeconds);
        v("StartedDateSeconds", StartedDateSeconds);
        v("Rewards", Rewards);
        v("Redeemed", Redeemed);
    }
};

}  // namespace vr
