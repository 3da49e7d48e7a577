/*
 * Inline helpers that test for blank text, narrow a BigInteger to 64 bits and give a reward type a
 * label; none of them keeps state.
 */
#pragma once

// What the tower manager's files share: small readings of its records.

#include "common/BigInteger.h"
#include "loot/records/RewardHistoryItem.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace vr::tower_parts {

inline bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// An amount outside the 64-bit range is clamped by its sign instead of wrapping: 10 to the power
// 30 gives 9223372036854775807, so a huge total still compares as larger than a limit.
inline std::int64_t Saturated(const BigInteger& amount) {
    if (amount.FitsInt64()) {
        return amount.ToInt64();
    }
    return amount.Sign() < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
}

// These labels go into the TowerPayTribute analytics event, so changing one changes the reported
// value.
inline const char* RewardTypeName(RewardType type) {
    switch (type) {
        case RewardType::Gold: return "Gold";
        case RewardType::Xp: return "XP";
        case RewardType::Gear: return "Gear";
        case RewardType::Enchant: return "Enchant";
        case RewardType::AccessKey: return "AccessKey";
        case RewardType::Element: return "Element";
        case RewardType::Collectible: return "Collectible";
        case RewardType::Everlerium: return "Everlerium";
        case RewardType::EveBolt: return "EveBolt";
        case RewardType::TowerTreasure: return "TowerTreasure";
        case RewardType::TreasureChest: return "TreasureChest";
        default: return "Other";
    }
}

}  // namespace vr::tower_parts
