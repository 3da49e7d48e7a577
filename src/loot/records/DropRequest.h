#pragma once

#include "loot/records/DropTable.h"
#include "loot/records/IReward.h"

#include <cstdint>
#include <memory>

namespace vr {

// A request to roll a drop table, carried by the drop-request events; never saved.
struct DropRequest {
    std::shared_ptr<vr::DropTable> DropTable;
    std::int32_t Tier = 0;
    std::int32_t DropQuantity = 0;
    bool UsePlayerSlotProbability = false;
    RewardSource SourceInfo;
};

}  // namespace vr
