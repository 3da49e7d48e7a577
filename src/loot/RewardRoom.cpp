/*
 * Works out how many gear items and enchants a character can still take, and holds a reward list
 * against both numbers at once.
 */
#include "loot/RewardRoom.h"

#include "characters/records/PlayerCharacter.h"
#include "data/catalogue/records/VersionConfig.h"

#include <algorithm>

namespace vr {

RewardRoom RewardRoom::Of(const PlayerCharacter* character, const VersionConfig* config) {
    RewardRoom room;
    if (!character || !config) {
        return room;
    }
    // Both sides are signed before subtracting: 53 items against a maximum of 50 give -3, held to
    // 0, where unsigned sizes would wrap to a huge number.
    room.FreeInventory = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(config->InventoryConfig.BaseInventoryMax) -
               static_cast<std::int64_t>(character->inventory.size()));
    room.FreeEnchants = std::max<std::int64_t>(
        0, static_cast<std::int64_t>(config->InventoryConfig.BaseEnchantsMax) -
               static_cast<std::int64_t>(character->enchants.size()));
    return room;
}

std::int64_t CountOfType(const std::vector<std::shared_ptr<RewardHistoryItem>>& rewards, RewardType type) {
    return std::count_if(rewards.begin(), rewards.end(),
                         [type](const auto& record) { return record && record->RewardType == type; });
}

bool RewardsFit(const std::vector<std::shared_ptr<RewardHistoryItem>>& rewards, const RewardRoom& room) {
    // Each kind needs its own room: three gear and one enchant do not fit with 5 and 0 free.
    return CountOfType(rewards, RewardType::Gear) <= room.FreeInventory &&
           CountOfType(rewards, RewardType::Enchant) <= room.FreeEnchants;
}

}  // namespace vr
