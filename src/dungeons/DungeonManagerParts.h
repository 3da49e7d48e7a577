/*
 * Small inline helpers that turn clock readings, localisation keys, stats and float amounts into
 * the plain values that run code stores, compares or logs. They keep no state of their own, and
 * the counting and rounding helpers stop at the 32-bit limits instead of overflowing.
 */
#pragma once

// What the dungeon manager's files share: clocks, names, counters and the
// run's analytics.

#include "buffs/records/InstancedPartyBoost.h"
#include "characters/records/CharacterParty.h"
#include "characters/records/PlayerCharacter.h"
#include "common/AnalyticsManager.h"
#include "common/CheckedMath.h"
#include "common/LocalizedStringExtensions.h"
#include "loot/LootDrops.h"
#include "platform/cloud/Analytics.h"
#include "platform/engine/WallClock.h"
#include "platform/localisation/Localization.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace vr::dungeon_manager_parts {

namespace names = cloud::ParameterNames;

// The local clock as ticks of 100 ns since 1 January of the year 1.
inline std::int64_t LocalTicksNow() {
    // One reading serves both the tick count and the offset, so the two cannot fall on different
    // sides of a clock change.
    const auto now = engine::WallClock::Now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const std::int64_t unixTicks =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() / 100;
    constexpr std::int64_t kUnixEpochTicks = 621355968000000000;
    // tm_gmtoff is the local offset in seconds east of UTC, daylight saving included. At UTC+1 it
    // is 3600, which adds 36,000,000,000 ticks.
    return kUnixEpochTicks + unixTicks + static_cast<std::int64_t>(local.tm_gmtoff) * 10000000;
}

// An empty key gives an empty name without a lookup, so callers can pass the key of a missing
// dungeon.
inline std::string EnglishName(const std::string& displayNameKey) {
    if (displayNameKey.empty()) {
        return {};
    }
    return localisation::Localization::Global().GetTranslation(
        LocalizedStringExtensions::ToI2LocalizationTerm(displayNameKey), false, false);
}

// A null level leaves that parameter out. Otherwise the value is read during the call, so the
// address of a local variable will do.
inline void LogRunEvent(std::string_view event, const std::string& id, const std::string& name,
                 const std::int64_t* level) {
    std::vector<AnalyticsParameter> parameters{{std::string(names::ItemId), id},
                                               {std::string(names::ItemName), name}};
    if (level) {
        parameters.emplace_back(std::string(names::Level), *level);
    }
    AnalyticsManager::LogEvent(event, parameters);
}

// Freezes each stat at its present computed value by passing it for all three numbers: a stat now
// at 120 becomes 120, 120, 120.
inline std::vector<BaseStat> RunStats(const PlayerCharacter& pc) {
    std::vector<BaseStat> stats;
    for (const BaseStat& stat : pc.computedStats) {
        const std::int64_t value = stat.ComputedCurrent();
        stats.emplace_back(stat.Stat, value, value, value);
    }
    return stats;
}

// (1 + amount) of the party's achievement boost of that type, 1 without it.
inline float AchievementFactor(const CharacterParty* party, BoostType type) {
    const InstancedPartyBoost* boost = PartyBoostOf(party, type);
    return boost ? boost->Amount + 1.0f : 1.0f;
}

// Counters only grow; one at the 32-bit limit stays there.
inline std::int32_t CountUp(std::int32_t count) {
    return count == kMaxInt32 ? count : count + 1;
}

// Rounds up and clamps: 2.1 gives 3 and -2.5 gives -2. Positive infinity gives the 32-bit maximum,
// while NaN and negative infinity give 0, because neither is greater than zero.
inline std::int32_t CeilAmount(float amount) {
    return std::isfinite(amount) ? ClampToInt32(std::ceil(static_cast<double>(amount)))
                                 : (amount > 0 ? kMaxInt32 : 0);
}

}  // namespace vr::dungeon_manager_parts
