#pragma once

#include "common/BlankText.h"
#include "progression/records/BaseStat.h"

#include <cstdint>
#include <functional>
#include <string>

namespace vr {

// An enchant the player owns, saved with its character and inside enchant
// rewards. Enchants are the same enchant when their UniqueIds are equal and
// not blank; an enchant with a blank id equals only itself.
struct InstancedEnchantItem {
    std::string UniqueId;
    vr::Stat Stat = vr::Stat::NotSet;
    std::int32_t Amount = 0;

    // For the reader: the fields keep what the file holds.
    InstancedEnchantItem() = default;
    // A new enchant with a fresh UniqueId.
    InstancedEnchantItem(vr::Stat stat, std::int32_t amount);

    // Takes the other enchant's amount when it is of the same stat (wrapping
    // 32-bit sum); false and nothing changed otherwise.
    bool AddItem(const InstancedEnchantItem& item);
    // ceil(Amount x factor) in 32-bit floats, clamped to the 32-bit range.
    std::int32_t GetGoldSellingPrice(float factor) const;

    bool Equals(const InstancedEnchantItem& other) const { return *this == other; }
    friend bool operator==(const InstancedEnchantItem& a, const InstancedEnchantItem& b) {
        return &a == &b || (!IsBlankText(a.UniqueId) && !IsBlankText(b.UniqueId) && a.UniqueId == b.UniqueId);
    }

    template <class V>
    void Fields(V& v) {
        v("UniqueId", UniqueId);
        v("Stat", Stat);
        v("Amount", Amount);
    }
};

}  // namespace vr

template <>
struct std::hash<vr::InstancedEnchantItem> {
    std::size_t operator()(const vr::InstancedEnchantItem& item) const noexcept {
        return std::hash<std::string>{}(item.UniqueId);
    }
};
