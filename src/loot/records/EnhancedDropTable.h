/*
 * Describes a chest table as a list of weighted rows, each with an item type, a quantity and its
 * own requirements. Fields carries the table, its rows and their requirements through a visitor,
 * level by level. TotalWeight gives the width of a draw over the rows, and tables are compared by
 * id alone.
 */
#pragma once

#include "loot/records/DropEnums.h"
#include "loot/records/DropTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vr {

struct ItemRequirement {
    // The member has the same name as its enum and hides it inside the struct, so the type needs
    // the vr prefix.
    vr::RequirementType RequirementType = vr::RequirementType::NotSet;
    std::string RequirementId;

    template <class V>
    void Fields(V& v) {
        v("RequirementType", RequirementType);
        v("RequirementId", RequirementId);
    }
};

// One row of a chest table.
struct EnhancedDropTableItem {
    EnhancedDropItemType ItemType = EnhancedDropItemType::Gold;
    DropItemCategory Category = DropItemCategory::NotSet;
    std::string CatReferenceId;
    std::vector<ItemRequirement> itemRequirements;
    std::int32_t Weight = 0;
    std::int32_t Quantity = 0;

    template <class V>
    void Fields(V& v) {
        v("ItemType", ItemType);
        v("Category", Category);
        v("CatReferenceId", CatReferenceId);
        v("itemRequirements", itemRequirements);
        v("Weight", Weight);
        v("Quantity", Quantity);
    }
};

// A weighted table of the royal and gacha chest rolls.
struct EnhancedDropTable {
    std::string IdKey;
    std::int32_t DropTier = 0;
    std::int32_t DropQuantity = 0;
    std::vector<EnhancedDropTableItem> tableItems;

    template <class V>
    void Fields(V& v) {
        v("IdKey", IdKey);
        v("DropTier", DropTier);
        v("DropQuantity", DropQuantity);
        v("tableItems", tableItems);
    }

    // Hands out the list itself; edits show in the next TotalWeight, which keeps no cached sum.
    std::vector<EnhancedDropTableItem>& TableItems() { return tableItems; }
    const std::vector<EnhancedDropTableItem>& TableItems() const { return tableItems; }

    // The sum of the row weights, in 64 bits; a negative weight counts as 0.
    std::int64_t TotalWeight() const {
        // Rows of 30, -10 and 20 give 50; a table without rows gives 0.
        std::int64_t total = 0;
        for (const EnhancedDropTableItem& item : tableItems) {
            total += item.Weight > 0 ? item.Weight : 0;
        }
        return total;
    }

    // Null is never equal, and two blank ids match here.
    bool Equals(const EnhancedDropTable* other) const {
        return other && (other == this || other->IdKey == IdKey);
    }

    friend bool operator==(const EnhancedDropTable& a, const EnhancedDropTable& b) {
        return SameRecordId(&a, &b, a.IdKey, b.IdKey);
    }
};

}  // namespace vr
