#pragma once

// Whether a list of rewards finds room with the active character: the one
// rule behind every "Collect all" button and every "no room" marker, so a
// screen never offers a collection that redemption would refuse.

#include "loot/records/RewardHistoryItem.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vr {

struct PlayerCharacter;
struct VersionConfig;

// The free inventory and enchant places; none without a character or a
// configuration.
struct RewardRoom {
    std::int64_t FreeInventory = 0;
    std::int64_t FreeEnchants = 0;

    static RewardRoom Of(const PlayerCharacter* character, const VersionConfig* config);
};

std::int64_t CountOfType(const std::vector<std::shared_ptr<RewardHistoryItem>>& rewards, RewardType type);

// True when the gear records fit the free inventory places and the enchant
// records the free enchant places; a list without either always fits.
bool RewardsFit(const std::vector<std::shared_ptr<RewardHistoryItem>>& rewards, const RewardRoom& room);

}  // namespace vr
