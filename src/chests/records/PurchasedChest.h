#pragma once

#include "loot/records/DropTable.h"
#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vr {

// One held chest; empty `rewards` means not rolled yet.
struct PurchasedChest {
    std::string DropTableId;
    std::int32_t Quantity = 0;
    ChestCategory Category = ChestCategory::Character;
    std::vector<std::shared_ptr<RewardHistoryItem>> rewards;
    // The resolved table of a character chest when one is at hand; never saved.
    std::shared_ptr<const vr::DropTable> DropTable;

    std::vector<std::shared_ptr<RewardHistoryItem>>& Rewards() { return rewards; }
    const std::vector<std::shared_ptr<RewardHistoryItem>>& Rewards() const { return rewards; }

    template <class V>
    void Fields(V& v) {
        v("DropTableId", DropTableId);
        v("Quantity", Quantity);
        v("Category", Category);
        v("rewards", rewards);
    }
};

}  // namespace vr
