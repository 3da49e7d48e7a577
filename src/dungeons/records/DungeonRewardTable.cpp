/*
 * Supports weighted picks from reward rows and checks the contents of a special drop table.
 * TotalWeightOf gives the range for an index, and RowAtWeightedIndex turns that index into a row.
 * Both skip null rows, so the total and the walk agree.
 */
#include "dungeons/records/DungeonRewardTable.h"

#include "common/CheckedMath.h"
#include "common/Debug.h"

#include <algorithm>

namespace vr {

std::int32_t TotalWeightOf(const std::vector<DungeonRewardRow>& rows) {
    // The 64-bit sum keeps the additions from overflowing before the clamp.
    std::int64_t total = 0;
    for (const DungeonRewardRow& row : rows) {
        if (row.Row) {
            total += row.Row->WeightRating();
        }
    }
    // Weights are authored small; a sum past the 32-bit range is clamped.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, kMinInt32, kMaxInt32));
}

std::shared_ptr<IDungeonRewardTableItem> RowAtWeightedIndex(const std::vector<DungeonRewardRow>& rows,
                                                            std::int32_t index) {
    std::int64_t sum = 0;
    for (const DungeonRewardRow& row : rows) {
        if (!row.Row) {
            continue;
        }
        sum += row.Row->WeightRating();
        // With weights 5, 0 and 3, index 4 takes the first row, 5 to 7 the third, and 8 none.
        if (sum > index) {
            return row.Row;
        }
    }
    return nullptr;
}

bool TableItemSpecialDropTable::ValidateContents() const {
    const bool nested = std::any_of(rewardTypes.begin(), rewardTypes.end(), [](const DungeonRewardRow& row) {
        // A null row counts as Gear, so it is not mistaken for a nested table.
        const DungeonRewardItemType kind = row.Row ? row.Row->RewardItemType() : DungeonRewardItemType::Gear;
        return kind == DungeonRewardItemType::DungeonDropTable || kind == DungeonRewardItemType::SpecialDropTable;
    });
    if (rewardTypes.empty() || nested) {
        Debug::LogError(
            "Special Drop Table invalid. It is either empty, or contains an item of type DungeonDropTable or "
            "SpecialDropTable");
        return false;
    }
    return true;
}

}  // namespace vr
