/*
 * Turns a zero-based face index into a prize by a running total over the table's weights, and
 * words roll results and countdowns. Nothing here keeps state between calls.
 */
#include "progress/DailyRollRules.h"

#include "progress/records/DailyRollDropTable.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace vr {

DailyRollRewardType RewardAtIndex(const DailyRollDropTable& table, int index) {
    using R = DailyRollRewardType;
    const bool loadout = table.ChooseGearInLoadout;
    const std::array<std::pair<std::int32_t, R>, 10> order{{
        {table.DropWeightRock, R::Rock},
        {table.DropWeightEnchant, R::Enchant},
        {table.DropWeightXP, R::XP},
        {table.DropWeightElement, R::Element},
        {table.DropWeightCollectible, R::Collectible},
        {table.DropWeightNeededCollectible, R::NeededCollectible},
        {table.DropWeightGear, loadout ? R::CurrentLoadoutGear : R::Gear},
        {table.DropWeightSFAGear, loadout ? R::CurrentLoadoutSFA : R::SFA},
        {table.DropWeightEverlerium, R::Everlerium},
        {table.DropWeightEveBolt, R::EveBolt},
    }};
    // Kept in 64 bits because ten 32-bit weights can add up past the 32-bit range.
    std::int64_t running = 0;
    for (const auto& [weight, prize] : order) {
        running += weight;
        // With Rock 2, Enchant 0 and XP 3 the total runs 2, 2, 5, so indexes 0 and 1 give Rock and
        // 2 to 4 give XP; a zero weight is never chosen.
        if (running > index) {
            return index < 0 ? R::Rock : prize;
        }
    }
    return R::Rock;
}

std::string RollResultTerm(int rollNumber) {
    const int level = rollNumber < 2 ? 1 : rollNumber <= 5 ? 2 : rollNumber <= 9 ? 3 : rollNumber <= 13 ? 4
                    : rollNumber <= 16 ? 5 : rollNumber <= 19 ? 6 : 7;
    return "DailyRollDescLevel" + std::to_string(level);
}

std::string CountdownText(std::chrono::seconds left) {
    const long long total = left.count() > 0 ? left.count() : 0;
    char text[32];
    // Hours are not wrapped at 24: 90061 seconds gives 25:01:01.
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", total / 3600, (total / 60) % 60, total % 60);
    return text;
}

}  // namespace vr
