#pragma once

#include "common/NumberJson.h"

#include <cstdint>
#include <memory>
#include <string>

namespace vr {

struct Milestone;

// The party's progress on one milestone.
struct PartyMilestoneProgress {
    std::string KeyId;
    // Not saved: the catalogue milestone, linked at load.
    std::shared_ptr<vr::Milestone> Milestone;
    std::int32_t Quantity = 0;
    StoredBigInteger BigIntQuantity;
    bool Completed = false;
    bool HuntChoicesGenerated = false;
    bool HuntCommenced = false;

    template <class V>
    void Fields(V& v) {
        v("KeyId", KeyId);
        v("Quantity", Quantity);
        v("BigIntQuantity", BigIntQuantity);
        v("Completed", Completed);
        v("HuntChoicesGenerated", HuntChoicesGenerated);
        v("HuntCommenced", HuntCommenced);
    }
};

}  // namespace vr
